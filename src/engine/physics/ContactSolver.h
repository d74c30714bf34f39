// Sequential impulses on contact points: no restitution, Coulomb friction, and a position bias
// that pushes penetrating shapes apart over a few steps instead of at once.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace engine::physics {

// A body as the solver sees it. Static colliders use no body at all.
struct SolverBody {
  Vec3 velocity;
  Vec3 angularVelocity;  // radians per second, world axes
  Vec3 centerOfMass;     // world
  Quat rotation;
  float inverseMass = 0;
  Vec3 linearFactor{1, 1, 1};  // 0 on world axes whose position is frozen
  Vec3 inverseInertia;         // body axes, 0 about frozen rotation axes

  Vec3 ApplyInverseInertia(const Vec3& v) const {
    Vec3 local = rotation.Inverse() * v;
    return rotation * Vec3::Scale(inverseInertia, local);
  }
  Vec3 VelocityAt(const Vec3& offset) const { return velocity + Cross(angularVelocity, offset); }
};

// One direction of a contact (its normal or a friction tangent), with what an impulse along it
// does to each body worked out once per step.
struct SolverRow {
  Vec3 direction;
  Vec3 armA, armB;          // contact offset from each centre of mass, crossed with direction
  Vec3 linearA, linearB;    // velocity change per unit impulse
  Vec3 angularA, angularB;  // angular velocity change per unit impulse
  float mass = 0;           // effective mass along direction
  float impulse = 0;        // accumulated this step
};

struct SolverContact {
  static constexpr std::uint32_t kStatic = UINT32_MAX;
  std::uint32_t a = kStatic;  // index into the body list, or kStatic
  std::uint32_t b = kStatic;
  Vec3 point;
  Vec3 normal;  // from a to b
  float depth = 0;
  float friction = 0.5f;

  // Filled by the solver.
  SolverRow normalRow, tangentRow1, tangentRow2;
  float bias = 0;
  float normalImpulse() const { return normalRow.impulse; }
};

struct SolverSettings {
  int iterations = 8;
  float slop = 0.005f;           // penetration left alone, so resting contacts persist
  float correction = 0.2f;       // fraction of the penetration removed per step
  float maxCorrectionSpeed = 3;  // cap on the push-out speed, so deep overlaps do not explode
};

// Changes the bodies' velocities so that no contact keeps closing.
void SolveContacts(std::vector<SolverBody>& bodies, std::vector<SolverContact>& contacts, float dt,
                   const SolverSettings& settings);

}  // namespace engine::physics
