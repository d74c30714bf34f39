// A line or block of text on a widget's rectangle. Black, and no raycast target unless set: a
// label never swallows a tap meant for what lies under it.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/EnumNames.h"
#include "engine/Math.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

template <>
struct EnumNames<TextAlignment> {
  using E = TextAlignment;
  static constexpr std::array<std::pair<std::string_view, E>, 9> members{{
      {"UpperLeft", E::UpperLeft},
      {"UpperCenter", E::UpperCenter},
      {"UpperRight", E::UpperRight},
      {"MiddleLeft", E::MiddleLeft},
      {"MiddleCenter", E::MiddleCenter},
      {"MiddleRight", E::MiddleRight},
      {"LowerLeft", E::LowerLeft},
      {"LowerCenter", E::LowerCenter},
      {"LowerRight", E::LowerRight},
  }};
};

class Text : public Graphic {
 public:
  Text() : Graphic({0, 0, 0, 1}, false) {}

  std::string text;
  int fontSize = 14;
  TextAlignment alignment = TextAlignment::UpperLeft;

  void VisitFields(FieldVisitor& v) override;
};

}  // namespace engine
