// How a refusal looks on the wire: the lines the reference backend answers with, the words the
// game reads as a refusal in each exchange, and the test that keeps those words out of every
// successful reply.
#pragma once

#include <optional>
#include <string_view>

namespace protocol {

// The backend's refusal lines. The first three hold "Invalid" or "Failed" (exact case, as the
// mediation exchange reads them) and a word the case-blind tests of every other exchange find,
// placements (read without "failed") included. "No Data" is the mediation exchange's own.
inline constexpr std::string_view kRefusedRequest = "Invalid request";
inline constexpr std::string_view kRefusedSignature = "Invalid signature: project mismatch";
inline constexpr std::string_view kRefusedServer = "Sorry, the request Failed on the server";
inline constexpr std::string_view kNoMediationData = "No Data";
// A project-list reply holding this anywhere configures nothing.
inline constexpr std::string_view kNoPromoMessage = "No Promo Message Synced";

// The project, placement and house-ad exchanges: a reply holding "failed" (unless `failedCounts`
// is false: placement names such as LevelFailed hold it), "sorry", "invalid" or "mismatch", in
// any letter case, is refused.
bool IsRefusal(std::string_view reply, bool failedCounts = true);

// The mediation exchange's words, in exact letter case.
enum class MediationRefusal {
  None,
  Refused,  // "Failed" or "Invalid": the whole reply is what to report
  NoData,   // "No Data": the project has no mediation data
};
MediationRefusal JudgeMediationReply(std::string_view reply);

bool SaysNoPromoMessage(std::string_view reply);

// The first word, ignoring letter case, that some exchange of the game reads as a refusal:
// those above and "no data", "no promo message synced". A successful reply must hold none, so
// the backend checks every text it stores with this. `includeFailed` false leaves out "failed",
// as for placement replies.
std::optional<std::string_view> FindRefusalWord(std::string_view text, bool includeFailed = true);

}  // namespace protocol
