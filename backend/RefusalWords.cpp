/*
 * Searches a lower-cased copy of a text for a fixed list of words. The same search serves finished
 * replies and, through the Status form, single fields, so both are judged by one list.
 */
#include "backend/RefusalWords.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace backend {

namespace {

constexpr std::string_view kFailed = "failed";
// Lower case; "no data" and "no promo message synced" end the mediation and house-ad exchanges.
constexpr std::array<std::string_view, 6> kWords{kFailed,    "sorry",   "invalid",
                                                 "mismatch", "no data", "no promo message synced"};

}  // namespace

std::optional<std::string_view> FindRefusalWord(std::string_view text, bool includeFailed) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (std::string_view word : kWords) {
    if (word == kFailed && !includeFailed) continue;
    // Matches anywhere, even inside a longer word: "Invalidated" holds "invalid". List order, not
    // position in the text, decides which word is returned.
    if (lower.find(word) != std::string::npos) return word;
  }
  return std::nullopt;
}

engine::Status CheckNoRefusalWord(std::string_view field, std::string_view text) {
  // Uses the full list, "failed" included, so a field holding "LevelFailed" does not pass here.
  if (auto word = FindRefusalWord(text))
    return engine::Fail(std::string(field) + " \"" + std::string(text) + "\" holds \"" +
                        std::string(*word) +
                        "\", which a game reads as a refusal; choose another text");
  return engine::Ok();
}

}  // namespace backend
