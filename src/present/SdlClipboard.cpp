/*
 * Passes text to and from SDL's clipboard; a failed write is only logged, and a null read becomes
 * an empty string.
 */
#include "present/SdlClipboard.h"

#include <SDL.h>

#include "engine/Log.h"

namespace present {

void SdlClipboard::SetText(std::string text) {
  if (SDL_SetClipboardText(text.c_str()) != 0)
    engine::Log::Warning(std::string("clipboard: ") + SDL_GetError());
}

std::string SdlClipboard::Text() const {
  char* text = SDL_GetClipboardText();
  std::string copy = text ? text : "";
  SDL_free(text);
  return copy;
}

}  // namespace present
