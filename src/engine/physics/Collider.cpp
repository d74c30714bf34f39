/*
 * Caches a collider's world shape and bounds, and enters it in the physics world while it is
 * enabled. Reshape raises a stamp when the shape really differs, and Bounds recomputes its box
 * only when that stamp has moved on. ShapeChanged drops the cached shape and wakes the collider's
 * slot.
 */
#include "engine/physics/Collider.h"

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Rigidbody* Collider::AttachedRigidbody() const {
  for (const GameObject* o = &gameObject(); o; o = o->Parent())
    for (const auto& c : o->Components())
      if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->IsActiveAndEnabled())
        return body;
  return nullptr;
}

const physics::WorldShape& Collider::Reshape(std::uint64_t version) const {
  const physics::WorldShape shape = ShapeAt(physics::WorldPoseOf(gameObject()));
  // A rebuilt shape equal to the old one keeps its stamp, so bounds taken from it stay valid.
  if (!shape_known_ || !(shape == shape_)) ++shape_stamp_;
  shape_ = shape;
  shape_pose_version_ = version;
  shape_known_ = true;
  return shape_;
}

const physics::Aabb& Collider::Bounds() const {
  // Called for its effect: it may rebuild shape_ and raise the stamp compared below.
  Shape();
  if (bounds_stamp_ != shape_stamp_) {
    bounds_ = physics::BoundsOf(shape_);
    bounds_stamp_ = shape_stamp_;
  }
  return bounds_;
}

void Collider::ShapeChanged() {
  shape_known_ = false;
  if (world_) world_->Wake(slot_);
}

void Collider::WorldPoseStale() {
  if (world_) world_->Wake(slot_);
}

void Collider::VisitFields(FieldVisitor& v) {
  ShapeChanged();  // a writer may change any field
  v.Field("isTrigger", is_trigger_);
  v.Field("center", center_);
}

void Collider::OnEnable() {
  PhysicsWorld::Instance().Add(*this);
  gameObject().transform().AddListener(*this);
}

void Collider::OnDisable() {
  gameObject().transform().RemoveListener(*this);
  if (world_) world_->Remove(*this);
}

}  // namespace engine
