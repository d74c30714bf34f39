/*
 * Turns a refusal word found in a text into an error that quotes the field, the whole text and the
 * word, so the writer can correct it.
 */
#include "backend/RefusalWords.h"

#include <string>

#include "protocol/Refusals.h"

namespace backend {

engine::Status CheckNoRefusalWord(std::string_view field, std::string_view text) {
  if (auto word = protocol::FindRefusalWord(text))
    return engine::Fail(std::string(field) + " \"" + std::string(text) + "\" holds \"" +
                        std::string(*word) +
                        "\", which a game reads as a refusal; choose another text");
  return engine::Ok();
}

}  // namespace backend
