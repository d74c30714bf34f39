// The primary pointer: a mouse button or a touch held. Set by the window layer, tests or autoplay.
// Position in screen pixels, origin lower left, Y up (engine/Screen.h).
//
// The edges are latched until the frame ends, so a tap that goes down and up between two frames
// (a quick touch) is still seen as a press and a release in the next frame.
#pragma once

#include "engine/Math.h"

namespace engine {

class Input {
 public:
  bool PointerHeld() const { return held_; }
  // The pointer went down since the last frame ended.
  bool PointerPressedThisFrame() const { return pressed_; }
  // The pointer went up since the last frame ended.
  bool PointerReleasedThisFrame() const { return released_; }
  const Vec2& PointerPosition() const { return position_; }

  void SetPointerHeld(bool held) {
    if (held == held_) return;
    held_ = held;
    (held ? pressed_ : released_) = true;
  }
  void SetPointerPosition(const Vec2& p) { position_ = p; }
  // Runtime only: called when a frame ends, so edges last exactly one frame.
  void EndFrame() { pressed_ = released_ = false; }

 private:
  bool held_ = false;
  bool pressed_ = false;
  bool released_ = false;
  Vec2 position_;
};

}  // namespace engine
