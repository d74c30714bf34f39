// The project backend as the game's parts reach it: the exchange paths of the protocol under the
// base address of the project settings, each exchange's form as the protocol lays it out.
#pragma once

#include <string>
#include <string_view>

#include "engine/web/WebClient.h"
#include "engine/web/WebForm.h"
#include "protocol/Form.h"
#include "protocol/MediationExchange.h"
#include "protocol/ProjectExchanges.h"

namespace TorvelInteractive::Varn::Settings {

class BackendClient {
 public:
  static constexpr std::string_view kFetchProject = protocol::kProjectRecordPath;
  static constexpr std::string_view kFetchAdPlacements = protocol::kPlacementsPath;
  static constexpr std::string_view kFetchServerAdIds = protocol::kMediationDataPath;

  // The base address followed by `path`, with one slash between them.
  static std::string Address(std::string_view path);
  // The protocol's fields as the form the web request sends, in their order.
  static engine::web::WebForm Form(const protocol::FormFields& fields);
  // A POST of `fields` to the exchange at `path`.
  static engine::web::WebCall Post(std::string_view path, const protocol::FormFields& fields);
  // A plain GET of the connectivity probe address.
  static engine::web::WebCall Probe();
};

}  // namespace TorvelInteractive::Varn::Settings
