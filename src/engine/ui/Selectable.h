// Base of the widgets a pointer acts on (Button, Slider): the interactable switch and the look
// the renderer gives them, which the UI's pointer dispatch (UiWorld) keeps up to date.
#pragma once

#include "engine/Component.h"
#include "engine/EnumNames.h"

namespace engine {

enum class WidgetState { Normal, Highlighted, Pressed, Disabled };

template <>
struct EnumNames<WidgetState> {
  static constexpr std::array<std::pair<std::string_view, WidgetState>, 4> members{{
      {"Normal", WidgetState::Normal},
      {"Highlighted", WidgetState::Highlighted},
      {"Pressed", WidgetState::Pressed},
      {"Disabled", WidgetState::Disabled},
  }};
};

class Selectable : public Component {
 public:
  bool interactable = true;

  // Active, enabled, not being destroyed, and interactable.
  bool IsInteractable() const;
  // Disabled when not interactable; Pressed while the pointer that pressed it is held over it;
  // Highlighted while the pointer is over it; else Normal.
  WidgetState VisualState() const;

 protected:
  Selectable() = default;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UiWorld;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace engine
