// The region service consent relies on: a plain GET of an address (a setting), answered with
// {"is_request_in_eea_or_unknown": true|false}. True means the request comes from the European
// Economic Area, or its origin is not known: either way the player must be asked.
//
//   engine::web::WebCall call = RegionService::Ask(address);
//   co_await call;
//   engine::Result<EeaRegion> region = RegionService::Read(call.Response());
//
// A failed check says which way it failed: the error is `missing` when the service could not be
// reached (no reply, or an HTTP error), and not when a reply came but could not be read. Either
// way there is no answer, and nothing about the player's region may be concluded from it.
#pragma once

#include <string>
#include <string_view>

#include "engine/Result.h"
#include "engine/web/WebCall.h"
#include "protocol/RegionAnswer.h"

namespace kits::privacy {

enum class EeaRegion { InEea, NotInEea };

class RegionService {
 public:
  // Where the reference backend answers.
  static constexpr std::string_view kReferencePath = protocol::kRegionPath;

  static engine::web::WebCall Ask(const std::string& address);
  // A finished request: the region, or why the check failed.
  static engine::Result<EeaRegion> Read(const engine::web::WebResponse& response);
  // A reply text: the region, or a failure saying what could not be read.
  static engine::Result<EeaRegion> ReadReply(std::string_view text);
};

}  // namespace kits::privacy
