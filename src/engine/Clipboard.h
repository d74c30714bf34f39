// The system clipboard, for texts the game hands to the player (a share on a desktop). The window
// layer provides the system's own; without one the text stays in memory, where tests read it.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/Services.h"

namespace engine {

class Clipboard : public Service<Clipboard> {
 public:
  virtual ~Clipboard() = default;
  virtual void SetText(std::string text) = 0;
  virtual std::string Text() const = 0;

  static std::unique_ptr<Clipboard> CreateDefault(Runtime& runtime);
};

class MemoryClipboard final : public Clipboard {
 public:
  void SetText(std::string text) override { text_ = std::move(text); }
  std::string Text() const override { return text_; }

 private:
  std::string text_;
};

inline std::unique_ptr<Clipboard> Clipboard::CreateDefault(Runtime&) {
  return std::make_unique<MemoryClipboard>();
}

}  // namespace engine
