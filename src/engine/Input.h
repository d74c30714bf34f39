// The primary pointer: a mouse button or a touch held. Set by the window layer, tests or autoplay.
#pragma once

#include "engine/Math.h"

namespace engine {

class Input {
 public:
  bool PointerHeld() const { return held_; }
  bool PointerPressedThisFrame() const { return held_ && !held_last_frame_; }
  bool PointerReleasedThisFrame() const { return !held_ && held_last_frame_; }
  const Vec2& PointerPosition() const { return position_; }

  void SetPointerHeld(bool held) { held_ = held; }
  void SetPointerPosition(const Vec2& p) { position_ = p; }
  // Runtime only: called when a frame ends, so edges last exactly one frame.
  void EndFrame() { held_last_frame_ = held_; }

 private:
  bool held_ = false;
  bool held_last_frame_ = false;
  Vec2 position_;
};

}  // namespace engine
