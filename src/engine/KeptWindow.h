// What the player chose for the window, kept between launches in the key-value store: fullscreen
// on or off (F11, the settings screen) and the window's size while it is not fullscreen. The
// window layer opens with them; a size that no longer fits the display is its to refuse.
#pragma once

#include <optional>
#include <string_view>

#include "engine/KeyValueStore.h"

namespace engine {

struct KeptWindow {
  static constexpr std::string_view kFullscreenKey = "Fullscreen";
  static constexpr std::string_view kWidthKey = "WindowWidth";
  static constexpr std::string_view kHeightKey = "WindowHeight";

  struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
  };

  std::optional<bool> fullscreen;
  std::optional<Size> size;  // both keys there and positive

  static KeptWindow Read(const KeyValueStore& store);
  // Each writes the store only when the value differs from what it holds.
  static void KeepFullscreen(KeyValueStore& store, bool on);
  static void KeepSize(KeyValueStore& store, Size size);
};

}  // namespace engine
