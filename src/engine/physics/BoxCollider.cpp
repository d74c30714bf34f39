/*
 * Builds the oriented world box from the collider's settings and a pose.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/Fields.h"

namespace engine {

physics::WorldShape BoxCollider::ShapeAt(const physics::Pose& pose) const {
  physics::WorldShape s;
  s.kind = physics::ShapeKind::Box;
  s.center = pose.position + pose.rotation * Vec3::Scale(pose.scale, Center());
  s.rotation = pose.rotation;
  // Abs keeps a mirrored object's box positive: size 2 at scale -3 gives 3.
  s.halfExtents = physics::Abs(Vec3::Scale(pose.scale, size_)) * 0.5f;
  return s;
}

void BoxCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Field("size", size_);
}

}  // namespace engine
