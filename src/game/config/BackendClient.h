// The project backend as the game's parts reach it: the exchange paths under the base address of
// the project settings, and the form fields every exchange carries.
#pragma once

#include <string>
#include <string_view>

#include "engine/web/WebClient.h"
#include "engine/web/WebForm.h"

namespace TorvelInteractive::Varn::Settings {

class BackendClient {
 public:
  static constexpr std::string_view kFetchProject = "/varn/fetchproject.php";
  static constexpr std::string_view kFetchAdPlacements = "/varn/fetchadplacements.php";
  static constexpr std::string_view kFetchServerAdIds = "/sylvex/fetchServerAdIds.php";

  // The base address followed by `path`, with one slash between them.
  static std::string Address(std::string_view path);
  // A POST of `form` to the exchange at `path`.
  static engine::web::WebCall Post(std::string_view path, const engine::web::WebForm& form);
  // A plain GET of the connectivity probe address.
  static engine::web::WebCall Probe();
};

}  // namespace TorvelInteractive::Varn::Settings
