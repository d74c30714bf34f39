// Centripetal Catmull-Rom curves: a smooth curve through every control point that neither
// overshoots into loops nor forms cusps where points bunch up, which uniform spacing does on
// uneven tracks. Each piece between two control points is a cubic in u in [0, 1].
#pragma once

#include <span>
#include <vector>

#include "engine/Math.h"

namespace kits::spline {

// p(u) = a + b u + c u^2 + d u^3.
struct CubicSegment {
  engine::Vec3 a, b, c, d;

  engine::Vec3 Point(float u) const { return a + (b + (c + d * u) * u) * u; }
  engine::Vec3 Velocity(float u) const { return b + (2.0f * c + 3.0f * u * d) * u; }
};

// The control points without consecutive repeats (and, on a closed curve, without a last point
// that repeats the first): a repeated point would give a piece of zero length and no direction.
std::vector<engine::Vec3> DistinctPoints(const std::vector<engine::Vec3>& points, bool closed);

// One segment per pair of neighbouring points (and one back to the start when closed). The open
// ends get mirrored phantom neighbours so the curve leaves and enters its ends straight.
// Needs distinct consecutive points; fewer than two give no segments.
void CentripetalCatmullRom(std::span<const engine::Vec3> points, bool closed,
                           std::vector<CubicSegment>& segments);

}  // namespace kits::spline
