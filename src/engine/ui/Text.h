// A line or block of text on a widget's rectangle.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/EnumNames.h"
#include "engine/Math.h"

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

class Text : public Component {
 public:
  std::string text;
  int fontSize = 14;
  Color color{0, 0, 0, 1};
  TextAlignment alignment = TextAlignment::UpperLeft;

  void VisitFields(FieldVisitor& v) override;
};

}  // namespace engine
