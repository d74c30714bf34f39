// Base of the widgets a pointer or the keyboard acts on (Button, Slider): the interactable switch
// and the look the renderer gives them, which the UI's dispatch and focus (UiWorld) keep up to
// date.
#pragma once

#include "engine/Component.h"
#include "engine/EnumNames.h"

namespace engine {

// Selected: the keyboard's (or a controller's) focus is on it.
enum class WidgetState { Normal, Highlighted, Pressed, Disabled, Selected };

template <>
struct EnumNames<WidgetState> {
  static constexpr std::array<std::pair<std::string_view, WidgetState>, 5> members{{
      {"Normal", WidgetState::Normal},
      {"Highlighted", WidgetState::Highlighted},
      {"Pressed", WidgetState::Pressed},
      {"Disabled", WidgetState::Disabled},
      {"Selected", WidgetState::Selected},
  }};
};

class Selectable : public Component {
 public:
  bool interactable = true;

  // Active, enabled, not being destroyed, and interactable.
  bool IsInteractable() const;
  // Disabled when not interactable; Pressed while the pointer that pressed it is held over it;
  // Selected while the keyboard's focus shows on it; Highlighted while the pointer is over it;
  // else Normal.
  WidgetState VisualState() const;
  // The keyboard's focus shows on it.
  bool Focused() const { return focused_; }

 protected:
  Selectable() = default;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiWorld;
  friend class FocusNavigator;
  bool hovered_ = false;
  bool pressed_ = false;
  bool focused_ = false;
};

}  // namespace engine
