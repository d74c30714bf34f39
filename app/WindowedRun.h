// The windowed run of `chainline`: the game in an SDL window, optionally playing itself, with a
// screenshot and frame figures on request.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "app/StartupStages.h"
#include "engine/Runtime.h"

namespace chainline_app {

struct WindowedOptions {
  std::filesystem::path assets;
  std::filesystem::path screenshot;  // empty: none
  double screenshotAt = 0;           // real seconds after start
  bool scripted = false;             // autoplay holds the pointer
  bool frameStats = false;           // print where the frames' time went
  StartupStages* stages = nullptr;   // marked as the window opens and the menu shows
  int width = 1280, height = 720;    // of the window, in pixels
  bool sizeAsked = false;            // --window-size: it wins over the kept size and fullscreen
};

// Whether a window can be shown: an X or Wayland display, or a video driver named for SDL (its
// offscreen driver needs none).
bool DisplayAvailable();

// Seconds on the monotonic clock, the base of StartupStages.
double MonotonicSeconds();

// Opens the window on the booted runtime, as the player left it at the last launch (its size and
// fullscreen, from the key-value store), and runs `play` (autoplay's races, or the game's frames
// from its first scene) in it; a size the player gave the window is kept when it closes. Returns
// the process's exit code; messages go to stderr.
int RunWindowed(engine::Runtime& runtime, const WindowedOptions& options,
                const std::function<int()>& play);

}  // namespace chainline_app
