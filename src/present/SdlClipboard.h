// The system clipboard through SDL, for the game's clipboard service while a window is open.
#pragma once

#include <string>

#include "engine/Clipboard.h"

namespace present {

class SdlClipboard final : public engine::Clipboard {
 public:
  void SetText(std::string text) override;
  std::string Text() const override;
};

}  // namespace present
