/*
 * Keeps the screen's size and density within usable values and raises Resized when the size really
 * changes.
 */
#include "engine/Screen.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Screen::SetDpi(float dpi) {
  // NaN, infinity, zero and negative values leave the former density in place.
  if (std::isfinite(dpi) && dpi > 0) dpi_ = dpi;
}

void Screen::SetSize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  resized_.Raise(width_, height_);
}

void Screen::SetOrientation(ScreenOrientation orientation) {
  // Asked for Portrait, 1280 x 720 becomes 720 x 1280; a square screen stays unchanged.
  if (orientation != Orientation()) SetSize(height_, width_);
}

}  // namespace engine
