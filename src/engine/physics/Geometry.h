// World-space shapes the physics world works on, built from collider settings and the object's
// world pose. Boxes are oriented boxes; spheres and capsules are both a segment with a radius
// (a sphere's segment has no length).
#pragma once

#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace engine::physics {

struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 scale{1, 1, 1};
  friend bool operator==(const Pose&, const Pose&) = default;
};

// The object's world position, rotation and scale, as its Transform gives them.
Pose WorldPoseOf(const GameObject& object);

struct Aabb {
  Vec3 min;
  Vec3 max;

  bool Overlaps(const Aabb& o) const {
    return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y &&
           min.z <= o.max.z && max.z >= o.min.z;
  }
  Aabb Expanded(float by) const { return {min - Vec3{by, by, by}, max + Vec3{by, by, by}}; }
  static Aabb Union(const Aabb& a, const Aabb& b);
};

enum class ShapeKind { Box, Rounded };

struct WorldShape {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center;
  Quat rotation;
  Vec3 halfExtents;         // box
  float radius = 0;         // rounded
  float halfLength = 0;     // rounded: half the segment; 0 for a sphere
  Vec3 localAxis{0, 1, 0};  // rounded: the segment's direction before rotation

  Vec3 Axis() const { return rotation * localAxis; }
  Vec3 SegmentStart() const { return center - Axis() * halfLength; }
  Vec3 SegmentEnd() const { return center + Axis() * halfLength; }
  friend bool operator==(const WorldShape&, const WorldShape&) = default;
};

Aabb BoundsOf(const WorldShape& shape);
// False only when a ray (unit direction) from origin surely misses the box within maxDistance:
// the box is widened by more than the exact shape tests can round, so a shape inside the box is
// never passed over. NaN anywhere answers true.
bool RayMayEnter(const Aabb& box, const Vec3& origin, const Vec3& direction, float maxDistance);
// True only when the boxes surely do not meet: there is a gap between them wider than the exact
// shape tests can round (the margin is RayMayEnter's, ten times over). NaN anywhere answers false.
bool BoundsApart(const Aabb& a, const Aabb& b);
// The shape part way between two poses of the same collider; sizes come from `to`.
WorldShape Interpolate(const WorldShape& from, const WorldShape& to, float t);
// Half the shape's thinnest dimension: how far it can move without skipping over a thin volume.
float HalfThickness(const WorldShape& shape);
// Radius of a sphere round the centre that holds the shape.
float BoundingRadius(const WorldShape& shape);

// The largest absolute component.
inline float MaxAbs(const Vec3& v) {
  float x = std::fabs(v.x), y = std::fabs(v.y), z = std::fabs(v.z);
  return x > y ? (x > z ? x : z) : (y > z ? y : z);
}
inline Vec3 Abs(const Vec3& v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
inline float Component(const Vec3& v, int axis) {
  return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}
inline Vec3 UnitAxis(int axis) {
  return {axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f};
}

}  // namespace engine::physics
