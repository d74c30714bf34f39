/*
 * Folds a widget's hover, press and focus flags into one look, and clears them when it leaves
 * UiWorld on being disabled.
 */
#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/ui/UiWorld.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable && Enabled() && !Destroyed() && gameObject().ActiveInHierarchy();
}

WidgetState Selectable::VisualState() const {
  if (!IsInteractable()) return WidgetState::Disabled;
  // Needs both flags: with pressed_ set but hovered_ off, the look falls through to Selected or
  // Normal.
  if (pressed_ && hovered_) return WidgetState::Pressed;
  if (focused_) return WidgetState::Selected;
  if (hovered_) return WidgetState::Highlighted;
  return WidgetState::Normal;
}

void Selectable::OnEnable() {
  UiWorld::Instance().Join(*this);
}

void Selectable::OnDisable() {
  hovered_ = false;
  pressed_ = false;
  focused_ = false;
  UiWorld::Instance().Leave(*this);
}

}  // namespace engine
