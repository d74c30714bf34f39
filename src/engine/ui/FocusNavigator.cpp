#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <limits>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/FirstFocus.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRole.h"
#include "engine/ui/UiWorld.h"

namespace engine {

namespace {

// A tenth of a slider's range per Left or Right.
constexpr float kSliderStep = 0.1f;
// Added to the score of a button outside the row or column: it loses to any in it.
constexpr float kOffLine = 1e6f;
// A piece has few screens and dialogues in it; the memory of where their focus was stays small.
constexpr std::size_t kRemembered = 32;

Selectable* WidgetOf(const UiElement& e) {
  return e.button ? static_cast<Selectable*>(e.button) : e.slider;
}

bool Focusable(const UiElement& e) {
  const Selectable* widget = WidgetOf(e);
  return widget && widget->IsInteractable() && e.rect.width > 0 && e.rect.height > 0;
}

// A dialogue, or a screen's panel with a backdrop (one that leaves a banner's strip free still
// owns the keys; the race's panel has no backdrop: its road takes the pointer).
bool IsScreenPiece(const UiElement& e) {
  if (!e.role) return false;
  return e.role->role == UiRoleKind::Dialogue ||
         (e.role->role == UiRoleKind::Panel && e.TakesHits());
}

bool Inside(const std::vector<UiElement>& elements, int element, int piece) {
  for (int i = element; i >= 0; i = elements[static_cast<std::size_t>(i)].parent)
    if (i == piece) return true;
  return false;
}

// The element itself when it has a role, else its nearest ancestor with one, else its canvas.
int PieceOf(const std::vector<UiElement>& elements, int element) {
  int top = element;
  for (int i = element; i >= 0; i = elements[static_cast<std::size_t>(i)].parent) {
    if (elements[static_cast<std::size_t>(i)].role) return i;
    top = i;
  }
  return top;
}

void CollectWidgets(const std::vector<UiElement>& elements, int from, int piece,
                    std::vector<int>& widgets) {
  widgets.clear();
  for (int i = from; i < static_cast<int>(elements.size()); ++i)
    if (Focusable(elements[static_cast<std::size_t>(i)]) && Inside(elements, i, piece))
      widgets.push_back(i);
}

Vec2 Centre(const Rect& r) {
  return {r.x + r.width / 2, r.y + r.height / 2};
}

// How far apart two spans are (0 when they overlap).
float SpanGap(float aMin, float aMax, float bMin, float bMax) {
  return std::max(0.0f, std::max(aMin, bMin) - std::min(aMax, bMax));
}

}  // namespace

std::optional<std::size_t> Neighbour(const std::vector<Rect>& rects, std::size_t from,
                                     MenuAction direction) {
  const bool horizontal = direction == MenuAction::Left || direction == MenuAction::Right;
  const float sign = direction == MenuAction::Right || direction == MenuAction::Up ? 1.0f : -1.0f;
  const Rect& a = rects[from];
  const Vec2 ca = Centre(a);
  std::optional<std::size_t> best;
  float bestScore = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (i == from) continue;
    const Rect& b = rects[i];
    // Wholly that way of the centre: a wide button below and beside is not "to the right".
    const float nearEdge =
        horizontal ? (sign > 0 ? b.x : b.x + b.width) : (sign > 0 ? b.y : b.y + b.height);
    if (sign * (nearEdge - (horizontal ? ca.x : ca.y)) < 0) continue;
    const float along = horizontal ? SpanGap(a.x, a.x + a.width, b.x, b.x + b.width)
                                   : SpanGap(a.y, a.y + a.height, b.y, b.y + b.height);
    const float across = horizontal ? SpanGap(a.y, a.y + a.height, b.y, b.y + b.height)
                                    : SpanGap(a.x, a.x + a.width, b.x, b.x + b.width);
    // Its own row or column first; beyond that the nearest, a step aside counting double.
    const float score = along + 2 * across + (across > 0 ? kOffLine : 0);
    if (score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

void FocusNavigator::FindScope(const std::vector<UiElement>& elements, Vec2 screen, Scope& scope) {
  scope.piece = -1;
  scope.widgets.clear();
  for (int i = static_cast<int>(elements.size()) - 1; i >= 0; --i) {
    const UiElement& e = elements[static_cast<std::size_t>(i)];
    if (e.CoversScreen(screen)) {
      // Nothing under it can be reached: its piece owns the focus, buttons or not.
      scope.piece = PieceOf(elements, i);
      CollectWidgets(elements, i, scope.piece, scope.widgets);
      if (scope.widgets.empty()) scope.piece = -1;
      return;
    }
    if (IsScreenPiece(e)) {
      CollectWidgets(elements, i, i, scope.widgets);
      if (!scope.widgets.empty()) {
        scope.piece = i;
        return;
      }
    }
  }
}

void FocusNavigator::FindScopeFor(const std::vector<UiElement>& elements, Vec2 screen,
                                  std::uint64_t layoutVersion) {
  if (scope_known_ && scope_version_ == layoutVersion) return;
  FindScope(elements, screen, scope_);
  scope_known_ = true;
  scope_version_ = layoutVersion;
}

void FocusNavigator::Step(const std::vector<UiElement>& elements, Vec2 screen,
                          std::uint64_t layoutVersion, Input& input) {
  if (input.PointerPressedThisFrame()) shown_ = false;
  FindScopeFor(elements, screen, layoutVersion);
  Follow(elements);
  for (MenuAction action : input.MenuActions()) {
    const bool pressed = action == MenuAction::Submit && shown_ && Focus();
    Act(elements, action);
    // A press may change the screens: the rest of the frame's keys wait for the next layout.
    if (pressed) break;
  }
  input.SetKeysOnMenu(!scope_.widgets.empty());
  ShowOn(focus_.Get(), shown_);
}

void FocusNavigator::Refresh(const std::vector<UiElement>& elements, Vec2 screen,
                             std::uint64_t layoutVersion, Input& input) {
  FindScopeFor(elements, screen, layoutVersion);
  Follow(elements);
  input.SetKeysOnMenu(!scope_.widgets.empty());
  ShowOn(focus_.Get(), shown_);
}

void FocusNavigator::Follow(const std::vector<UiElement>& elements) {
  GameObject* piece =
      scope_.piece >= 0 ? elements[static_cast<std::size_t>(scope_.piece)].object : nullptr;
  if (piece != piece_.Get()) {
    Remember();
    piece_ = piece;
    focus_ = Recalled(piece);
    chosen_ = focus_.Get() != nullptr;
  }
  // Where it starts follows the screen until the player moves it: a close button that shows
  // late still takes the focus. Looked for again only when the screen's widgets change.
  const bool valid = FocusedIndex(elements) >= 0;
  if (valid && chosen_) return;
  if (valid && !WidgetsChanged(elements)) return;
  const int first = Default(elements);
  focus_ = first >= 0 ? WidgetOf(elements[static_cast<std::size_t>(first)]) : nullptr;
  chosen_ = false;
}

bool FocusNavigator::WidgetsChanged(const std::vector<UiElement>& elements) {
  bool changed = seen_.size() != scope_.widgets.size();
  seen_.resize(scope_.widgets.size());
  for (std::size_t k = 0; k < scope_.widgets.size(); ++k) {
    const Selectable* widget = WidgetOf(elements[static_cast<std::size_t>(scope_.widgets[k])]);
    changed |= seen_[k] != widget;
    seen_[k] = widget;
  }
  return changed;
}

int FocusNavigator::Default(const std::vector<UiElement>& elements) const {
  for (int i : scope_.widgets)
    if (const auto* marker =
            elements[static_cast<std::size_t>(i)].object->GetComponent<FirstFocus>();
        marker && marker->IsActiveAndEnabled())
      return i;
  return scope_.widgets.empty() ? -1 : scope_.widgets.front();
}

int FocusNavigator::FocusedIndex(const std::vector<UiElement>& elements) const {
  const Selectable* focus = focus_.Get();
  if (!focus) return -1;
  for (std::size_t k = 0; k < scope_.widgets.size(); ++k)
    if (WidgetOf(elements[static_cast<std::size_t>(scope_.widgets[k])]) == focus)
      return static_cast<int>(k);
  return -1;
}

void FocusNavigator::Act(const std::vector<UiElement>& elements, MenuAction action) {
  const int k = FocusedIndex(elements);
  if (k < 0) return;
  if (!shown_) {
    shown_ = true;  // the first key shows where the focus is
    return;
  }
  const int count = static_cast<int>(scope_.widgets.size());
  const UiElement& focused = elements[static_cast<std::size_t>(scope_.widgets[k])];
  switch (action) {
    case MenuAction::Next:
    case MenuAction::Previous: {
      const int step = action == MenuAction::Next ? 1 : count - 1;
      focus_ = WidgetOf(elements[static_cast<std::size_t>(scope_.widgets[(k + step) % count])]);
      chosen_ = true;
      return;
    }
    case MenuAction::Submit:
      if (focused.button) focused.button->Press();
      return;
    case MenuAction::Left:
    case MenuAction::Right:
      if (Slider* slider = focused.slider) {
        const float step = action == MenuAction::Right ? kSliderStep : -kSliderStep;
        slider->Drag(slider->NormalizedValue() + step);
        return;
      }
      [[fallthrough]];
    case MenuAction::Up:
    case MenuAction::Down: {
      rects_.clear();
      for (int i : scope_.widgets) rects_.push_back(elements[static_cast<std::size_t>(i)].rect);
      if (auto next = Neighbour(rects_, static_cast<std::size_t>(k), action))
        focus_ = WidgetOf(elements[static_cast<std::size_t>(scope_.widgets[*next])]);
      chosen_ = true;
      return;
    }
  }
}

void FocusNavigator::Remember() {
  std::erase_if(memory_, [](const Memory& m) { return !m.piece || !m.focus; });
  GameObject* piece = piece_.Get();
  Selectable* focus = focus_.Get();
  if (!piece || !focus) return;
  for (Memory& m : memory_)
    if (m.piece.Get() == piece) {
      m.focus = focus;
      return;
    }
  if (memory_.size() >= kRemembered) memory_.erase(memory_.begin());
  memory_.push_back({piece, focus});
}

Selectable* FocusNavigator::Recalled(const GameObject* piece) const {
  if (!piece) return nullptr;
  for (const Memory& m : memory_)
    if (m.piece.Get() == piece) return m.focus.Get();
  return nullptr;
}

void FocusNavigator::ShowOn(Selectable* widget, bool shown) {
  Selectable* marked = shown ? widget : nullptr;
  if (Selectable* old = drawn_.Get(); old && old != marked) old->focused_ = false;
  drawn_ = marked;
  // Set every frame: a widget switched off and on again has forgotten it.
  if (marked) marked->focused_ = true;
}

}  // namespace engine
