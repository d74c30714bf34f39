#include "kits/spline/EndOfPath.h"

#include <algorithm>
#include <cmath>

namespace kits::spline {

namespace {

// x mod period in [0, period).
float Wrap(float x, float period) {
  float r = std::fmod(x, period);
  if (r < 0) r += period;
  return r < period ? r : 0.0f;  // -tiny + period can round up to period itself
}

}  // namespace

PathPlace FoldDistance(float travelled, float length, EndOfPath end) {
  if (!(length > 0) || !std::isfinite(travelled)) return {};
  switch (end) {
    case EndOfPath::Loop:
      return {Wrap(travelled, length), false};
    case EndOfPath::Reverse: {
      float phase = Wrap(travelled, 2 * length);
      if (phase <= length) return {phase, false};
      return {2 * length - phase, true};
    }
    case EndOfPath::Stop:
      break;
  }
  return {std::clamp(travelled, 0.0f, length), false};
}

}  // namespace kits::spline
