// Position, rotation and scale of a scene object relative to its parent; world values derived.
#pragma once

#include "engine/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  const Vec3& LocalPosition() const { return local_position_; }
  void SetLocalPosition(const Vec3& p) { local_position_ = p; }
  const Quat& LocalRotation() const { return local_rotation_; }
  void SetLocalRotation(const Quat& q) { local_rotation_ = q.Normalized(); }
  Vec3 LocalEulerAngles() const { return local_rotation_.ToEuler(); }
  void SetLocalEulerAngles(const Vec3& degrees) { local_rotation_ = Quat::Euler(degrees); }
  const Vec3& LocalScale() const { return local_scale_; }
  void SetLocalScale(const Vec3& s) { local_scale_ = s; }

  Vec3 Position() const;
  void SetPosition(const Vec3& world);
  Quat Rotation() const;
  void SetRotation(const Quat& world);
  Vec3 EulerAngles() const { return Rotation().ToEuler(); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(Quat::Euler(degrees)); }
  Vec3 LossyScale() const;

  Vec3 Forward() const { return Rotation() * Vec3{0, 0, 1}; }
  Vec3 Right() const { return Rotation() * Vec3{1, 0, 0}; }
  Vec3 Up() const { return Rotation() * Vec3{0, 1, 0}; }

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  void Translate(const Vec3& worldOffset) { SetPosition(Position() + worldOffset); }

  Transform* Parent() const;
  GameObject& gameObject() const { return owner_; }

 private:
  GameObject& owner_;
  Vec3 local_position_;
  Quat local_rotation_;
  Vec3 local_scale_{1, 1, 1};
};

}  // namespace engine
