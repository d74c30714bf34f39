/*
 * Derives bounds, quick rejection tests and simple measures from world shapes. RayMayEnter and
 * BoundsApart work on boxes such as those BoundsOf gives; both let their margin grow with the size
 * of the coordinates, since float rounding grows with it too, and so leave doubtful cases to the
 * exact tests.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace engine::physics {

Pose WorldPoseOf(const GameObject& object) {
  const Transform& t = object.transform();
  return {t.Position(), t.Rotation(), t.LossyScale()};
}

Aabb Aabb::Union(const Aabb& a, const Aabb& b) {
  return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)},
          {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)}};
}

Aabb BoundsOf(const WorldShape& s) {
  Vec3 extent;
  if (s.kind == ShapeKind::Box) {
    // Projection of the rotated box on each world axis.
    Vec3 ax = s.rotation * Vec3{s.halfExtents.x, 0, 0};
    Vec3 ay = s.rotation * Vec3{0, s.halfExtents.y, 0};
    Vec3 az = s.rotation * Vec3{0, 0, s.halfExtents.z};
    extent = Abs(ax) + Abs(ay) + Abs(az);
  } else {
    // The segment reaches halfLength either way along its axis, and the radius adds to each world
    // axis alike. With halfLength 1 along y and radius 0.5 the extent is 0.5, 1.5, 0.5.
    extent = Abs(s.Axis() * s.halfLength) + Vec3{s.radius, s.radius, s.radius};
  }
  return {s.center - extent, s.center + extent};
}

bool RayMayEnter(const Aabb& box, const Vec3& origin, const Vec3& direction, float maxDistance) {
  // Some eight hundred times float's rounding at the size of the numbers involved.
  const float scale = std::max({MaxAbs(box.min), MaxAbs(box.max), MaxAbs(origin)});
  const float margin = 1e-4f * (1 + scale);
  float enter = 0, exit = maxDistance;
  for (int i = 0; i < 3; ++i) {
    const float o = Component(origin, i), d = Component(direction, i);
    const float lo = Component(box.min, i) - margin, hi = Component(box.max, i) + margin;
    // A ray parallel to this pair of planes never crosses them, and dividing by zero would spoil
    // t1 and t2; it only has to start between them.
    if (d == 0) {
      if (o < lo || o > hi) return false;
      continue;
    }
    float t1 = (lo - o) / d, t2 = (hi - o) / d;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > enter) enter = t1;
    if (t2 < exit) exit = t2;
    if (enter > exit) return false;
  }
  return true;
}

bool BoundsApart(const Aabb& a, const Aabb& b) {
  const float scale = std::max({MaxAbs(a.min), MaxAbs(a.max), MaxAbs(b.min), MaxAbs(b.max)});
  const float margin = 1e-3f * (1 + scale);
  // Written so that a NaN makes every comparison false: not apart.
  return a.min.x - margin > b.max.x || b.min.x - margin > a.max.x || a.min.y - margin > b.max.y ||
         b.min.y - margin > a.max.y || a.min.z - margin > b.max.z || b.min.z - margin > a.max.z;
}

WorldShape Interpolate(const WorldShape& from, const WorldShape& to, float t) {
  WorldShape s = to;
  s.center = Lerp(from.center, to.center, t);
  s.rotation = Slerp(from.rotation, to.rotation, t);
  return s;
}

float HalfThickness(const WorldShape& s) {
  if (s.kind == ShapeKind::Rounded) return s.radius;
  return std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
}

float BoundingRadius(const WorldShape& s) {
  // The distance to a box's corner or a capsule's tip: half extents 1, 2, 2 give 3.
  return s.kind == ShapeKind::Box ? s.halfExtents.Length() : s.halfLength + s.radius;
}

}  // namespace engine::physics
