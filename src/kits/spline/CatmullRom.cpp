/*
 * Turns control points into cubic pieces. DistinctPoints drops repeats first, because
 * CentripetalCatmullRom divides by the spacing of neighbours; each piece is then built from four
 * points in a row, the outer two shaping its tangents.
 */
#include "kits/spline/CatmullRom.h"

#include <cmath>
#include <cstddef>

namespace kits::spline {

using engine::Vec3;

namespace {

constexpr float kSamePoint = 1e-6f;

// Centripetal knot spacing: the square root of the chord length.
float KnotStep(const Vec3& from, const Vec3& to) {
  // Points 4 units apart get a knot step of 2.
  return std::sqrt(engine::Distance(from, to));
}

// The piece from p1 to p2 in Hermite form, with the tangents of the non-uniform Catmull-Rom
// spline rescaled to u in [0, 1].
CubicSegment Segment(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  float t01 = KnotStep(p0, p1), t12 = KnotStep(p1, p2), t23 = KnotStep(p2, p3);
  // A zero step would divide by zero here. With equal steps m1 comes to (p2 - p0) / 2, the uniform
  // Catmull-Rom tangent.
  Vec3 m1 = ((p1 - p0) / t01 - (p2 - p0) / (t01 + t12) + (p2 - p1) / t12) * t12;
  Vec3 m2 = ((p2 - p1) / t12 - (p3 - p1) / (t12 + t23) + (p3 - p2) / t23) * t12;
  // At u = 1 the four coefficients add up to p2 and the velocity to m2, so neighbouring pieces
  // meet.
  return {p1, m1, -3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2, 2.0f * p1 - 2.0f * p2 + m1 + m2};
}

}  // namespace

std::vector<Vec3> DistinctPoints(const std::vector<Vec3>& points, bool closed) {
  std::vector<Vec3> distinct;
  distinct.reserve(points.size());
  for (const Vec3& p : points)
    if (distinct.empty() || engine::Distance(distinct.back(), p) > kSamePoint)
      distinct.push_back(p);
  // The size test keeps a lone point from being compared with itself and removed.
  if (closed && distinct.size() > 1 &&
      engine::Distance(distinct.front(), distinct.back()) <= kSamePoint)
    distinct.pop_back();
  return distinct;
}

void CentripetalCatmullRom(std::span<const Vec3> points, bool closed,
                           std::vector<CubicSegment>& segments) {
  segments.clear();
  const std::size_t n = points.size();
  if (n < 2) return;
  auto at = [&](std::ptrdiff_t i) -> Vec3 {
    // Adding n first keeps the remainder from going negative: with four points, index -1 becomes
    // 3.
    if (closed)
      return points[static_cast<std::size_t>((i + std::ptrdiff_t(n)) % std::ptrdiff_t(n))];
    // Mirrors the second point in the first: 0 and 3 on a line give -3.
    if (i < 0) return 2.0f * points[0] - points[1];
    if (i >= std::ptrdiff_t(n)) return 2.0f * points[n - 1] - points[n - 2];
    return points[static_cast<std::size_t>(i)];
  };
  const std::size_t count = closed ? n : n - 1;
  for (std::size_t k = 0; k < count; ++k) {
    auto i = static_cast<std::ptrdiff_t>(k);
    segments.push_back(Segment(at(i - 1), at(i), at(i + 1), at(i + 2)));
  }
}

}  // namespace kits::spline
