// The keyboard's and a controller's focus: which button of the top-most screen the menu actions
// (engine/Input.h) act on, kept by UiWorld in the frame's input step after the pointer.
//
// The top-most screen is the top-most piece that takes input: walking down the drawing order, the
// first element that covers the whole window and takes the pointer (a modal dialogue's dim, a
// full-screen advert, the fader while it shows), or the first UiRole "Dialogue", or "Panel" with a
// backdrop that takes the pointer, with a button in it. Its buttons and sliders are those inside
// its piece (the element itself or its nearest ancestor with a UiRole, else its canvas) drawn from
// it upwards; only interactable ones count. Adverts beside a screen are no screen. The race's
// panel has no backdrop (its road takes the pointer): it has no focus and its keys ride.
//
// Arrows move the focus to the nearest button in that direction, Tab and Shift+Tab on and back in
// drawing order (round the end); Left and Right move a focused slider a tenth of its range; Submit
// presses the focused button (Button::Press, what a click does). The focus shows only once a key
// asks for it: the first key shows where it is without acting, and a press of the pointer hides
// it again. It starts on the screen's FirstFocus button, else its first one (and follows the
// FirstFocus that shows later until the player moves it), and a screen shown again gets back the
// focus it had.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class GameObject;
class Selectable;
struct UiElement;

// The button `from` goes to in `direction` (Up, Down, Left or Right) among `rects` (screen
// pixels, Y up): of those lying wholly beyond `from`'s centre that way, the nearest one in its
// row or column (overlapping it across the direction), else the one with the smallest gap along
// the direction plus twice the gap across it; ties go to the one listed first. Nothing when none
// lies that way.
std::optional<std::size_t> Neighbour(const std::vector<Rect>& rects, std::size_t from,
                                     MenuAction direction);

class FocusNavigator {
 public:
  // The piece that owns the focus in `elements` (drawing order, laid out on a screen of
  // `screen` pixels) and its focusable widgets, in drawing order.
  struct Scope {
    int piece = -1;  // element index of the piece; -1: no screen takes the keys
    std::vector<int> widgets;
  };
  static void FindScope(const std::vector<UiElement>& elements, Vec2 screen, Scope& scope);

  // One frame: hides the focus when the pointer was pressed, follows the top-most screen, acts
  // on the frame's menu actions and tells `input` whether a menu has the keys. `layoutVersion`
  // is UiWorld::LayoutVersion() of `elements`: the scope is looked for again only when it moved.
  void Step(const std::vector<UiElement>& elements, Vec2 screen, std::uint64_t layoutVersion,
            Input& input);
  // Follows the screens the frame's work opened or closed, before they are drawn, so the focus
  // never shows a frame on what a new dialogue covers.
  void Refresh(const std::vector<UiElement>& elements, Vec2 screen, std::uint64_t layoutVersion,
               Input& input);

  // The widget the focus is on, shown or not; nullptr when no screen takes the keys.
  Selectable* Focus() const { return focus_.Get(); }
  bool Shown() const { return shown_; }

 private:
  void Follow(const std::vector<UiElement>& elements);
  void FindScopeFor(const std::vector<UiElement>& elements, Vec2 screen,
                    std::uint64_t layoutVersion);
  void Act(const std::vector<UiElement>& elements, MenuAction action);
  int Default(const std::vector<UiElement>& elements) const;
  bool WidgetsChanged(const std::vector<UiElement>& elements);
  int FocusedIndex(const std::vector<UiElement>& elements) const;
  void Remember();
  Selectable* Recalled(const GameObject* piece) const;
  void ShowOn(Selectable* widget, bool shown);

  struct Memory {
    Ref<GameObject> piece;
    Ref<Selectable> focus;
  };

  Scope scope_;
  bool scope_known_ = false;
  std::uint64_t scope_version_ = 0;
  std::vector<Rect> rects_;
  std::vector<const Selectable*> seen_;  // the screen's widgets when the start was last chosen
  Ref<GameObject> piece_;
  Ref<Selectable> focus_;
  Ref<Selectable> drawn_;  // the widget marked focused for the renderer
  bool shown_ = false;
  bool chosen_ = false;  // the player moved the focus on this screen, or it was given back
  std::vector<Memory> memory_;
};

}  // namespace engine
