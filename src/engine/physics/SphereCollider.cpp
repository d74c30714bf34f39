/*
 * Builds a sphere's world shape from a pose, as a rounded shape with a centre and radius.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/Fields.h"

namespace engine {

physics::WorldShape SphereCollider::ShapeAt(const physics::Pose& pose) const {
  physics::WorldShape s;
  s.kind = physics::ShapeKind::Rounded;
  // Scaling comes before rotation because the offset is in local axes.
  s.center = pose.position + pose.rotation * Vec3::Scale(pose.scale, Center());
  s.rotation = pose.rotation;
  s.radius = std::fabs(radius_) * physics::MaxAbs(pose.scale);
  return s;
}

void SphereCollider::VisitFields(FieldVisitor& v) {
  Collider::VisitFields(v);
  v.Field("radius", radius_);
}

}  // namespace engine
