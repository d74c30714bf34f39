// What a piece of the interface is to the player, beyond its widgets: a screen's panel, a dialogue
// opened over a screen, or an advert. Set on the root object of that piece; tools that look at the
// screen (the UI dump, layout checks) read it, the dispatch does not.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/Component.h"
#include "engine/EnumNames.h"

namespace engine {

enum class UiRoleKind { Panel, Dialogue, Advert };

template <>
struct EnumNames<UiRoleKind> {
  using E = UiRoleKind;
  static constexpr std::array<std::pair<std::string_view, E>, 3> members{{
      {"Panel", E::Panel},
      {"Dialogue", E::Dialogue},
      {"Advert", E::Advert},
  }};
};

class UiRole : public Component {
 public:
  UiRoleKind role = UiRoleKind::Panel;

  void VisitFields(FieldVisitor& v) override;
};

}  // namespace engine
