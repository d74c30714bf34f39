// The primary pointer: a mouse button or a touch held. Set by the window layer, tests or autoplay.
// Position in screen pixels, origin lower left, Y up (engine/Screen.h). Beside it, two keyboard
// facts: a hold key (held like the pointer, but pressing no widget) and "back" (Escape), pressed
// for exactly one frame.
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
  // The pointer or the hold key: what riding reads.
  bool PointerOrHoldKeyHeld() const { return held_ || hold_key_; }
  bool HoldKeyHeld() const { return hold_key_; }
  bool BackPressedThisFrame() const { return back_pressed_; }

  void SetPointerHeld(bool held) {
    if (held == held_) return;
    held_ = held;
    (held ? pressed_ : released_) = true;
  }
  void SetPointerPosition(const Vec2& p) { position_ = p; }
  void SetHoldKeyHeld(bool held) { hold_key_ = held; }
  // Lasts until the end of the frame it is set in.
  void PressBack() { back_pressed_ = true; }
  // Runtime only: called when a frame ends, so edges last exactly one frame.
  void EndFrame() {
    pressed_ = released_ = false;
    back_pressed_ = false;
  }

 private:
  bool held_ = false;
  bool pressed_ = false;
  bool released_ = false;
  bool hold_key_ = false;
  bool back_pressed_ = false;
  Vec2 position_;
};

}  // namespace engine
