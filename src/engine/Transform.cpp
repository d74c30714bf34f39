#include "engine/Transform.h"

#include "engine/GameObject.h"

namespace engine {

Transform* Transform::Parent() const {
  GameObject* p = owner_.Parent();
  return p ? &p->transform() : nullptr;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return Position() + Rotation() * Vec3::Scale(LossyScale(), local);
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  Vec3 p = Rotation().Inverse() * (world - Position());
  Vec3 s = LossyScale();
  auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 1.0f : v; };
  return {p.x / safe(s.x), p.y / safe(s.y), p.z / safe(s.z)};
}

Vec3 Transform::Position() const {
  const Transform* parent = Parent();
  return parent ? parent->TransformPoint(local_position_) : local_position_;
}

void Transform::SetPosition(const Vec3& world) {
  const Transform* parent = Parent();
  local_position_ = parent ? parent->InverseTransformPoint(world) : world;
}

Quat Transform::Rotation() const {
  const Transform* parent = Parent();
  return parent ? (parent->Rotation() * local_rotation_).Normalized() : local_rotation_;
}

void Transform::SetRotation(const Quat& world) {
  const Transform* parent = Parent();
  local_rotation_ = (parent ? parent->Rotation().Inverse() * world : world).Normalized();
}

Vec3 Transform::LossyScale() const {
  const Transform* parent = Parent();
  return parent ? Vec3::Scale(parent->LossyScale(), local_scale_) : local_scale_;
}

}  // namespace engine
