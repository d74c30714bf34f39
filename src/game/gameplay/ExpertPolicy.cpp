#include "game/gameplay/ExpertPolicy.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Narrowphase.h"
#include "game/core/GameManager.h"
#include "game/core/RaceController.h"
#include "game/race/ObstacleMotionController.h"
#include "game/race/PathFollower.h"

namespace TorvelInteractive::Varn::GamePlay {

using engine::Quat;
using engine::Vec3;
using engine::physics::Pose;

namespace {

// A finger change acts in the frame's per-frame step, after that frame's physics.
constexpr double kLatency = 1.0 / 60;
// The soonest a finger kept down now can still be lifted.
constexpr double kLiftLater = 2.0 / 60;
// Room kept round the rider's capsule, for the frame-late legs and the step between checks.
constexpr float kMargin = 0.2f;
// How far ahead in time a ride is followed, and the longest wait considered for an opening.
constexpr double kHorizon = 6.0;
constexpr double kLongestWait = 6.0;
constexpr double kWaitStep = 0.1;
// An obstacle matters once it is this close: the way a rider at speed needs to stop, and more.
constexpr float kReachSeconds = 1.0f;
constexpr float kReachUnits = 6.0f;
// The span of time an obstacle's sweep is sampled over to bound where it can be.
constexpr double kSweepSeconds = 12.0;
constexpr double kSweepStep = 0.05;

Vec3 Times(const Vec3& a, const Vec3& b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
Vec3 Over(const Vec3& a, const Vec3& b) {
  return {b.x != 0 ? a.x / b.x : 0, b.y != 0 ? a.y / b.y : 0, b.z != 0 ? a.z / b.z : 0};
}

// `child` in the frame of `parent`, and back.
Pose Relative(const Pose& parent, const Pose& child) {
  const Quat inverse = parent.rotation.Inverse();
  return {Over(inverse * (child.position - parent.position), parent.scale),
          inverse * child.rotation, Over(child.scale, parent.scale)};
}
Pose Compose(const Pose& parent, const Pose& local) {
  return {parent.position + parent.rotation * Times(parent.scale, local.position),
          parent.rotation * local.rotation, Times(parent.scale, local.scale)};
}

}  // namespace

void ExpertPolicy::Survey(const PathFollower& rider, engine::Runtime& runtime) {
  surveyed_ = rider.followedPath;
  capsule_ = rider.gameObject().GetComponentInChildren<engine::CapsuleCollider>(true);
  obstacles_.clear();
  boostPads_.clear();
  for (auto* collider : runtime.objects().FindObjectsOfType<engine::Collider>()) {
    if (collider->IsTrigger() || !collider->gameObject().CompareTag("obstacle")) continue;
    Obstacle o;
    o.collider = collider;
    const Pose self = engine::physics::WorldPoseOf(collider->gameObject());
    if (auto* mover = collider->gameObject().GetComponentInParent<ObstacleMotionController>()) {
      o.mover = mover;
      o.offset = Relative(engine::physics::WorldPoseOf(mover->gameObject()), self);
    }
    o.minX = 1e9f;
    o.maxX = -1e9f;
    for (double t = 0; t <= kSweepSeconds; t += kSweepStep) {
      const auto bounds = engine::physics::BoundsOf(collider->ShapeAt(ObstaclePoseIn(o, t)));
      o.minX = std::min(o.minX, bounds.min.x);
      o.maxX = std::max(o.maxX, bounds.max.x);
      if (!o.mover) break;
    }
    obstacles_.push_back(o);
  }
  std::sort(obstacles_.begin(), obstacles_.end(),
            [](const Obstacle& a, const Obstacle& b) { return a.minX < b.minX; });
  const float lane = rider.followedPath->FirstPoint().z;
  for (auto* pad : runtime.objects().FindObjectsWithTag("boost"))
    if (std::fabs(pad->transform().Position().z - lane) < 1.5f)
      boostPads_.push_back(pad->transform().Position().x);
  std::sort(boostPads_.begin(), boostPads_.end());
}

Pose ExpertPolicy::ObstaclePoseIn(const Obstacle& o, double seconds) const {
  if (!o.mover) return engine::physics::WorldPoseOf(o.collider->gameObject());
  return Compose(o.mover->PoseIn(seconds), o.offset);
}

// Kept in a member so that a frame's look ahead allocates nothing once it has grown.
const std::vector<const ExpertPolicy::Obstacle*>& ExpertPolicy::Ahead(float x, float reach) {
  auto& near = near_;
  near.clear();
  for (const auto& o : obstacles_) {
    if (o.minX > x + reach) break;
    if (o.maxX > x - 1 && o.collider) near.push_back(&o);
  }
  return near;
}

// The rider's turn along the path is worked out only next to an obstacle: it costs the most.
bool ExpertPolicy::HitsAt(const PathFollower& rider, double s, const Vec3& point, double t,
                          const std::vector<const Obstacle*>& near) const {
  auto* capsule = capsule_.Get();
  if (!capsule) return false;
  const float reach = capsule->Radius() + kMargin + capsule->Height() / 2;
  // Whatever way the path turns the capsule, it stays in this box round the point: an obstacle
  // apart from the box cannot overlap it, and the turn is not worked out for it.
  const float bound = (capsule->Center().Length() +
                       std::max(std::fabs(capsule->Height()) / 2, std::fabs(capsule->Radius()))) *
                          1.01f +
                      kMargin;
  const engine::physics::Aabb around{point - Vec3{bound, bound, bound},
                                     point + Vec3{bound, bound, bound}};
  bool shaped = false;
  engine::physics::WorldShape self;
  for (const Obstacle* o : near) {
    if (point.x < o->minX - reach || point.x > o->maxX + reach) continue;
    const auto other = o->collider->ShapeAt(ObstaclePoseIn(*o, t));
    if (engine::physics::BoundsApart(around, engine::physics::BoundsOf(other))) continue;
    if (!shaped) {
      const Quat turn =
          rider.followedPath->RotationAtDistance(static_cast<float>(s), rider.endOfPathInstruction);
      self = capsule->ShapeAt(Pose{point, turn, {1, 1, 1}});
      self.radius += kMargin;
      shaped = true;
    }
    if (engine::physics::Overlap(self, other)) return true;
  }
  return false;
}

// Rides the plan in the head from now; false when it meets an obstacle before it has passed
// every one in `near` (or before the horizon).
bool ExpertPolicy::Safe(const PathFollower& rider, Ride ride, const Plan& plan,
                        const std::vector<const Obstacle*>& near) const {
  float endX = -1e9f;
  for (const Obstacle* o : near) endX = std::max(endX, o->maxX + 1.5f);
  const double dt = rider.time().FixedDeltaTime();
  const float base = rider.TempBikeSpeed > 0 ? rider.TempBikeSpeed : rider.MaxBikeSpeed;
  const double now = rider.time().GameTime();
  double boostUntil = boosting_ ? boostEndsAt_ - now : -1;
  auto pad = std::upper_bound(boostPads_.begin(), boostPads_.end(),
                              rider.followedPath->PointAtDistance(static_cast<float>(ride.s)).x);
  const double stopAt = plan.liftAt + kLatency + rider.BrakeFactor;
  bool stopped = false;
  for (double t = 0; t < kHorizon; t += dt) {
    const Vec3 point =
        rider.followedPath->PointAtDistance(static_cast<float>(ride.s), rider.endOfPathInstruction);
    if (HitsAt(rider, ride.s, point, t, near)) return false;
    const float x = point.x;
    if (x > endX) return true;
    if (t >= plan.liftAt + kLatency) boostUntil = -1;
    if (ride.moving && !stopped && t >= stopAt) {
      ride.moving = false;
      ride.speed = 0;
      stopped = true;
    }
    if (!ride.moving && t >= plan.restartAt + kLatency) ride.moving = true;
    if (!ride.moving) continue;
    if (pad != boostPads_.end() && x > *pad - 1.5f) {
      if (boostUntil < t && t < plan.liftAt) boostUntil = t + rider.BoostTime;
      ++pad;
    }
    const float top = t < boostUntil ? base + rider.BoostSpeed : base;
    if (ride.speed < top)
      ride.speed += top * std::clamp(static_cast<float>(dt) * rider.SpeedMult, 0.0f, 1.0f);
    else
      ride.speed = top;
    ride.s += dt * ride.speed;
  }
  return true;
}

// Whether, lifting `liftAt` from now, some later restart gets past the obstacles.
// The wait found last is tried first: from one frame to the next it seldom changes.
bool ExpertPolicy::RestartFound(const PathFollower& rider, const Ride& ride, double liftAt,
                                const std::vector<const Obstacle*>& near) {
  auto works = [&](int step) {
    Plan plan;
    plan.liftAt = liftAt;
    plan.restartAt = liftAt + rider.BrakeFactor + step * kWaitStep;
    return Safe(rider, ride, plan, near);
  };
  if (lastWaitSteps_ >= 0 && works(lastWaitSteps_)) return true;
  const int steps = static_cast<int>(kLongestWait / kWaitStep);
  for (int step = 0; step <= steps; ++step)
    if (step != lastWaitSteps_ && works(step)) {
      lastWaitSteps_ = step;
      return true;
    }
  return false;
}

void ExpertPolicy::FollowBoost(const PathFollower& rider, double now) {
  if (rider.SpeedBoost && !boosting_) boostEndsAt_ = now + rider.BoostTime;
  boosting_ = rider.SpeedBoost;
}

bool ExpertPolicy::Decide(const PathFollower& rider, engine::Runtime& runtime) {
  if (!rider.followedPath) return true;
  auto* gc = Generic::GameManager::Instance().GC.Get();
  if (!gc || !gc->GameStart || rider.IsDead) return true;
  if (surveyed_.Get() != rider.followedPath.Get()) Survey(rider, runtime);
  FollowBoost(rider, rider.time().GameTime());
  const bool riding = rider.IsTakingInput && rider.CallCoroutine;
  const bool stopping = rider.IsTakingInput && !rider.CallCoroutine && rider.ActualSpeed > 0;
  if (stopping) return false;  // the stop comes whatever the finger does now
  const float x = rider.gameObject().transform().Position().x;
  const float speed = std::max(rider.ActualSpeed, rider.MaxBikeSpeed);
  const auto& near = Ahead(x, speed * kReachSeconds + kReachUnits);
  if (near.empty()) return true;
  Ride ride;
  ride.s = rider.distanceTravelled;
  ride.speed = riding ? rider.ActualSpeed : 0;
  ride.moving = rider.IsTakingInput;
  if (!riding) {
    Plan now;
    now.liftAt = 1e9;
    now.restartAt = 0;
    ride.moving = false;
    return Safe(rider, ride, now, near);
  }
  if (Safe(rider, ride, Plan{}, near)) return true;
  // Ride on while a later lift still finds an opening; else lift now.
  return RestartFound(rider, ride, kLiftLater, near);
}

}  // namespace TorvelInteractive::Varn::GamePlay
