// A successful reply must hold no word a game reads as a refusal (protocol/Refusals.h), so every
// name and text the backend stores is checked first.
#pragma once

#include <string_view>

#include "engine/Result.h"

namespace backend {

// Fails naming `field` and the word when `text` holds one.
engine::Status CheckNoRefusalWord(std::string_view field, std::string_view text);

}  // namespace backend
