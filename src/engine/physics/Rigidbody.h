// A body moved by the physics world. Dynamic bodies fall under gravity, feel drag and are pushed
// by contacts; kinematic bodies go exactly where MovePosition/MoveRotation send them, pushing
// dynamic bodies aside, and report every trigger they pass on the way.
//
// Constraints freeze position along world axes and rotation about the body's own axes. They
// apply to dynamic bodies only; kinematic bodies ignore them.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/Component.h"
#include "engine/EnumNames.h"
#include "engine/Math.h"

namespace engine {

class PhysicsWorld;

enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePositionZ = 4,
  FreezeRotationX = 8,
  FreezeRotationY = 16,
  FreezeRotationZ = 32,
  FreezePosition = 7,
  FreezeRotation = 56,
  FreezeAll = 63,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
// True when every flag of `flags` is set in `set`.
constexpr bool HasConstraints(RigidbodyConstraints set, RigidbodyConstraints flags) {
  return (set & flags) == flags;
}

template <>
struct EnumNames<RigidbodyConstraints> {
  using C = RigidbodyConstraints;
  static constexpr std::array<std::pair<std::string_view, C>, 10> members{{
      {"None", C::None},
      {"FreezePositionX", C::FreezePositionX},
      {"FreezePositionY", C::FreezePositionY},
      {"FreezePositionZ", C::FreezePositionZ},
      {"FreezeRotationX", C::FreezeRotationX},
      {"FreezeRotationY", C::FreezeRotationY},
      {"FreezeRotationZ", C::FreezeRotationZ},
      {"FreezePosition", C::FreezePosition},
      {"FreezeRotation", C::FreezeRotation},
      {"FreezeAll", C::FreezeAll},
  }};
};

// How AddForce and AddTorque read their argument: a force (or torque) acting for one physics
// step, an acceleration for one step, an impulse, or a direct change of velocity.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
 public:
  float Mass() const { return mass_; }
  void SetMass(float mass);
  // Linear and angular drag, per second.
  float Drag() const { return drag_; }
  void SetDrag(float drag) { drag_ = drag < 0 ? 0 : drag; }
  float AngularDrag() const { return angular_drag_; }
  void SetAngularDrag(float drag) { angular_drag_ = drag < 0 ? 0 : drag; }
  bool UseGravity() const { return use_gravity_; }
  void SetUseGravity(bool on) { use_gravity_ = on; }
  // Switching to dynamic starts the body from rest.
  bool IsKinematic() const { return is_kinematic_; }
  void SetKinematic(bool kinematic);
  RigidbodyConstraints Constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints) { constraints_ = constraints; }

  // World velocity; for a kinematic body, the speed of its last physics move.
  const Vec3& Velocity() const { return velocity_; }
  void SetVelocity(const Vec3& velocity) { velocity_ = velocity; }
  // Radians per second about world axes.
  const Vec3& AngularVelocity() const { return angular_velocity_; }
  void SetAngularVelocity(const Vec3& velocity) { angular_velocity_ = velocity; }

  Vec3 Position() const;
  Quat Rotation() const;
  // Physics moves, carried out by the next physics step. A kinematic body sweeps from where it
  // is to the target, so it reports the triggers and solids it passes even when they are thinner
  // than the move; a dynamic body is placed at the target and keeps its velocity.
  void MovePosition(const Vec3& position) { move_position_ = position; }
  void MoveRotation(const Quat& rotation) { move_rotation_ = rotation.Normalized(); }

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  // World-axis torque.
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

  void VisitFields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;

  float mass_ = 1;
  float drag_ = 0;
  float angular_drag_ = 0.05f;
  bool use_gravity_ = true;
  bool is_kinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;

  Vec3 velocity_;
  Vec3 angular_velocity_;
  std::optional<Vec3> move_position_;
  std::optional<Quat> move_rotation_;
  // Pushes collected until the next step: velocity changes, and angular impulses that still
  // need the body's inertia.
  Vec3 velocity_change_;
  Vec3 angular_velocity_change_;
  Vec3 angular_impulse_;

  PhysicsWorld* world_ = nullptr;  // set while registered
  std::uint32_t slot_ = 0;
};

}  // namespace engine
