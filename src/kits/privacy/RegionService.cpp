/*
 * Fetches the region reply and turns it into a region or an error, checking the transport first
 * and parsing the text only after a successful response.
 */
#include "kits/privacy/RegionService.h"

#include "engine/web/WebClient.h"

namespace kits::privacy {

engine::web::WebCall RegionService::Ask(const std::string& address) {
  return engine::web::Get(address);
}

engine::Result<EeaRegion> RegionService::Read(const engine::web::WebResponse& response) {
  if (!response.Succeeded()) {
    std::string why =
        response.error.empty() ? engine::web::WebResultName(response.result) : response.error;
    // Status 0 adds nothing; a 503 with error text "x" ends as "x (HTTP 503)".
    if (response.status != 0) why += " (HTTP " + std::to_string(response.status) + ")";
    return engine::Missing("region service unreachable: " + why);
  }
  return ReadReply(response.text);
}

engine::Result<EeaRegion> RegionService::ReadReply(std::string_view text) {
  protocol::Parsed<protocol::RegionAnswer> answer = protocol::ReadRegionAnswer(text);
  if (!answer) return engine::Fail(answer.message());
  // An unknown origin also becomes InEea, so callers cannot tell the two apart.
  return *answer == protocol::RegionAnswer::InEeaOrUnknown ? EeaRegion::InEea : EeaRegion::NotInEea;
}

}  // namespace kits::privacy
