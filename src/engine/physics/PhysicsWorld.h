// The physics of one runtime, reached with PhysicsWorld::Instance(). Colliders and bodies join
// it while they are enabled; once made, it hooks Step into the runtime's physics phase, which
// runs it once per fixed step after every component's FixedUpdate.
//
// A step: carry out physics moves (kinematic bodies sweep), find the pairs that meet, push
// dynamic bodies out of solids and move them under gravity, then report trigger enter and exit
// and collision enter to the listeners (see PhysicsListener.h).
//
// A pair is only considered when a Rigidbody moves at least one of its colliders: static
// colliders never meet each other. A collider that is disabled, deactivated or destroyed while it
// overlaps a trigger leaves without an exit event, on either side; enabled again, it enters anew.
// Disabling only the Rigidbody leaves its colliders static: their trigger pairs with other
// static colliders end with an exit at the next step.
//
// Static colliders that stay still sit in a grid that is rebuilt only when that set changes; a
// static collider that moves (an obstacle animated by a tween) is noticed by comparing its shape
// with the last step's and is then checked with the bodies' colliders every step until it has
// rested for a while; a resting one is looked at again only when its transform or its shape
// changes. A ray runs the exact test only on colliders whose box it enters: the resting
// statics in the grid cells round it, and the others from a list. The steady state allocates
// nothing: lists grow only when a step needs more room than any step before it.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/Connection.h"
#include "engine/Instance.h"
#include "engine/physics/ContactSolver.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Narrowphase.h"
#include "engine/physics/StaticGrid.h"

namespace engine {

class Collider;
class GameObject;
class PhysicsListener;
class Rigidbody;
class Runtime;

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point;
  Vec3 normal;  // of the surface hit, facing the ray
  float distance = 0;
};

enum class TriggerQuery { Ignore, Hit };

// Counters of the last step, for tests and tuning.
struct PhysicsStats {
  std::int64_t steps = 0;
  int pairTests = 0;  // collider pairs whose bounds the broadphase compared
  int contacts = 0;   // contact points handed to the solver
};

class PhysicsWorld : public SingleInstance<PhysicsWorld> {
 public:
  PhysicsWorld() = default;  // made by Instance()
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // One fixed step of dt seconds; the runtime's physics hook calls it.
  void Step(float dt);

