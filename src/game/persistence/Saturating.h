// Progress arithmetic on 32-bit saved values. A valid save may hold any 32-bit value, so sums and
// products stop at the 32-bit limits instead of overflowing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace TorvelInteractive::Varn::Generic {

constexpr int Saturated(std::int64_t value) {
  using Limits = std::numeric_limits<int>;
  return static_cast<int>(std::clamp<std::int64_t>(value, Limits::min(), Limits::max()));
}

constexpr int SaturatingAdd(int a, int b) {
  return Saturated(std::int64_t{a} + b);
}

constexpr int SaturatingSubtract(int a, int b) {
  return Saturated(std::int64_t{a} - b);
}

constexpr int SaturatingMultiply(int a, int b) {
  return Saturated(std::int64_t{a} * b);
}

// The level after `level`: the last representable level has no next one and stays.
constexpr int NextLevel(int level) {
  return SaturatingAdd(level, 1);
}

}  // namespace TorvelInteractive::Varn::Generic
