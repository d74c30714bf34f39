// How components hear about contacts: a component that also derives from PhysicsListener gets
// these calls for the colliders on its own object and, when its object carries the Rigidbody,
// for every collider that body moves (a rider's body on the root, its colliders on children).
// Calls come at the end of a physics step, only to components that are active and enabled.
#pragma once

#include "engine/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// A solid contact as one side of it sees it.
struct Collision {
  Collider& collider;     // the other collider
  Rigidbody* rigidbody;   // the body that moves the other collider; null when it is static
  Vec3 point;             // world contact point
  Vec3 normal;            // unit, from the other collider towards this side
  Vec3 relativeVelocity;  // this side's velocity minus the other's
};

class PhysicsListener {
 public:
  virtual ~PhysicsListener() = default;
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
};

}  // namespace engine
