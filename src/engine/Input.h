// The primary pointer: a mouse button or a touch held. Set by the window layer, tests or autoplay.
// Position in screen pixels, origin lower left, Y up (engine/Screen.h). Beside it, two keyboard
// facts: a hold key (held like the pointer, but pressing no widget) and "back" (Escape), pressed
// for exactly one frame.
//
// Every press and release since the last frame ended is kept in order with the position it
// happened at, so a click quicker than a frame (down and up between two frames) still clicks,
// and two clicks in one frame are two clicks. The queue and the edges last until the frame ends.
#pragma once

#include <vector>

#include "engine/Math.h"

namespace engine {

// One press (down) or release of the pointer, where it happened.
struct PointerEvent {
  Vec2 position;
  bool down = false;

  bool operator==(const PointerEvent&) const = default;
};

class Input {
 public:
  // Held as the frame's last event left it.
  bool PointerHeld() const { return held_; }
  // Held at some moment of this frame: still held, or pressed since the last frame ended (a tap
  // shorter than a frame counts as held for one frame).
  bool PointerHeldThisFrame() const { return held_ || pressed_; }
  // The pointer went down since the last frame ended.
  bool PointerPressedThisFrame() const { return pressed_; }
  // The pointer went up since the last frame ended.
  bool PointerReleasedThisFrame() const { return released_; }
  // This frame's presses and releases in the order they happened; never two downs in a row.
  const std::vector<PointerEvent>& PointerEvents() const { return events_; }
  const Vec2& PointerPosition() const { return position_; }
  // The pointer or the hold key at some moment of this frame: what riding reads.
  bool PointerOrHoldKeyHeld() const { return PointerHeldThisFrame() || HoldKeyHeldThisFrame(); }
  bool HoldKeyHeld() const { return hold_key_; }
  bool HoldKeyHeldThisFrame() const { return hold_key_ || hold_key_pressed_; }
  bool BackPressedThisFrame() const { return back_pressed_; }

  // A press (down) or release at `position`; the pointer moves there. A press while held or a
  // release while up changes nothing but the position.
  void PushPointer(const Vec2& position, bool down) {
    position_ = position;
    if (down == held_) return;
    held_ = down;
    (down ? pressed_ : released_) = true;
    events_.push_back({position, down});
  }
  // A press or release where the pointer is now.
  void SetPointerHeld(bool held) { PushPointer(position_, held); }
  void SetPointerPosition(const Vec2& p) { position_ = p; }
  void SetHoldKeyHeld(bool held) {
    if (held && !hold_key_) hold_key_pressed_ = true;
    hold_key_ = held;
  }
  // Lasts until the end of the frame it is set in.
  void PressBack() { back_pressed_ = true; }
  // Runtime only: called when a frame ends, so edges and events last exactly one frame. The
  // queue keeps its room: steady frames allocate nothing.
  void EndFrame() {
    pressed_ = released_ = false;
    hold_key_pressed_ = false;
    back_pressed_ = false;
    events_.clear();
  }

 private:
  bool held_ = false;
  bool pressed_ = false;
  bool released_ = false;
  bool hold_key_ = false;
  bool hold_key_pressed_ = false;
  bool back_pressed_ = false;
  Vec2 position_;
  std::vector<PointerEvent> events_;
};

}  // namespace engine
