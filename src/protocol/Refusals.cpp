/*
 * Looks for refusal words in a reply by substring search, so a word also counts inside a longer
 * one. IsRefusal and FindRefusalWord share FirstWord, which ignores letter case; the mediation and
 * promo-message tests search the text as it stands.
 */
#include "protocol/Refusals.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace protocol {

namespace {

constexpr std::string_view kFailed = "failed";
// Lower case, in the order the tests are made; the last two end the mediation and house-ad
// exchanges.
constexpr std::array<std::string_view, 6> kWords{kFailed,    "sorry",   "invalid",
                                                 "mismatch", "no data", "no promo message synced"};
// Used as a prefix length of kWords, so a word inserted or moved among the first four changes what
// IsRefusal refuses.
constexpr std::size_t kExchangeWords = 4;  // the first four: every exchange but mediation

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The character is taken as unsigned because tolower is undefined for negative values other than
  // EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

bool Contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

// Table order decides, not position in the text: "mismatch, sorry" gives "sorry". The returned
// view points into kWords, so it outlives the lowered copy.
std::optional<std::string_view> FirstWord(std::string_view text, std::size_t count,
                                          bool includeFailed) {
  const std::string lower = Lower(text);
  for (std::size_t i = 0; i < count; ++i) {
    if (kWords[i] == kFailed && !includeFailed) continue;
    if (Contains(lower, kWords[i])) return kWords[i];
  }
  return std::nullopt;
}

}  // namespace

bool IsRefusal(std::string_view reply, bool failedCounts) {
  return FirstWord(reply, kExchangeWords, failedCounts).has_value();
}

MediationRefusal JudgeMediationReply(std::string_view reply) {
  // Tested first, so a reply with both "Failed" and "No Data" is Refused.
  if (Contains(reply, "Failed") || Contains(reply, "Invalid")) return MediationRefusal::Refused;
  if (Contains(reply, kNoMediationData)) return MediationRefusal::NoData;
  return MediationRefusal::None;
}

bool SaysNoPromoMessage(std::string_view reply) {
  return Contains(reply, kNoPromoMessage);
}

std::optional<std::string_view> FindRefusalWord(std::string_view text, bool includeFailed) {
  return FirstWord(text, kWords.size(), includeFailed);
}

}  // namespace protocol
