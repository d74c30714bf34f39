// What the runtime knows of the screen it shows on: size in pixels, density and orientation.
// The window layer (or a test) sets the size; everyone else reads it. Screen points are pixels
// with the origin at the lower-left corner and Y up, as the pointer position is given.
#pragma once

#include "engine/EnumNames.h"
#include "engine/Event.h"
#include "engine/Math.h"

namespace engine {

enum class ScreenOrientation { Landscape, Portrait };

template <>
struct EnumNames<ScreenOrientation> {
  static constexpr std::array<std::pair<std::string_view, ScreenOrientation>, 2> members{{
      {"Landscape", ScreenOrientation::Landscape},
      {"Portrait", ScreenOrientation::Portrait},
  }};
};

class Screen {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;
  static constexpr float kDefaultDpi = 96;

  int Width() const { return width_; }
  int Height() const { return height_; }
  Vec2 Size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  float Aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
  // Dots per inch; what a desktop reports when the system does not know better.
  float Dpi() const { return dpi_; }
  void SetDpi(float dpi);
  // Landscape unless the screen is taller than wide.
  ScreenOrientation Orientation() const {
    return height_ > width_ ? ScreenOrientation::Portrait : ScreenOrientation::Landscape;
  }

  // Sizes below one pixel are raised to one (a minimised window still has a screen). Raises
  // Resized when the size changes.
  void SetSize(int width, int height);
  // Turns the screen: width and height swap when the orientation differs.
  void SetOrientation(ScreenOrientation orientation);

  // Whether the game fills the display. The settings screen and F11 ask for it here; the window
  // layer carries it out at its next poll (headless it is only a record).
  bool Fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on) { fullscreen_ = on; }

 private:
  Event<int, int> resized_;

 public:
  // The new width and height in pixels.
  Sink<int, int> Resized{resized_};

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  float dpi_ = kDefaultDpi;
  bool fullscreen_ = false;
};

}  // namespace engine
