// The primary pointer: a mouse button or a touch held. Set by the window layer, tests or autoplay.
// Position in screen pixels, origin lower left, Y up (engine/Screen.h). Beside it, what keys and
// controller buttons ask for, as the window layer maps them: a hold key (held like the pointer to
// ride, but pressing no widget), "back" and "pause", each pressed for exactly one frame, and the
// menu actions the UI's focus acts on (UiWorld). Space and Up, a controller's A, are both: they
// ride in a race and act on a menu; while a menu has the keyboard focus the hold key rides no one.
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

// What a key or a controller button asks of the menu that has the focus: move it (arrows, D-pad,
// stick), on or back in drawing order (Tab, Shift+Tab), or press what it is on (Enter, Space, A).
enum class MenuAction { Up, Down, Left, Right, Next, Previous, Submit };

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
  // The pointer or the hold key at some moment of this frame: what riding reads. The hold key
  // counts only while no menu has the keys.
  bool PointerOrHoldKeyHeld() const {
    return PointerHeldThisFrame() || (!keys_on_menu_ && HoldKeyHeldThisFrame());
  }
  bool HoldKeyHeld() const { return hold_key_; }
  bool HoldKeyHeldThisFrame() const { return hold_key_ || hold_key_pressed_; }
  bool BackPressedThisFrame() const { return back_pressed_; }
  bool PausePressedThisFrame() const { return pause_pressed_; }
  // This frame's menu actions in the order they were asked for (a held key repeats them).
  const std::vector<MenuAction>& MenuActions() const { return menu_actions_; }
  // Whether a menu on the screen has the keys (UiWorld sets it in the input step).
  bool KeysOnMenu() const { return keys_on_menu_; }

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
  // These last until the end of the frame they are set in.
  void PressBack() { back_pressed_ = true; }
  void PressPause() { pause_pressed_ = true; }
  void PushMenuAction(MenuAction action) { menu_actions_.push_back(action); }
  // UiWorld only: a menu took this frame's keys (the hold key then rides no one).
  void SetKeysOnMenu(bool on) { keys_on_menu_ = on; }
  // Runtime only: called when a frame ends, so edges and events last exactly one frame. The
  // queue keeps its room: steady frames allocate nothing.
  void EndFrame() {
    pressed_ = released_ = false;
    hold_key_pressed_ = false;
    back_pressed_ = false;
    pause_pressed_ = false;
    events_.clear();
    menu_actions_.clear();
  }

 private:
  bool held_ = false;
  bool pressed_ = false;
  bool released_ = false;
  bool hold_key_ = false;
  bool hold_key_pressed_ = false;
  bool back_pressed_ = false;
  bool pause_pressed_ = false;
  bool keys_on_menu_ = false;
  Vec2 position_;
  std::vector<PointerEvent> events_;
  std::vector<MenuAction> menu_actions_;
};

}  // namespace engine
