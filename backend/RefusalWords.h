// The words a game reads as a refusal in a backend reply. A successful reply must hold none of
// them, so every name and text the backend stores is checked against this list.
#pragma once

#include <optional>
#include <string_view>

#include "engine/Result.h"

namespace backend {

// The first refusal word found in `text`, ignoring letter case. Placement replies carry names such
// as "LevelFailed" and are read without the word "failed", so it can be left out.
std::optional<std::string_view> FindRefusalWord(std::string_view text, bool includeFailed = true);

// Fails naming `field` and the word when `text` holds one.
engine::Status CheckNoRefusalWord(std::string_view field, std::string_view text);

}  // namespace backend
