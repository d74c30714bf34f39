/*
 * Advances the rigid-body simulation by one fixed step at a time, and answers ray queries in
 * between. Colliders and bodies live in reusable slots, and indices into those slots are what the
 * passes hand to each other. A step reads poses and shapes, applies requested moves, finds pairs,
 * solves and integrates, then compares touching pairs with the previous step's to produce events.
 * Statics at rest sit in a grid and cost nothing until woken, while everything else is listed as
 * loose and read each step. Step's order matters, since each pass uses what earlier ones left in
 * the slots.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Narrowphase.h"
#include "engine/physics/PhysicsListener.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

using physics::Aabb;
using physics::Manifold;
using physics::WorldShape;

constexpr float kContactOffset = 0.01f;      // solids this close count as touching
constexpr float kSpeculativeMargin = 0.05f;  // contacts found this early keep fast bodies out
constexpr int kSettleSteps = 100;            // a moved static rests again after this many steps
// Bounds the exact tests one swept pair can cost in a step, however far it was moved.
constexpr int kMaxSweepSamples = 64;
constexpr float kMaxAngularSpeed = 50;
constexpr float kFriction = 0.5f;

// The lower slot goes in the top 31 bits, the higher in the next 32 and the trigger flag in bit 0,
// so slots 5 and 2 give the same key in either order. Slot numbers must stay below 2^31 to survive
// the shift by 33. Because the flag is part of the key, a pair that turns from solid to trigger
// counts as a new pair.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b, bool trigger) {
  if (a > b) std::swap(a, b);
  return std::uint64_t(a) << 33 | std::uint64_t(b) << 1 | (trigger ? 1u : 0u);
}
std::uint32_t FirstOf(std::uint64_t key) {
  return static_cast<std::uint32_t>(key >> 33);
}
std::uint32_t SecondOf(std::uint64_t key) {
  return static_cast<std::uint32_t>((key >> 1) & 0xFFFFFFFFu);
}
bool IsTriggerKey(std::uint64_t key) {
  return key & 1u;
}

// Gives 0 for a frozen axis and 1 for a free one, so that scaling a vector by the result removes
// its frozen parts.
Vec3 FreezeFactor(RigidbodyConstraints c, RigidbodyConstraints x, RigidbodyConstraints y,
                  RigidbodyConstraints z) {
  return {HasConstraints(c, x) ? 0.0f : 1.0f, HasConstraints(c, y) ? 0.0f : 1.0f,
          HasConstraints(c, z) ? 0.0f : 1.0f};
}
Vec3 LinearFactor(RigidbodyConstraints c) {
  using C = RigidbodyConstraints;
  return FreezeFactor(c, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
}
Vec3 AngularFactor(RigidbodyConstraints c) {
  using C = RigidbodyConstraints;
  return FreezeFactor(c, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ);
}

// Keeps only the rotation about the body's free axes.
Vec3 ProjectAngular(const Vec3& w, const Quat& rotation, const Vec3& factor) {
  // The factor applies to the body's own axes, so the world-space velocity is turned into the
  // body's frame, masked, and turned back.
  return rotation * Vec3::Scale(factor, rotation.Inverse() * w);
}

// Angular velocity that turns `from` into `to` in dt.
Vec3 AngularVelocityBetween(const Quat& from, const Quat& to, float dt) {
  Quat d = (to * from.Inverse()).Normalized();
  // A quaternion and its negative are the same rotation. The one with w >= 0 turns by at most 180
  // degrees, so the body takes the short way round.
  if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
  float s = std::sqrt(std::max(0.0f, 1 - d.w * d.w));
  // With almost no turn the axis is undefined and the division below would blow up.
  if (s < 1e-6f) return {};
  float angle = 2 * std::acos(std::min(d.w, 1.0f));
  // The vector part has length s, the sine of half the angle, so dividing by s leaves a unit axis.
  // A quarter turn about y in 0.02 s gives 1.571 / 0.02, about 78.5 radians per second.
  return Vec3{d.x, d.y, d.z} * (angle / (s * dt));
}

// Takes one first-order step along the quaternion's derivative, half of w times q, with w in world
// axes on the left. Normalizing keeps the result a rotation but shortens large turns slightly: 1
// radian in a step comes out as 2 * atan(0.5), about 0.93.
Quat Rotated(const Quat& q, const Vec3& w, float dt) {
  Quat spin = Quat{w.x, w.y, w.z, 0} * q;
  float h = 0.5f * dt;
  return Quat{q.x + spin.x * h, q.y + spin.y * h, q.z + spin.z * h, q.w + spin.w * h}.Normalized();
}

// Zero for a root object. Sorting bodies by this puts parents ahead of their children.
int DepthOf(const GameObject& o) {
  int depth = 0;
  for (const GameObject* p = o.Parent(); p; p = p->Parent()) ++depth;
  return depth;
}

template <class Fn>
void NotifyObject(GameObject& object, Fn&& fn) {
  // By index: a listener may add components to the object it is told about.
  for (std::size_t i = 0; i < object.Components().size(); ++i) {
    Component* c = object.Components()[i].get();
    // Checked just before each call, so a component that an earlier listener disabled is passed
    // over.
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* listener = dynamic_cast<PhysicsListener*>(c)) fn(*listener);
  }
}

}  // namespace

PhysicsWorld::~PhysicsWorld() {
  for (ColliderSlot& s : slots_)
    if (s.collider) s.collider->world_ = nullptr;
}

void PhysicsWorld::OnInstanceCreated() {
  runtime_ = &OwnerRuntime();
  hook_ = runtime_->hooks().Add(FrameHooks::Phase::PhysicsStep, [this] {
    Step(static_cast<float>(runtime_->time().FixedDeltaTime()));
  });
}

// ---- registration ----

void PhysicsWorld::Add(Collider& collider) {
  std::uint32_t slot;
  if (free_slots_.empty()) {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  } else {
    slot = free_slots_.back();
    free_slots_.pop_back();
  }
  // The generation outlives the slot's occupant. Resetting it with the rest would let an event
  // queued for the old collider reach the new one.
  std::uint32_t generation = slots_[slot].generation;
  slots_[slot] = ColliderSlot{};
  slots_[slot].generation = generation;
  slots_[slot].collider = &collider;
  collider.world_ = this;
  collider.slot_ = slot;
  // loose_ must stay sorted and free of duplicates, because ReadColliders merges it with
  // set_union. The slot may still be listed from its previous occupant.
  if (auto at = std::lower_bound(loose_.begin(), loose_.end(), slot);
      at == loose_.end() || *at != slot)
    loose_.insert(at, slot);
  topology_dirty_ = true;
}

// The pairs are purged without an exit event, and the next collider in this slot does not inherit
// them. The grid is left as it is: its readers skip entries whose slot is empty or no longer
// resting.
void PhysicsWorld::Remove(Collider& collider) {
  std::uint32_t slot = collider.slot_;
  collider.world_ = nullptr;
  PurgePairs(slot);
  slots_[slot].collider = nullptr;
  slots_[slot].resting = false;
  // Events already queued carry the old number and are dropped by DeliverEvents, even if the slot
  // is taken again at once.
  ++slots_[slot].generation;
  free_slots_.push_back(slot);
  topology_dirty_ = true;
}

void PhysicsWorld::Add(Rigidbody& body) {
  std::uint32_t slot;
  if (free_bodies_.empty()) {
    slot = static_cast<std::uint32_t>(bodies_.size());
    bodies_.emplace_back();
  } else {
    slot = free_bodies_.back();
    free_bodies_.pop_back();
  }
  bodies_[slot] = BodySlot{};
  bodies_[slot].body = &body;
  body.world_ = this;
  body.slot_ = slot;
  topology_dirty_ = true;
}

void PhysicsWorld::Remove(Rigidbody& body) {
  body.world_ = nullptr;
  bodies_[body.slot_].body = nullptr;
  free_bodies_.push_back(body.slot_);
  topology_dirty_ = true;
}

// Asks the next step to read a resting collider again. One that is not resting is in loose_ and
// gets read anyway, and the woken flag keeps a slot from being queued twice.
void PhysicsWorld::Wake(std::uint32_t slot) {
  ColliderSlot& s = slots_[slot];
  if (!s.resting || s.woken) return;
  s.woken = true;
  woken_.push_back(slot);
}

void PhysicsWorld::PurgePairs(std::uint32_t slot) {
  // Erasing keeps the remaining keys in order, which the merge in CollectEvents depends on.
  std::erase_if(previous_, [slot](std::uint64_t key) {
    return FirstOf(key) == slot || SecondOf(key) == slot;
  });
}

// ---- the step ----

void PhysicsWorld::Step(float dt) {
  // Later passes divide by dt, so a step without duration does nothing at all.
  if (dt <= 0) return;
  ++stats_.steps;
  stats_.pairTests = 0;
  if (topology_dirty_) ResolveBodies();
  ReadBodies();
  ReadColliders();
  ApplyMoves(dt);
  // Has to come before the mass and grid updates: the first needs poses and shapes after the
  // moves, the second needs bounds for statics that have just come to rest.
  RefreshMovedShapes();
  if (mass_dirty_) UpdateMassProperties();
  if (grid_dirty_) RebuildGrid();
  FindPairs();
  Integrate(dt);
  MarkImpacts();
  CollectEvents();
  DeliverEvents();
}

// Matches each collider to the body that moves it now, then rebuilds the lists derived from that.
// A collider that changed body is marked unknown, so ReadColliders treats it as new.
void PhysicsWorld::ResolveBodies() {
  for (ColliderSlot& s : slots_) {
    if (!s.collider) continue;
    Rigidbody* body = s.collider->AttachedRigidbody();
    std::uint32_t index = body && body->world_ == this ? body->slot_ : kNone;
    if (index == s.body) continue;
    // Must come before resting is cleared, since Wake ignores a collider that is not resting. A
    // resting slot is not in loose_, so unless it is queued here ReadColliders would not visit it.
    if (s.resting) Wake(static_cast<std::uint32_t>(&s - slots_.data()));
    s.body = index;
    s.known = false;
    s.resting = false;
  }
  bodied_.clear();
  for (std::uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].collider && slots_[i].body != kNone) bodied_.push_back(i);
  body_order_.clear();
  for (std::uint32_t i = 0; i < bodies_.size(); ++i)
    if (bodies_[i].body) body_order_.push_back(i);
  std::stable_sort(
      body_order_.begin(), body_order_.end(), [this](std::uint32_t a, std::uint32_t b) {
        return DepthOf(bodies_[a].body->gameObject()) < DepthOf(bodies_[b].body->gameObject());
      });
  topology_dirty_ = false;
  mass_dirty_ = true;
}

// The poses taken here are from before the requested moves. RefreshMovedShapes reads them again if
// any body has one.
void PhysicsWorld::ReadBodies() {
  any_moved_ = false;
  for (std::uint32_t i : body_order_) {
    BodySlot& b = bodies_[i];
    b.pose = physics::WorldPoseOf(b.body->gameObject());
    b.dynamic = !b.body->is_kinematic_;
    b.moved = b.body->move_position_ || b.body->move_rotation_;
    any_moved_ = any_moved_ || b.moved;
  }
}

// Also lists what later passes visit: the colliders outside the grid, and the statics whose
// shape changed. A resting collider nobody woke is still where it was: nothing to read.
void PhysicsWorld::ReadColliders() {
  mobile_.clear();
  reshaped_.clear();
  std::sort(woken_.begin(), woken_.end());
  woken_.erase(std::unique(woken_.begin(), woken_.end()), woken_.end());
  active_.clear();
  // Both inputs are sorted, so active_ comes out in ascending slot order without repeats, and
  // mobile_ and loose_ inherit that order.
  std::set_union(loose_.begin(), loose_.end(), woken_.begin(), woken_.end(),
                 std::back_inserter(active_));
  for (std::uint32_t i : woken_) slots_[i].woken = false;
  woken_.clear();
  for (std::uint32_t i : active_) {
    ColliderSlot& s = slots_[i];
    if (!s.collider) continue;
    const WorldShape& shape = s.collider->Shape();
    const std::uint64_t stamp = s.collider->shape_stamp_;  // as of the Shape() just taken
    const bool same = s.known && stamp == s.shapeStamp;
    s.swept = s.body != kNone && bodies_[s.body].moved;
    // Keeps the shape from before ApplyMoves, so that SweepMeets can test the path as well as the
    // end.
    if (s.swept) s.sweepFrom = shape;
    if (s.body == kNone) {
      // A new static goes straight into the grid. One that changes leaves it and is handled as
      // mobile until it has been read unchanged 100 times in a row, so a static moved every step
      // does not force a grid rebuild every step.
      if (!s.known) {
        s.resting = true;
        grid_dirty_ = true;
      } else if (!same) {
        s.resting = false;  // its grid entries are skipped from now on
        s.stillSteps = 0;
      } else if (!s.resting && ++s.stillSteps >= kSettleSteps) {
        s.resting = true;
        grid_dirty_ = true;
      }
    }
    s.known = true;
    if (!s.resting) mobile_.push_back(i);
    if (same) continue;
    s.shape = shape;
    s.shapeStamp = stamp;
    s.boundsStale = true;
    // Only statics need listing here, because RefreshMovedShapes visits every collider with a body
    // anyway.
    if (s.body == kNone) reshaped_.push_back(i);
  }
}

void PhysicsWorld::ApplyMoves(float dt) {
  for (std::uint32_t i : body_order_) {
    BodySlot& b = bodies_[i];
    Rigidbody& rb = *b.body;
    if (!b.moved) {
      // A kinematic body's velocity comes only from its moves. Without a move it stands still, and
      // last step's value must not go on pushing things.
      if (!b.dynamic) rb.velocity_ = rb.angular_velocity_ = Vec3{};
      continue;
    }
    // A parent's move may have carried this body along.
    physics::Pose current = physics::WorldPoseOf(rb.gameObject());
    Vec3 target = rb.move_position_.value_or(current.position);
    Quat rotation = rb.move_rotation_.value_or(current.rotation);
    rb.move_position_.reset();
    rb.move_rotation_.reset();
    if (b.dynamic) {
      // On frozen axes the current coordinate is kept. A dynamic body is placed at the target
      // without any change to its velocity.
      Vec3 keep = LinearFactor(rb.constraints_);
      target = Vec3::Scale(keep, target) + Vec3::Scale(Vec3{1, 1, 1} - keep, current.position);
    } else {
      // The solver and the events need to see a kinematic body as moving: 0.1 units in a step of
      // 0.02 s becomes a speed of 5.
      rb.velocity_ = (target - current.position) / dt;
      rb.angular_velocity_ = AngularVelocityBetween(current.rotation, rotation, dt);
    }
    rb.gameObject().transform().SetPosition(target);
    rb.gameObject().transform().SetRotation(rotation);
  }
}

void PhysicsWorld::RefreshMovedShapes() {
  // A move also carries child objects along, so one moved body is enough to make every body's pose
  // and collider shape worth reading again.
  if (any_moved_) {
    for (std::uint32_t i : body_order_)
      bodies_[i].pose = physics::WorldPoseOf(bodies_[i].body->gameObject());
    for (std::uint32_t i : bodied_) {
      ColliderSlot& s = slots_[i];
      s.shape = s.collider->Shape();
      s.shapeStamp = s.collider->shape_stamp_;
    }
  }
  // A static shape keeps its bounds until it changes.
  auto refresh = [this](std::uint32_t i) {
    ColliderSlot& s = slots_[i];
    s.boundsStale = false;
    s.bounds = physics::BoundsOf(s.shape);
    if (s.swept) s.bounds = Aabb::Union(s.bounds, physics::BoundsOf(s.sweepFrom));
    // Widening only the side with a body is enough: shapes closer than the margin then have
    // overlapping boxes, and a pair without any body is not tested. The box also covers the start
    // of a sweep, so things passed on the way are found.
    if (s.body != kNone) s.bounds = s.bounds.Expanded(kSpeculativeMargin);
  };
  for (std::uint32_t i : bodied_) refresh(i);
  for (std::uint32_t i : reshaped_) refresh(i);
}

// Needs the poses and shapes of the same moment, since it expresses each solid collider in its
// body's frame. Triggers add nothing, and a body without solid colliders is treated as a unit
// cube.
void PhysicsWorld::UpdateMassProperties() {
  for (std::uint32_t i : body_order_) {
    BodySlot& b = bodies_[i];
    Quat toBody = b.pose.rotation.Inverse();
    bool any = false;
    Aabb local{};
    for (const ColliderSlot& s : slots_) {
      if (!s.collider || s.body != i || s.collider->IsTrigger()) continue;
      WorldShape shape = s.shape;
      shape.center = toBody * (shape.center - b.pose.position);
      shape.rotation = toBody * shape.rotation;
      Aabb bounds = physics::BoundsOf(shape);
      local = any ? Aabb::Union(local, bounds) : bounds;
      any = true;
    }
    if (!any) local = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    // The solid colliders' bounding box stands in for the body's mass distribution.
    Vec3 size = local.max - local.min;
    // A flat shape still gets some thickness, so no inertia is zero when PrepareSolverBodies
    // divides by it.
    size = {std::max(size.x, 1e-3f), std::max(size.y, 1e-3f), std::max(size.z, 1e-3f)};
    b.localCenterOfMass = (local.min + local.max) * 0.5f;
    // Inertia of a solid box of mass 1, which is divided by 12 below. A unit cube gets (1 + 1) /
    // 12, about 0.167, on each axis. The real mass comes in with PrepareSolverBodies.
    b.unitInertia = Vec3{size.y * size.y + size.z * size.z, size.x * size.x + size.z * size.z,
                         size.x * size.x + size.y * size.y} /
                    12.0f;
  }
  mass_dirty_ = false;
}

void PhysicsWorld::RebuildGrid() {
  grid_.Clear();
  for (std::uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].collider && slots_[i].resting) grid_.Insert(i, slots_[i].bounds);
  grid_.Finish();
  grid_dirty_ = false;
}

// ---- pairs ----

void PhysicsWorld::FindPairs() {
  current_.clear();
  contacts_.clear();
  // loose_ has to keep the ascending slot order that mobile_ still has at this point.
  loose_.assign(mobile_.begin(), mobile_.end());  // mobile_ is about to be sorted

  // Moving colliders against the resting statics around them.
  for (std::uint32_t i : mobile_) {
    // A static that moved lately is mobile too, but two statics do not form a pair.
    if (!HasBody(i)) continue;
    // The stamp makes each resting collider count once per query, even if the grid offers it
    // repeatedly. Zero is kept to mean never seen, so when the counter wraps all stamps are
    // cleared and counting restarts at 1.
    if (++query_stamp_ == 0) {
      for (ColliderSlot& s : slots_) s.stamp = 0;
      query_stamp_ = 1;
    }
    grid_.Query(slots_[i].bounds, [&](std::uint32_t j) {
      ColliderSlot& other = slots_[j];
      if (other.stamp == query_stamp_ || !other.collider || !other.resting) return;
      other.stamp = query_stamp_;
      TestPair(i, j);
    });
  }

  // Moving colliders among themselves: sort and sweep along the axis they are most spread on.
  int axis = SpreadAxis();
  auto lo = [&](std::uint32_t i) { return physics::Component(slots_[i].bounds.min, axis); };
  auto hi = [&](std::uint32_t i) { return physics::Component(slots_[i].bounds.max, axis); };
  std::sort(mobile_.begin(), mobile_.end(),
            [&](std::uint32_t a, std::uint32_t b) { return lo(a) < lo(b); });
  for (std::size_t m = 0; m < mobile_.size(); ++m) {
    std::uint32_t i = mobile_[m];
    // The list is sorted by lower edge, so the first collider that starts beyond i's upper edge
    // ends the search. If i spans 0 to 2, one starting at 1.5 is tested, and one at 2.5 stops the
    // loop.
    for (std::size_t n = m + 1; n < mobile_.size() && lo(mobile_[n]) <= hi(i); ++n)
      if (HasBody(i) || HasBody(mobile_[n])) TestPair(i, mobile_[n]);
  }
  stats_.contacts = static_cast<int>(contacts_.size());
}

// Compares the variance of the box centres, as mean of squares minus square of mean: centres at 0
// and 4 give 8 - 4 = 4. Sweeping along the widest spread leaves fewer overlapping intervals to
// test. An empty list divides by 1 instead of 0.
int PhysicsWorld::SpreadAxis() const {
  Vec3 sum, squares;
  for (std::uint32_t i : mobile_) {
    Vec3 c = (slots_[i].bounds.min + slots_[i].bounds.max) * 0.5f;
    sum += c;
    squares += Vec3::Scale(c, c);
  }
  float n = static_cast<float>(std::max<std::size_t>(mobile_.size(), 1));
  Vec3 variance = squares / n - Vec3::Scale(sum / n, sum / n);
  if (variance.x >= variance.y && variance.x >= variance.z) return 0;
  return variance.y >= variance.z ? 1 : 2;
}

void PhysicsWorld::TestPair(std::uint32_t i, std::uint32_t j) {
  // Colliders of one body move together and must not push or report each other.
  if (slots_[i].body == slots_[j].body && slots_[i].body != kNone) return;
  ++stats_.pairTests;
  if (!slots_[i].bounds.Overlaps(slots_[j].bounds)) return;
  // The lower slot goes first, matching PairKey. The normal and relative velocity are stored from
  // that side, and delivery takes the key's first slot to be the same side.
  Narrow(std::min(i, j), std::max(i, j));
}

// Decides what a pair is at this step: touching at the end, met somewhere on the way, or merely
// near enough for the solver. The velocity is taken here, before the solver changes it, so events
// report the approach speed.
void PhysicsWorld::Narrow(std::uint32_t a, std::uint32_t b) {
  const ColliderSlot& sa = slots_[a];
  const ColliderSlot& sb = slots_[b];
  bool trigger = sa.collider->IsTrigger() || sb.collider->IsTrigger();
  bool swept = sa.swept || sb.swept;
  PairState state;
  state.key = PairKey(a, b, trigger);
  state.relativeVelocity = VelocityOf(a) - VelocityOf(b);
  if (trigger) {
    state.atEnd = physics::Overlap(sa.shape, sb.shape);
  } else {
    bool dynamic = IsDynamic(a) || IsDynamic(b);
    Manifold m;
    // With a dynamic body, contacts are wanted before the surfaces meet. At a gap of 0.03 the
    // solver gets its points, but the depth of -0.03 is below -0.01, so the pair does not count as
    // touching yet.
    if (physics::Collide(sa.shape, sb.shape, dynamic ? kSpeculativeMargin : kContactOffset, m)) {
      if (dynamic) AddContacts(a, b, m, state);
      const physics::ContactPoint& deepest = m.Deepest();
      if (deepest.depth > -kContactOffset) {
        state.atEnd = true;
        state.point = deepest.point;
        state.normal = deepest.normal;
      }
    }
  }
  // The sweep runs only if the end poses do not touch, and it may fill in the point and normal.
  state.during = state.atEnd || (swept && SweepMeets(a, b, !trigger, state));
  // A pair that is only near is kept as well, because MarkImpacts may still turn it into a hit.
  if (state.during || state.contactCount > 0) current_.push_back(state);
}

void PhysicsWorld::AddContacts(std::uint32_t a, std::uint32_t b, const Manifold& all,
                               PairState& state) {
  const Manifold m = all.Spanning();
  // The pair remembers its contacts as a range of indices, since contacts_ may reallocate as it
  // grows. MarkImpacts reads the solver's impulses back through the same range.
  state.firstContact = static_cast<std::uint32_t>(contacts_.size());
  state.contactCount = static_cast<std::uint32_t>(m.count);
  for (int k = 0; k < m.count; ++k) {
    physics::SolverContact c;
    c.a = HasBody(a) ? slots_[a].body : physics::SolverContact::kStatic;
    c.b = HasBody(b) ? slots_[b].body : physics::SolverContact::kStatic;
    c.point = m.points[k].point;
    c.normal = m.points[k].normal;
    c.depth = m.points[k].depth;
    c.friction = kFriction;
    contacts_.push_back(c);
  }
}

// Tests poses along the path of this step's moves, from the start onwards, and stops at the first
// that meets. A shape that was not moved stays where it is.
bool PhysicsWorld::SweepMeets(std::uint32_t a, std::uint32_t b, bool solid,
                              PairState& state) const {
  const ColliderSlot& sa = slots_[a];
  const ColliderSlot& sb = slots_[b];
  const WorldShape& fromA = sa.swept ? sa.sweepFrom : sa.shape;
  const WorldShape& fromB = sb.swept ? sb.sweepFrom : sb.shape;
  auto travel = [](const WorldShape& from, const WorldShape& to) {
    // Adds to the centre's path the arc swept by the shape's farthest point, so that a long shape
    // turning in place is sampled too.
    return Distance(from.center, to.center) +
           Angle(from.rotation, to.rotation) * kDegToRad * physics::BoundingRadius(to);
  };
  float distance = std::max(travel(fromA, sa.shape), travel(fromB, sb.shape));
  // Samples closer than the two shapes are thick cannot step over an overlap.
  float spacing =
      std::max(physics::HalfThickness(sa.shape) + physics::HalfThickness(sb.shape), 1e-3f);
  // Moving 3 units with a combined half thickness of 0.5 takes 6 samples, at t = 0, 1/6 and so on
  // up to 5/6. The end pose is left out because Narrow has already tested it.
  int samples = std::clamp(static_cast<int>(std::ceil(distance / spacing)), 1, kMaxSweepSamples);
  for (int k = 0; k < samples; ++k) {
    float t = static_cast<float>(k) / samples;
    WorldShape shapeA = physics::Interpolate(fromA, sa.shape, t);
    WorldShape shapeB = physics::Interpolate(fromB, sb.shape, t);
    if (!solid) {
      if (physics::Overlap(shapeA, shapeB)) return true;
      continue;
    }
    Manifold m;
    if (physics::Collide(shapeA, shapeB, kContactOffset, m) &&
        m.Deepest().depth > -kContactOffset) {
      state.point = m.Deepest().point;
      state.normal = m.Deepest().normal;
      return true;
    }
  }
  return false;
}

// ---- events ----

Vec3 PhysicsWorld::VelocityOf(std::uint32_t slot) const {
  // Linear velocity only: spin does not enter the relative velocity that events report.
  return HasBody(slot) ? bodies_[slots_[slot].body].body->velocity_ : Vec3{};
}

void PhysicsWorld::AddEvent(EventKind kind, std::uint64_t key, const PairState& state) {
  std::uint32_t a = FirstOf(key), b = SecondOf(key);
  events_.push_back({kind, a, slots_[a].generation, b, slots_[b].generation, state.point,
                     state.normal, state.relativeVelocity});
}

void PhysicsWorld::MarkImpacts() {
  // A contact still apart at the step's start that the solver had to stop is the moment of
  // impact: reported now, with the speed it came in at.
  for (PairState& state : current_) {
    if (state.atEnd || state.contactCount == 0) continue;
    const physics::SolverContact* strongest = nullptr;
    for (std::uint32_t k = 0; k < state.contactCount; ++k) {
      const physics::SolverContact& c = contacts_[state.firstContact + k];
      // Only a contact that really pushed counts. A pair that was near but drifted past has no
      // positive impulse and stays unreported.
      if (c.normalImpulse() > 0 && (!strongest || c.normalImpulse() > strongest->normalImpulse()))
        strongest = &c;
    }
    if (!strongest) continue;
    // Setting atEnd also makes CollectEvents remember the pair, so that it is not entered again
    // while the contact lasts.
    state.atEnd = state.during = true;
    state.point = strongest->point;
    state.normal = strongest->normal;
  }
}

// Walks this step's pairs and the previous ones together, both sorted by key. With trigger pairs A
// and C before and B and C now, in that order, A gets an exit, B an enter and C nothing. Solid
// pairs end silently.
void PhysicsWorld::CollectEvents() {
  events_.clear();
  std::sort(current_.begin(), current_.end(),
            [](const PairState& x, const PairState& y) { return x.key < y.key; });
  next_previous_.clear();
  std::size_t p = 0;
  for (const PairState& c : current_) {
    if (!c.during) continue;  // only near, for the solver
    for (; p < previous_.size() && previous_[p] < c.key; ++p)
      if (IsTriggerKey(previous_[p])) AddEvent(EventKind::TriggerExit, previous_[p], PairState{});
    bool was = p < previous_.size() && previous_[p] == c.key;
    if (was) ++p;
    bool trigger = IsTriggerKey(c.key);
    if (!was) AddEvent(trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, c.key, c);
    // A trigger met only on the way is left again within the step. If it was not touched before,
    // it gets its enter and its exit together.
    if (trigger && !c.atEnd) AddEvent(EventKind::TriggerExit, c.key, c);
    if (c.atEnd) next_previous_.push_back(c.key);
  }
  for (; p < previous_.size(); ++p)
    if (IsTriggerKey(previous_[p])) AddEvent(EventKind::TriggerExit, previous_[p], PairState{});
  std::swap(previous_, next_previous_);
}

void PhysicsWorld::DeliverEvents() {
  // Listeners may enable, disable and create colliders: events are read by index and dropped
  // once either collider has left the world. Nothing is freed before the end of the frame, so
  // the colliders of a live event stay valid for both of its sides.
  for (std::size_t e = 0; e < events_.size(); ++e) {
    // Copied, so that the event stays whole whatever the listeners do.
    PendingEvent event = events_[e];
    const ColliderSlot& a = slots_[event.a];
    const ColliderSlot& b = slots_[event.b];
    if (!a.collider || a.generation != event.generationA) continue;
    if (!b.collider || b.generation != event.generationB) continue;
    // Taken out of the slots before any call: a listener that adds a collider can make slots_
    // grow, after which a and b would no longer be valid.
    Collider& first = *a.collider;
    Collider& second = *b.collider;
    Notify(first, second, event, true);
    Notify(second, first, event, false);
  }
}

void PhysicsWorld::Notify(Collider& collider, Collider& other, const PendingEvent& event,
                          bool firstSide) {
  auto call = [&](PhysicsListener& listener) {
    switch (event.kind) {
      case EventKind::TriggerEnter:
        listener.OnTriggerEnter(other);
        break;
      case EventKind::TriggerExit:
        listener.OnTriggerExit(other);
        break;
      case EventKind::CollisionEnter: {
        // The stored normal runs from the first collider to the second and the velocity is first
        // minus second. Each listener expects the normal towards itself and its own velocity minus
        // the other's, so the first side flips the normal and the second flips the velocity.
        Collision collision{other, other.AttachedRigidbody(), event.point,
                            firstSide ? -event.normal : event.normal,
                            firstSide ? event.relativeVelocity : -event.relativeVelocity};
        listener.OnCollisionEnter(collision);
        break;
      }
    }
  };
  GameObject& own = collider.gameObject();
  NotifyObject(own, call);
  // When the body sits on the collider's own object, its listeners have just been told and must
  // not hear it twice.
  if (Rigidbody* body = collider.AttachedRigidbody(); body && &body->gameObject() != &own)
    NotifyObject(body->gameObject(), call);
}

// ---- dynamics ----

void PhysicsWorld::Integrate(float dt) {
  PrepareSolverBodies(dt);
  physics::SolveContacts(solver_bodies_, contacts_, dt, solver_settings_);
  MoveDynamicBodies(dt);
}

// Velocities after gravity, drag and the pushes collected since the last step.
void PhysicsWorld::PrepareSolverBodies(float dt) {
  // Indexed by body slot like bodies_, because the contacts name their bodies by that number.
  if (solver_bodies_.size() < bodies_.size()) solver_bodies_.resize(bodies_.size());
  for (std::uint32_t i : body_order_) {
    const BodySlot& b = bodies_[i];
    Rigidbody& rb = *b.body;
    physics::SolverBody& sb = solver_bodies_[i];
    sb = {};
    sb.rotation = b.pose.rotation;
    sb.centerOfMass = b.pose.position + b.pose.rotation * b.localCenterOfMass;
    if (b.dynamic) {
      sb.inverseMass = 1 / rb.mass_;
      sb.linearFactor = LinearFactor(rb.constraints_);
      Vec3 angular = AngularFactor(rb.constraints_);
      // A frozen axis gets an inverse inertia of zero, so no impulse can turn the body about it.
      // For a unit cube of mass 2 a free axis gets 6 * 0.5 = 3.
      sb.inverseInertia = Vec3::Scale(angular, Vec3{1 / b.unitInertia.x, 1 / b.unitInertia.y,
                                                    1 / b.unitInertia.z}) *
                          sb.inverseMass;
      Vec3 v = rb.velocity_ + rb.velocity_change_;
      if (rb.use_gravity_) v += gravity_ * dt;
      Vec3 w = rb.angular_velocity_ + rb.angular_velocity_change_ +
               sb.ApplyInverseInertia(rb.angular_impulse_);
      // Dividing by 1 + drag * dt slows the body without reversing it, however large the drag: a
      // drag of 1 at 0.02 s keeps about 98% of the speed.
      v *= 1 / (1 + rb.drag_ * dt);
      w *= 1 / (1 + rb.angular_drag_ * dt);
      sb.velocity = Vec3::Scale(sb.linearFactor, v);
      sb.angularVelocity = ProjectAngular(w, sb.rotation, angular);
      float speed = sb.angularVelocity.Length();
      // Scales the whole vector, so the axis of the spin stays the same.
      if (speed > kMaxAngularSpeed) sb.angularVelocity *= kMaxAngularSpeed / speed;
    } else {
      sb.velocity = rb.velocity_;
      sb.angularVelocity = rb.angular_velocity_;
    }
    // Cleared for kinematic bodies too, so pushes they ignored do not pile up and act once they
    // become dynamic.
    rb.velocity_change_ = rb.angular_velocity_change_ = rb.angular_impulse_ = Vec3{};
  }
}

// Parents first: a child body's world pose is written after its parent's.
void PhysicsWorld::MoveDynamicBodies(float dt) {
  for (std::uint32_t i : body_order_) {
    const BodySlot& b = bodies_[i];
    // Kinematic bodies were already placed by ApplyMoves.
    if (!b.dynamic) continue;
    Rigidbody& rb = *b.body;
    const physics::SolverBody& sb = solver_bodies_[i];
    Vec3 center = sb.centerOfMass + sb.velocity * dt;
    Quat rotation = Rotated(sb.rotation, sb.angularVelocity, dt);
    // The solver moves the centre of mass, so the object's origin is found by stepping back along
    // the offset, turned to the new rotation.
    Vec3 position = center - rotation * b.localCenterOfMass;
    // Turning about the centre of mass must not shift a frozen position either.
    Vec3 keep = sb.linearFactor;
    position = Vec3::Scale(keep, position) + Vec3::Scale(Vec3{1, 1, 1} - keep, b.pose.position);
    Transform& t = rb.gameObject().transform();
    t.SetPosition(position);
    t.SetRotation(rotation);
    rb.velocity_ = sb.velocity;
    rb.angular_velocity_ = sb.angularVelocity;
  }
}

// ---- queries ----

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction,
                                                float maxDistance, TriggerQuery triggers) const {
  Vec3 dir = direction.Normalized();
  // Written as a negation so that a NaN distance is refused along with zero and negative ones.
  if (dir.SquaredLength() < 0.5f || !(maxDistance > 0)) return std::nullopt;
  // The stamps and cached hits are written into the slots even though the method is const, so rays
  // through one world have to run one after another.
  if (++ray_stamp_ == 0) {
    for (const ColliderSlot& s : slots_) s.rayStamp = 0;
    ray_stamp_ = 1;
  }
  std::optional<RaycastHit> best;
  float limit = maxDistance;
  // A later collider at the same distance wins, so a collider the grid offers again is
  // considered again, from what its first visit found.
  auto consider = [&](std::uint32_t i) {
    const ColliderSlot& s = slots_[i];
    if (!s.collider) return;
    if (triggers == TriggerQuery::Ignore && s.collider->IsTrigger()) return;
    if (s.rayStamp != ray_stamp_) {
      s.rayStamp = ray_stamp_;
      s.rayHit.reset();
      // Hits beyond the limit could never be taken, now or later in this ray: it only shrinks.
      if (physics::RayMayEnter(s.collider->Bounds(), origin, dir, limit))
        s.rayHit = physics::Raycast(s.collider->Shape(), origin, dir, limit);
    }
    // The limit shrinks to the nearest hit so far. After a hit at 5, a collider at 6 is refused
    // and another at exactly 5 replaces the first.
    if (s.rayHit && s.rayHit->distance <= limit) {
      limit = s.rayHit->distance;
      best = RaycastHit{s.collider, origin + dir * limit, s.rayHit->normal, limit};
    }
  };
  // Resting statics come from the grid around the ray; everything else is read where it is now.
  float reach = std::isfinite(maxDistance) ? maxDistance : 1e7f;
  Vec3 end = origin + dir * reach;
  Aabb box{{std::min(origin.x, end.x), std::min(origin.y, end.y), std::min(origin.z, end.z)},
           {std::max(origin.x, end.x), std::max(origin.y, end.y), std::max(origin.z, end.z)}};
  grid_.Query(box, [&](std::uint32_t i) {
    // The grid may still list a slot that has since been emptied or given to a new collider. A new
    // one is not resting yet and is found through loose_ below.
    if (slots_[i].resting) consider(i);
  });
  for (std::uint32_t i : loose_)
    if (!slots_[i].resting) consider(i);
  return best;
}

}  // namespace engine
