// What a travelled distance beyond either end of a path means.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/EnumNames.h"

namespace kits::spline {

enum class EndOfPath {
  Loop,     // wrap around to the other end
  Reverse,  // ping-pong: ride back along the path, then forward again
  Stop,     // stay at the nearest end
};

// A travelled distance folded onto the path: `along` in [0, length], and whether the rider is
// heading from the end towards the start at that moment.
struct PathPlace {
  float along = 0;
  bool backwards = false;
};

// Non-finite distances count as 0, so a bad value can never reach the table look-up.
PathPlace FoldDistance(float travelled, float length, EndOfPath end);

}  // namespace kits::spline

template <>
struct engine::EnumNames<kits::spline::EndOfPath> {
  using E = kits::spline::EndOfPath;
  static constexpr std::array<std::pair<std::string_view, E>, 3> members{{
      {"Loop", E::Loop},
      {"Reverse", E::Reverse},
      {"Stop", E::Stop},
  }};
};
