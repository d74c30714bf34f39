// Exact tests between two world shapes: contact points for the solver and the events, and ray
// hits for queries.
#pragma once

#include <array>
#include <optional>

#include "engine/physics/Geometry.h"

namespace engine::physics {

struct ContactPoint {
  Vec3 point;   // half way between the two surfaces
  Vec3 normal;  // unit, from the first shape towards the second
  float depth;  // penetration; negative while the surfaces are still apart
};

struct Manifold {
  static constexpr int kMaxPoints = 8;
  std::array<ContactPoint, kMaxPoints> points;
  int count = 0;

  void Add(const ContactPoint& p);
  // The point of greatest depth; count must be positive.
  const ContactPoint& Deepest() const;
  // At most four of the points that span the contact: a face resting on a face holds as well
  // on its corners as on eight clipped points, for half the solver's work.
  Manifold Spanning() const;
};

// Contact points of the two shapes where they are closer than `margin`; false when none.
bool Collide(const WorldShape& a, const WorldShape& b, float margin, Manifold& out);
// True when the shapes interpenetrate. Shapes whose boxes are apart are answered without the
// exact test: whatever interpenetrates has meeting boxes.
bool Overlap(const WorldShape& a, const WorldShape& b);

struct RayHit {
  float distance;
  Vec3 normal;
};
// Where a ray (unit direction) first enters the shape within maxDistance. A ray that starts
// inside the shape does not hit it, so a body's own colliders never block rays cast from it.
std::optional<RayHit> Raycast(const WorldShape& shape, const Vec3& origin, const Vec3& direction,
                              float maxDistance);

// Parameters (s on p0-p1, t on q0-q1, both in [0, 1]) of the closest points of two segments.
void ClosestOnSegments(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1, float& s,
                       float& t);

}  // namespace engine::physics
