/*
 * Derives world poses on demand from local values and converts between world and local space. A
 * change marks the transform and its descendants dirty; the next read of a world value climbs
 * through World and Derive to the nearest clean ancestor and caches the results on the way back.
 * World setters convert to the parent's space and go through the local setters, which do the
 * invalidating.
 */
#include "engine/Transform.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace engine {

Transform* Transform::Parent() const {
  GameObject* p = owner_.Parent();
  return p ? &p->transform() : nullptr;
}

void Transform::Invalidate() {
  // If this one is dirty, so are its descendants, and the listeners have been told already.
  if (dirty_) return;
  dirty_ = true;
  for (TransformListener* listener : listeners_) listener->WorldPoseStale();
  for (const auto& child : owner_.Children()) child->transform().Invalidate();
}

void Transform::RemoveListener(TransformListener& listener) {
  if (auto at = std::find(listeners_.begin(), listeners_.end(), &listener); at != listeners_.end())
    listeners_.erase(at);
}

namespace {

// The columns of the rotation's matrix, each stretched by the scale along that axis.
void ScaledAxes(const Quat& q, const Vec3& scale, Vec3 (&axes)[3]) {
  // The formula expects a unit quaternion. A quarter turn about Z has z = w = 0.707, so zz = wz =
  // 0.5 and axes[0] is (0, 1, 0) times scale.x.
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  axes[0] = Vec3{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)} * scale.x;
  axes[1] = Vec3{2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)} * scale.y;
  axes[2] = Vec3{2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)} * scale.z;
}

}  // namespace

// Each level applies scale, then rotation, then translation, as the full matrix product does:
// an offset under a stretched, turned parent is stretched along the parent's axes, not its own.
const Transform::WorldPose& Transform::Derive() const {
  Vec3 local[3];
  ScaledAxes(local_rotation_, local_scale_, local);
  if (const Transform* parent = Parent()) {
    const WorldPose& up = parent->World();
    auto apply = [&up](const Vec3& v) {
      return up.axes[0] * v.x + up.axes[1] * v.y + up.axes[2] * v.z;
    };
    world_.position = up.position + apply(local_position_);
    // Normalizing keeps rounding errors from growing down a deep hierarchy.
    world_.rotation = (up.rotation * local_rotation_).Normalized();
    // A plain product per component that ignores rotation, so under a turned, unevenly scaled
    // parent it can differ from the lengths of the axes.
    world_.lossyScale = Vec3::Scale(up.lossyScale, local_scale_);
    for (int i = 0; i < 3; ++i) world_.axes[i] = apply(local[i]);
  } else {
    world_.position = local_position_;
    world_.rotation = local_rotation_;
    world_.lossyScale = local_scale_;
    for (int i = 0; i < 3; ++i) world_.axes[i] = local[i];
  }
  dirty_ = false;
  // Counts derivations, not changes: several changes between two reads raise it once.
  ++version_;
  return world_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  const WorldPose& w = World();
  return w.position + w.axes[0] * local.x + w.axes[1] * local.y + w.axes[2] * local.z;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  const Transform* parent = Parent();
  // The recursion undoes the levels from the root down, each in the order translation, rotation,
  // scale. With a root at x = 10 scaled by 2, world x = 14 gives (14 - 10) / 2 = 2.
  Vec3 inParent = parent ? parent->InverseTransformPoint(world) : world;
  Vec3 p = local_rotation_.Inverse() * (inParent - local_position_);
  // An axis with a scale near zero cannot be undone; dividing by 1 keeps the result finite.
  auto safe = [](float v) { return std::fabs(v) < 1e-12f ? 1.0f : v; };
  return {p.x / safe(local_scale_.x), p.y / safe(local_scale_.y), p.z / safe(local_scale_.z)};
}

void Transform::SetPosition(const Vec3& world) {
  const Transform* parent = Parent();
  SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(const Quat& world) {
  const Transform* parent = Parent();
  // World rotation is parent * local, so the parent's inverse goes on the left.
  SetLocalRotation(parent ? parent->Rotation().Inverse() * world : world);
}

}  // namespace engine
