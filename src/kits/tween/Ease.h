// Easing curves: how a tween's progress maps to the share of the way covered.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/EnumNames.h"

namespace kits::tween {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  InOutBack,
};

// The eased value of progress t in [0, 1]: exactly 0 at 0 and 1 at 1; the Back curves overshoot
// in between.
float Evaluate(Ease ease, float t);

}  // namespace kits::tween

// Data files name curves by member name ("OutQuad").
template <>
struct engine::EnumNames<kits::tween::Ease> {
  using E = kits::tween::Ease;
  static constexpr std::array<std::pair<std::string_view, E>, 13> members{{
      {"Linear", E::Linear},
      {"InSine", E::InSine},
      {"OutSine", E::OutSine},
      {"InOutSine", E::InOutSine},
      {"InQuad", E::InQuad},
      {"OutQuad", E::OutQuad},
      {"InOutQuad", E::InOutQuad},
      {"InCubic", E::InCubic},
      {"OutCubic", E::OutCubic},
      {"InOutCubic", E::InOutCubic},
      {"InBack", E::InBack},
      {"OutBack", E::OutBack},
      {"InOutBack", E::InOutBack},
  }};
};
