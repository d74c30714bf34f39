#include "engine/Transform.h"

#include "engine/GameObject.h"

namespace engine {

Transform* Transform::Parent() const {
  GameObject* p = owner_.Parent();
  return p ? &p->transform() : nullptr;
}

// Each level applies scale, then rotation, then translation, as the full matrix product does:
// an offset under a stretched, turned parent is stretched along the parent's axes, not its own.
Vec3 Transform::TransformPoint(const Vec3& local) const {
  Vec3 inParent = local_position_ + local_rotation_ * Vec3::Scale(local_scale_, local);
  const Transform* parent = Parent();
  return parent ? parent->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  const Transform* parent = Parent();
  Vec3 inParent = parent ? parent->InverseTransformPoint(world) : world;
  Vec3 p = local_rotation_.Inverse() * (inParent - local_position_);
  auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 1.0f : v; };
  return {p.x / safe(local_scale_.x), p.y / safe(local_scale_.y), p.z / safe(local_scale_.z)};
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
