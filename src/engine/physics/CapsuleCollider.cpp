/*
 * Builds a world capsule as a segment with a radius, from the settings and a pose.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/Fields.h"

namespace engine {

physics::WorldShape CapsuleCollider::ShapeAt(const physics::Pose& pose) const {
  // Unknown numbers from data count as the default axis.
  int axis = static_cast<int>(direction_);
  if (axis < 0 || axis > 2) axis = 1;
  Vec3 scale = physics::Abs(pose.scale);
  float along = physics::Component(scale, axis);
  // The remainder wraps round to the other two axes: for Z (2) they are 0 and 1.
  float across = std::max(physics::Component(scale, (axis + 1) % 3),
                          physics::Component(scale, (axis + 2) % 3));
  physics::WorldShape s;
  s.kind = physics::ShapeKind::Rounded;
  s.center = pose.position + pose.rotation * Vec3::Scale(pose.scale, Center());
  s.rotation = pose.rotation;
  s.radius = std::fabs(radius_) * across;
  // The ends take one radius each: height 2 and radius 0.5 leave 0.5. A height under the diameter
  // gives 0, a sphere.
  s.halfLength = std::max(std::fabs(height_) * along * 0.5f - s.radius, 0.0f);
  s.localAxis = physics::UnitAxis(axis);
  return s;
}

void CapsuleCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Field("radius", radius_);
  v.Field("height", height_);
  v.Field("direction", direction_);
}

}  // namespace engine
