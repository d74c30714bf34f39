/*
 * Asks a web address about the player's region and turns the reply into an EeaRegion or an error.
 * Read settles transport failures first and hands the body of a successful response to ReadReply,
 * which accepts only a JSON object with a boolean under the expected key.
 */
#include "kits/privacy/RegionService.h"

#include <nlohmann/json.hpp>

#include "engine/web/WebClient.h"

namespace kits::privacy {

engine::web::WebCall RegionService::Ask(const std::string& address) {
  return engine::web::Get(address);
}

engine::Result<EeaRegion> RegionService::Read(const engine::web::WebResponse& response) {
  if (!response.Succeeded()) {
    std::string why =
        response.error.empty() ? engine::web::WebResultName(response.result) : response.error;
    if (response.status != 0) why += " (HTTP " + std::to_string(response.status) + ")";
    return engine::Missing("region service unreachable: " + why);
  }
  return ReadReply(response.text);
}

engine::Result<EeaRegion> RegionService::ReadReply(std::string_view text) {
  // With exceptions turned off, malformed text comes back as a discarded value instead of a throw.
  const auto reply = nlohmann::json::parse(text, nullptr, false);
  if (reply.is_discarded())
    return engine::Fail("region service reply unreadable: not JSON: \"" +
                        std::string(text.substr(0, 80)) + "\"");
  if (!reply.is_object()) return engine::Fail("region service reply unreadable: not a JSON object");
  const auto answer = reply.find(kAnswerKey);
  if (answer == reply.end())
    return engine::Fail("region service reply unreadable: no \"" + std::string(kAnswerKey) + "\"");
  // The number 1 or the string "true" is refused as well: get<bool>() below throws on anything but
  // a boolean.
  if (!answer->is_boolean())
    return engine::Fail("region service reply unreadable: \"" + std::string(kAnswerKey) + "\" is " +
                        answer->dump() + ", not true or false");
  return answer->get<bool>() ? EeaRegion::InEea : EeaRegion::NotInEea;
}

}  // namespace kits::privacy
