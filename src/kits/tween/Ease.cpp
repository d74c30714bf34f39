#include "kits/tween/Ease.h"

#include <cmath>

#include "engine/Math.h"

namespace kits::tween {

namespace {

// The usual overshoot of the Back curves (about 10 %), and its scaled form for InOutBack.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

float InOutBack(float t) {
  if (t < 0.5f) {
    float u = 2 * t;
    return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
  }
  float u = 2 * t - 2;
  return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  using engine::kPi;
  // Exact ends, whatever the rounding of the curve: a tween must land on its end value.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const float rest = 1 - t;  // progress still to go, for the Out curves
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return (1 - std::cos(t * kPi)) / 2;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - rest * rest;
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * rest * rest;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - rest * rest * rest;
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - 4 * rest * rest * rest;
    case Ease::InBack:
      return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack:
      return 1 - rest * rest * ((kBack + 1) * rest - kBack);
    case Ease::InOutBack:
      return InOutBack(t);
  }
  return t;  // a number from data that names no curve plays linearly
}

}  // namespace kits::tween
