/*
 * Collects the pushes and settings given to a body so that a physics step can act on them later.
 * Forces and torques don't touch the velocities here: they add up in separate accumulators, with
 * the time step and mass applied according to the mode. Registration with the physics world
 * follows enable and disable.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// AddForce divides by the mass, so zero and negative values are raised to this.
constexpr float kMinimumMass = 1e-4f;
}

void Rigidbody::SetMass(float mass) {
  mass_ = mass < kMinimumMass ? kMinimumMass : mass;
}

void Rigidbody::SetKinematic(bool kinematic) {
  // Setting the same value again must not stop a moving dynamic body.
  if (kinematic == is_kinematic_) return;
  is_kinematic_ = kinematic;
  if (!kinematic) velocity_ = angular_velocity_ = Vec3{};
}

Vec3 Rigidbody::Position() const {
  return gameObject().transform().Position();
}
Quat Rigidbody::Rotation() const {
  return gameObject().transform().Rotation();
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  const float step = static_cast<float>(runtime().time().FixedDeltaTime());
  switch (mode) {
    case ForceMode::Force:
      // With a fixed step of 0.02, force 10 on mass 2 adds 0.1 to the velocity.
      velocity_change_ += force * (step / mass_);
      break;
    case ForceMode::Acceleration:
      velocity_change_ += force * step;
      break;
    case ForceMode::Impulse:
      velocity_change_ += force / mass_;
      break;
    case ForceMode::VelocityChange:
      velocity_change_ += force;
      break;
  }
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  const float step = static_cast<float>(runtime().time().FixedDeltaTime());
  switch (mode) {
    case ForceMode::Force:
      angular_impulse_ += torque * step;
      break;
    case ForceMode::Acceleration:
      // Skips angular_impulse_, so inertia plays no part in this mode.
      angular_velocity_change_ += torque * step;
      break;
    case ForceMode::Impulse:
      angular_impulse_ += torque;
      break;
    case ForceMode::VelocityChange:
      angular_velocity_change_ += torque;
      break;
  }
}

void Rigidbody::VisitFields(FieldVisitor& v) {
  v.Field("mass", mass_);
  v.Field("drag", drag_);
  v.Field("angularDrag", angular_drag_);
  v.Field("useGravity", use_gravity_);
  v.Field("isKinematic", is_kinematic_);
  v.Field("constraints", constraints_);
  // Reading writes the members directly, so the setters run again to apply their limits: a loaded
  // mass of 0 becomes 1e-4.
  if (v.Reading()) {
    SetMass(mass_);
    SetDrag(drag_);
    SetAngularDrag(angular_drag_);
  }
}

void Rigidbody::OnEnable() {
  PhysicsWorld::Instance().Add(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->Remove(*this);
}

}  // namespace engine
