// Base of the collider components: a shape on a scene object, placed by the object's world
// transform (position, rotation and scale). A collider moves with the first enabled Rigidbody on
// its object or its parents; without one it is static. A trigger only reports who enters and
// leaves it; a solid collider also pushes dynamic bodies away.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/physics/Geometry.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component, private TransformListener {
 public:
  bool IsTrigger() const { return is_trigger_; }
  void SetTrigger(bool trigger) { is_trigger_ = trigger; }
  // Offset of the shape from the object's origin, in the object's own axes and scale.
  const Vec3& Center() const { return center_; }
  void SetCenter(const Vec3& center) {
    center_ = center;
    ShapeChanged();
  }

  // Null for a static collider.
  Rigidbody* AttachedRigidbody() const;
  // The shape where the object is now; kept until the object moves or the shape changes.
  const physics::WorldShape& Shape() const {
    const std::uint64_t version = gameObject().transform().WorldVersion();
    return shape_known_ && version == shape_pose_version_ ? shape_ : Reshape(version);
  }
  // The box round Shape(), kept as long as the shape.
  const physics::Aabb& Bounds() const;
  // The shape for a given world pose of the object.
  virtual physics::WorldShape ShapeAt(const physics::Pose& pose) const = 0;

  void VisitFields(FieldVisitor& v) override;

 protected:
  Collider() = default;
  // Subclasses call this when a field that shapes the collider changes.
  void ShapeChanged();
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;

  const physics::WorldShape& Reshape(std::uint64_t version) const;
  void WorldPoseStale() override;  // the world looks at a resting collider again

  bool is_trigger_ = false;
  Vec3 center_;
  PhysicsWorld* world_ = nullptr;  // set while registered
  std::uint32_t slot_ = 0;
  mutable bool shape_known_ = false;
  mutable std::uint64_t shape_pose_version_ = 0;
  mutable physics::WorldShape shape_;
  mutable std::uint64_t shape_stamp_ = 0;  // changes whenever shape_ does; the world compares it
  mutable std::uint64_t bounds_stamp_ = UINT64_MAX;  // shape_stamp_ when bounds_ were taken
  mutable physics::Aabb bounds_;
};

}  // namespace engine
