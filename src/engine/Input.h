// The primary pointer: a mouse button or a touch held. Set by the window layer, tests or autoplay.
// Beside it, two keyboard facts: a hold key (held like the pointer, but pressing no widget) and
// "back" (Escape), pressed for exactly one frame.
#pragma once

#include "engine/Math.h"

namespace engine {

class Input {
 public:
  bool PointerHeld() const { return held_; }
  bool PointerPressedThisFrame() const { return held_ && !held_last_frame_; }
  bool PointerReleasedThisFrame() const { return !held_ && held_last_frame_; }
  const Vec2& PointerPosition() const { return position_; }
  // The pointer or the hold key: what riding reads.
  bool PointerOrHoldKeyHeld() const { return held_ || hold_key_; }
  bool HoldKeyHeld() const { return hold_key_; }
  bool BackPressedThisFrame() const { return back_pressed_; }

  void SetPointerHeld(bool held) { held_ = held; }
  void SetPointerPosition(const Vec2& p) { position_ = p; }
  void SetHoldKeyHeld(bool held) { hold_key_ = held; }
  // Lasts until the end of the frame it is set in.
  void PressBack() { back_pressed_ = true; }
  // Runtime only: called when a frame ends, so edges last exactly one frame.
  void EndFrame() {
    held_last_frame_ = held_;
    back_pressed_ = false;
  }

 private:
  bool held_ = false;
  bool held_last_frame_ = false;
  bool hold_key_ = false;
  bool back_pressed_ = false;
  Vec2 position_;
};

}  // namespace engine
