// Position, rotation and scale of a scene object relative to its parent; world values derived
// and cached until this transform or one above it changes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/Matrix.h"

namespace engine {

class GameObject;

// Told when a transform's world pose, derived before, goes stale: it or one above it changed.
class TransformListener {
 public:
  virtual void WorldPoseStale() = 0;

 protected:
  ~TransformListener() = default;
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  const Vec3& LocalPosition() const { return local_position_; }
  // Setting the value a transform already has changes nothing below it.
  void SetLocalPosition(const Vec3& p) {
    if (p == local_position_) return;
    local_position_ = p;
    Invalidate();
  }
  const Quat& LocalRotation() const { return local_rotation_; }
  void SetLocalRotation(const Quat& q) {
    const Quat normalized = q.Normalized();
    if (normalized == local_rotation_) return;
    local_rotation_ = normalized;
    Invalidate();
  }
  Vec3 LocalEulerAngles() const { return local_rotation_.ToEuler(); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Quat::Euler(degrees)); }
  const Vec3& LocalScale() const { return local_scale_; }
  void SetLocalScale(const Vec3& s) {
    if (s == local_scale_) return;
    local_scale_ = s;
    Invalidate();
  }

  Vec3 Position() const { return World().position; }
  void SetPosition(const Vec3& world);
  Quat Rotation() const { return World().rotation; }
  void SetRotation(const Quat& world);
  Vec3 EulerAngles() const { return Rotation().ToEuler(); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(Quat::Euler(degrees)); }
  Vec3 LossyScale() const { return World().lossyScale; }
  // Changes whenever the world pose is derived anew, so callers may keep what they computed
  // from it until then.
  std::uint64_t WorldVersion() const { return World(), version_; }

  Vec3 Forward() const { return Rotation() * Vec3{0, 0, 1}; }
  Vec3 Right() const { return Rotation() * Vec3{1, 0, 0}; }
  Vec3 Up() const { return Rotation() * Vec3{0, 1, 0}; }

  Vec3 TransformPoint(const Vec3& local) const;
  // This transform's space to world space, with every level's rotation and scale.
  Mat4 LocalToWorldMatrix() const {
    const WorldPose& w = World();
    return Mat4::FromAxes(w.axes[0], w.axes[1], w.axes[2], w.position);
  }
  Vec3 InverseTransformPoint(const Vec3& world) const;
  void Translate(const Vec3& worldOffset) { SetPosition(Position() + worldOffset); }

  Transform* Parent() const;
  GameObject& gameObject() const { return owner_; }

  // The parent changed: the world values are derived anew.
  void Invalidate();

  // A listener must be removed before it goes away.
  void AddListener(TransformListener& listener) { listeners_.push_back(&listener); }
  void RemoveListener(TransformListener& listener);

 private:
  // World pose: a point p of this transform's space is at position + axes[0] p.x + axes[1] p.y +
  // axes[2] p.z (the axes carry rotation and scale of every level).
  struct WorldPose {
    Vec3 position;
    Quat rotation;
    Vec3 axes[3];
    Vec3 lossyScale;
  };
  const WorldPose& World() const { return dirty_ ? Derive() : world_; }
  const WorldPose& Derive() const;

  GameObject& owner_;
  // Invariant: a clean transform has clean ancestors, so a dirty one has dirty descendants.
  mutable bool dirty_ = true;
  mutable WorldPose world_;
  mutable std::uint64_t version_ = 0;
  Vec3 local_position_;
  Quat local_rotation_;
  Vec3 local_scale_{1, 1, 1};
  std::vector<TransformListener*> listeners_;
};

}  // namespace engine