  // The nearest collider a ray meets within maxDistance. Rays ignore colliders they start inside,
  // and triggers unless asked.
  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                    TriggerQuery triggers = TriggerQuery::Ignore) const;

  const Vec3& Gravity() const { return gravity_; }
  void SetGravity(const Vec3& gravity) { gravity_ = gravity; }
  const PhysicsStats& Stats() const { return stats_; }

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class SingleInstance<PhysicsWorld>;

  static constexpr std::uint32_t kNone = UINT32_MAX;

  struct ColliderSlot {
    Collider* collider = nullptr;
    std::uint32_t generation = 0;  // changes when the slot is freed, so old events are dropped
    std::uint32_t body = kNone;
    physics::WorldShape shape;
    physics::WorldShape sweepFrom;  // where a physics move started, when swept
    bool swept = false;
    physics::Aabb bounds;
    std::uint64_t shapeStamp = 0;  // the collider's stamp when `shape` was taken
    bool boundsStale = true;       // `shape` changed since `bounds` were taken
    bool known = false;            // has a shape from an earlier step to compare with
    bool resting = false;          // static, still, and in the grid
    bool woken = false;            // resting, and listed in woken_
    int stillSteps = 0;
    std::uint32_t stamp = 0;                        // last grid query that met it
    mutable std::uint32_t rayStamp = 0;             // last ray that considered it
    mutable std::optional<physics::RayHit> rayHit;  // what that ray found
  };
  struct BodySlot {
    Rigidbody* body = nullptr;
    physics::Pose pose;
    bool moved = false;  // a physics move this step
    bool dynamic = false;
    Vec3 localCenterOfMass;
    Vec3 unitInertia{1.0f / 6, 1.0f / 6, 1.0f / 6};  // per unit mass, body axes
  };
  struct PairState {
    std::uint64_t key;
    bool atEnd = false;   // meeting once the step's moves are done
    bool during = false;  // met at all this step: at the end or somewhere along a sweep
    Vec3 point;
    Vec3 normal;                     // from the first collider to the second
    Vec3 relativeVelocity;           // the first's minus the second's, before contacts act
    std::uint32_t firstContact = 0;  // its points in the solver's list
    std::uint32_t contactCount = 0;
  };
  enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter };
  struct PendingEvent {
    EventKind kind;
    std::uint32_t a, generationA, b, generationB;
    Vec3 point, normal, relativeVelocity;
  };

  void OnInstanceCreated();  // hooks the step into the runtime
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);

  void Wake(std::uint32_t slot);
  void ResolveBodies();
  void ReadBodies();
  void ReadColliders();
  void ApplyMoves(float dt);
  void RefreshMovedShapes();
  void UpdateMassProperties();
  void RebuildGrid();
  void FindPairs();
  int SpreadAxis() const;
  void TestPair(std::uint32_t i, std::uint32_t j);
  void Narrow(std::uint32_t a, std::uint32_t b);
  void AddContacts(std::uint32_t a, std::uint32_t b, const physics::Manifold& m, PairState& state);
  bool SweepMeets(std::uint32_t a, std::uint32_t b, bool solid, PairState& state) const;
  void CollectEvents();
  void AddEvent(EventKind kind, std::uint64_t key, const PairState& state);
  void Integrate(float dt);
  void PrepareSolverBodies(float dt);
  void MoveDynamicBodies(float dt);
  void MarkImpacts();
  void DeliverEvents();
  void Notify(Collider& collider, Collider& other, const PendingEvent& event, bool firstSide);
  void PurgePairs(std::uint32_t slot);

  bool HasBody(std::uint32_t slot) const { return slots_[slot].body != kNone; }
  bool IsDynamic(std::uint32_t slot) const {
    return HasBody(slot) && bodies_[slots_[slot].body].dynamic;
  }
  Vec3 VelocityOf(std::uint32_t slot) const;

  Runtime* runtime_ = nullptr;
  Connection hook_;
  Vec3 gravity_{0, -9.81f, 0};
  PhysicsStats stats_;

  std::vector<ColliderSlot> slots_;
  std::vector<std::uint32_t> free_slots_;
  std::vector<BodySlot> bodies_;
  std::vector<std::uint32_t> free_bodies_;
  std::vector<std::uint32_t> body_order_;  // parents before children
  bool topology_dirty_ = false;
  bool mass_dirty_ = false;
  bool grid_dirty_ = false;
  bool any_moved_ = false;

  physics::StaticGrid grid_;
  std::uint32_t query_stamp_ = 0;
  std::vector<std::uint32_t> mobile_;    // colliders outside the grid, this step
  std::vector<std::uint32_t> bodied_;    // colliders a body moves
  std::vector<std::uint32_t> reshaped_;  // statics whose shape changed this step
  // Ascending slots of every collider not in the grid: the last step's, and those added since.
  std::vector<std::uint32_t> loose_;
  std::vector<std::uint32_t> woken_;   // resting colliders moved or reshaped since the last step
  std::vector<std::uint32_t> active_;  // what this step reads: loose_ and woken_, ascending
  mutable std::uint32_t ray_stamp_ = 0;
  std::vector<PairState> current_;
  std::vector<std::uint64_t> previous_;  // keys of pairs meeting at the end of the last step
  std::vector<std::uint64_t> next_previous_;
  std::vector<PendingEvent> events_;
  std::vector<physics::SolverBody> solver_bodies_;
  std::vector<physics::SolverContact> contacts_;
  physics::SolverSettings solver_settings_;
};

}  // namespace engine
