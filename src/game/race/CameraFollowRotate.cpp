#include "game/race/CameraFollowRotate.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/race/PathFollower.h"

namespace TorvelInteractive::Varn::GamePlay {

using engine::Quat;
using engine::Vec3;

namespace {

// Normalised linear interpolation, the short way round.
Quat Nlerp(const Quat& from, Quat to, float t) {
  // A quaternion and its negation are the same rotation. A negative dot product means the blend
  // would take the long way, so one end is negated.
  if (engine::Dot(from, to) < 0) to = {-to.x, -to.y, -to.z, -to.w};
  Quat mixed{engine::Lerp(from.x, to.x, t), engine::Lerp(from.y, to.y, t),
             engine::Lerp(from.z, to.z, t), engine::Lerp(from.w, to.w, t)};
  return mixed.Normalized();
}

// A rider this far from upright (up a loop's wall) has no level direction of travel of its own.
constexpr float kLevelEnough = 0.5f;
// Where on a rider the camera's line of sight ends: its chest, not its wheels on the road.
constexpr float kSightHeight = 1.0f;
constexpr float kNearestToRider = 0.8f;

// The step is cut at the goal: from 0.05 towards 0 by 0.02 gives 0.03, then 0.01, then exactly 0.
float MoveTowards(float value, float goal, float step) {
  if (value < goal) return std::min(value + step, goal);
  return std::max(value - step, goal);
}

}  // namespace

void CameraFollowRotate::VisitFields(engine::FieldVisitor& v) {
  v.Field("target", target);
  v.Field("StartStatePos", StartStatePos);
  v.Field("StartStateRot", StartStateRot);
  v.Field("EndPosition", EndPosition);
  v.Field("EndRotation", EndRotation);
  v.Field("FollowOffsetPosition", FollowOffsetPosition);
  v.Field("FollowOffsetRotation", FollowOffsetRotation);
  v.Field("HurdlePosition", HurdlePosition);
  v.Field("HurdleRotation", HurdleRotation);
  v.Field("SceneryMargin", SceneryMargin);
  v.Field("HurdleDetected", HurdleDetected);
  v.Field("MoveToStartPos", MoveToStartPos);
  v.Field("RaceEndPosition", RaceEndPosition);
  v.Field("lookAt", lookAt);
  v.Field("FollowOffsetPositionSpace", FollowOffsetPositionSpace);
  v.Field("CameraPosLerpSpeed", CameraPosLerpSpeed);
  v.Field("TempCameraPosLerpSpeed", TempCameraPosLerpSpeed);
  v.Field("SlowDownPosLerp", SlowDownPosLerp);
  v.Field("EndPosLerpSpeed", EndPosLerpSpeed);
  v.Field("CameraRotLerpSpeed", CameraRotLerpSpeed);
  v.Field("SetCamTarget", SetCamTarget);
  v.Field("LerpSpeedSlowDown", LerpSpeedSlowDown);
  v.Field("ShakeCamera", ShakeCamera);
  v.Field("ShakeTimeRemaining", ShakeTimeRemaining);
  v.Field("ShakePower", ShakePower);
  v.Field("ShakeFadeTime", ShakeFadeTime);
  v.Field("WinningParticles", WinningParticles);
}

// ---- operations ----

void CameraFollowRotate::SetNewPosRot(Vec3 NewPos, Vec3 NewRot) {
  HurdlePosition = NewPos;
  HurdleRotation = NewRot;
}

// Sets the amounts only; nothing moves until ShakeCamera is true as well. A length of 0.5 and a
// power of 0.2 give a fade of 0.4 per second, so power and time run out together.
void CameraFollowRotate::StartShake(float length, float power) {
  ShakeTimeRemaining = length;
  ShakePower = power;
  // A shake of no length never runs; keep the rate finite all the same.
  ShakeFadeTime = length > 0 ? power / length : 0;
}

void CameraFollowRotate::SetCameraTarget() {
  if (target) {
    fallen_ = target;  // watched, not followed, until it is handed back
    target.Reset();
    SetCamTarget = false;
  } else {
    SetCamTarget = true;
  }
}

void CameraFollowRotate::PlayWinParticles() {
  auto* effect = WinningParticles.Get();
  if (!effect) return;
  if (auto* sound = effect->GetComponent<engine::AudioSource>()) sound->Play();
  effect->SetActive(true);
  if (auto* particles = effect->GetComponent<engine::ParticleSystem>()) particles->Play();
}

void CameraFollowRotate::SlowCameraPosLerp() {
  if (LerpSpeedSlowDown) {
    CameraPosLerpSpeed = TempCameraPosLerpSpeed;
  } else {
    // The current rate must be saved before it is overwritten, or the second call could not
    // restore it. With the defaults the rate goes from 0.07 to 0.4 and back.
    TempCameraPosLerpSpeed = CameraPosLerpSpeed;
    CameraPosLerpSpeed = SlowDownPosLerp;
  }
  LerpSpeedSlowDown = !LerpSpeedSlowDown;
}

// ---- runtime hooks ----

// The camera is switched on as each race opens: it starts that race as it started the first,
// with the rider in view at once, whatever the last race left (a crash's dropped target and
// shake, the obstacle or finish framing, the slow follow).
void CameraFollowRotate::OnEnable() {
  auto& self = gameObject().transform();
  if (!startPose_) startPose_ = {self.LocalPosition(), self.LocalRotation()};
  self.SetLocalPosition(startPose_->position);
  self.SetLocalRotation(startPose_->rotation);
  HurdleDetected = false;
  RaceEndPosition = false;
  ShakeCamera = false;
  ShakeTimeRemaining = 0;
  ShakePower = 0;
  if (LerpSpeedSlowDown) SlowCameraPosLerp();
  SetCamTarget = true;
  fallen_.Reset();
  headingKnown_ = false;
  TakePlayerAsTarget();
  StartRoutine(EndStartFraming());
}

engine::Routine CameraFollowRotate::EndStartFraming() {
  // The start framing, if it is on, gives way to the others one second after the camera is
  // enabled.
  co_await engine::WaitSeconds(1.0);
  MoveToStartPos = false;
}

void CameraFollowRotate::Start() {
  TakePlayerAsTarget();
}

void CameraFollowRotate::TakePlayerAsTarget() {
  target = runtime().objects().FindWithTag("Player");
  if (target) fallen_.Reset();
}

void CameraFollowRotate::Update() {
  const bool missing = !target || target->Destroyed();
  if (missing && SetCamTarget) TakePlayerAsTarget();
  // A rider switched off is let go, so Frame holds the camera still. While SetCamTarget is true,
  // the next Update searches again.
  if (target && !target->ActiveInHierarchy()) target.Reset();
}

void CameraFollowRotate::FixedUpdate() {
  // Framing, keeping the rider in sight and shaking are only seen; nothing simulated reads the
  // camera, so a run nobody watches leaves it where it is.
  if (!runtime().Presented()) return;
  const float dt = static_cast<float>(time().FixedDeltaTime());
  Frame(dt);
  Shake(dt);
}

void CameraFollowRotate::Frame(float dt) {
  if (!target || target->Destroyed()) {
    if (auto* fallen = fallen_.Get(); fallen && fallen->ActiveInHierarchy()) {
      WatchFallenRider(*fallen, dt);
      return;
    }
    engine::Log::Warning("Missing target ref !");
    return;
  }
  UpdateHeading(target->transform());
  if (HurdleDetected)
    EaseTowards(HurdlePosition, HurdleRotation, CameraPosLerpSpeed, dt);
  else if (MoveToStartPos)
    EaseTowards(StartStatePos, StartStateRot, CameraPosLerpSpeed, dt);
  else if (RaceEndPosition)
    EaseTowards(EndPosition, EndRotation, EndPosLerpSpeed, dt);
  else
    FollowNormally(dt);
  KeepInSight(target->transform().Position());
}

// The heading follows the rider's direction of travel while it is level enough to have one; up
// a loop's wall and over its top it keeps the direction the rider came in with.
void CameraFollowRotate::UpdateHeading(const engine::Transform& followed) {
  const Vec3 forward = followed.Forward();
  const Vec3 level{forward.x, 0, forward.z};
  const float length = level.Length();
  if (followed.Up().y < kLevelEnough || length < 0.2f) return;
  const Vec3 heading = level * (1.0f / length);
  if (headingKnown_ && engine::Dot(heading, heading_) < -0.5f) return;  // upside down
  heading_ = heading;
  headingKnown_ = true;
}

Vec3 CameraFollowRotate::Framed(const Vec3& localPoint) const {
  const auto& followed = target->transform();
  if (!headingKnown_) return followed.TransformPoint(localPoint);
  return followed.Position() + engine::LookRotation(heading_) * localPoint;
}

void CameraFollowRotate::EaseTowards(const Vec3& localPoint, const Vec3& lookOffset, float posRate,
                                     float dt) {
  auto& self = gameObject().transform();
  const Vec3 goal = Framed(localPoint);
  const Vec3 current = self.Position();
  self.SetPosition(current + (goal - current) * engine::Clamp01(posRate * dt));
  self.SetRotation(
      Nlerp(self.Rotation(), LookFromCamera(lookOffset), engine::Clamp01(CameraRotLerpSpeed * dt)));
}

// A crashed rider is let go of: the camera stands where it is (and shakes) but keeps the rider in
// view, its ragdoll while that tumbles, then the point where it comes back.
void CameraFollowRotate::WatchFallenRider(const engine::GameObject& rider, float dt) {
  Vec3 watched = rider.transform().Position();
  if (auto* follower = rider.GetComponent<PathFollower>())
    if (auto* ragdoll = follower->RagdollInst.Get(); ragdoll && !ragdoll->Destroyed())
      if (auto* body = ragdoll->GetComponentInChildren<engine::Rigidbody>())
        watched = body->gameObject().transform().Position();
  auto& self = gameObject().transform();
  self.SetRotation(
      Nlerp(self.Rotation(), LookAtPoint(watched, {}), engine::Clamp01(CameraRotLerpSpeed * dt)));
  KeepInSight(watched);
}

// What stands between the rider and the camera: scenery, that is anything solid that does not
// move by physics and is not an obstacle the riders meet (those pass; scenery stays).
void CameraFollowRotate::KeepInSight(const Vec3& watched) {
  auto& self = gameObject().transform();
  const Vec3 from = watched + Vec3{0, kSightHeight, 0};
  const Vec3 toCamera = self.Position() - from;
  const float distance = toCamera.Length();
  if (distance <= kNearestToRider) return;
  const Vec3 direction = toCamera * (1.0f / distance);
  auto& physics = engine::PhysicsWorld::Instance();
  float start = 0;
  for (int skipped = 0; skipped < 4; ++skipped) {
    auto hit = physics.Raycast(from + direction * start, direction, distance - start);
    if (!hit) return;
    const engine::Collider& c = *hit->collider;
    const bool scenery = !c.AttachedRigidbody() && !c.gameObject().CompareTag("obstacle");
    if (scenery) {
      const float keep = std::max(start + hit->distance - SceneryMargin, kNearestToRider);
      self.SetPosition(from + direction * keep);
      return;
    }
    start += hit->distance + 0.01f;
  }
}

void CameraFollowRotate::FollowNormally(float dt) {
  auto& self = gameObject().transform();
  const auto& followed = target->transform();
  if (FollowOffsetPositionSpace == OffsetSpace::Self) {
    if (lookAt) {
      EaseTowards(FollowOffsetPosition, FollowOffsetRotation, CameraPosLerpSpeed, dt);
      return;
    }
    const Vec3 goal = followed.TransformPoint(FollowOffsetPosition);
    const Vec3 current = self.Position();
    self.SetPosition(current + (goal - current) * engine::Clamp01(CameraPosLerpSpeed));
    // Without a look, the offset turns the camera within the target's own frame.
    self.SetRotation(followed.Rotation() * Quat::Euler(FollowOffsetRotation));
    return;
  }
  // A world offset ignores the target's rotation and is applied at once, without easing.
  self.SetPosition(followed.Position() + FollowOffsetPosition);
  self.SetRotation(lookAt ? LookFromCamera(FollowOffsetRotation)
                          : Quat::Euler(FollowOffsetRotation));
}

Quat CameraFollowRotate::LookFromCamera(const Vec3& lookOffset) const {
  return LookAtPoint(target->transform().Position(), lookOffset);
}

Quat CameraFollowRotate::LookAtPoint(const Vec3& point, const Vec3& lookOffset) const {
  const auto& self = gameObject().transform();
  const Vec3 direction = point - self.Position() + lookOffset;
  if (direction.SquaredLength() < 1e-12f) return self.Rotation();
  return engine::LookRotation(direction);
}

void CameraFollowRotate::Shake(float dt) {
  if (!ShakeCamera || ShakeTimeRemaining <= 0) return;
  ShakeTimeRemaining -= dt;
  auto& random = runtime().presentationRandom();  // a shake is only seen
  const float a = random.Range(-1.0f, 1.0f);
  const float b = random.Range(-1.0f, 1.0f);
  gameObject().transform().Translate(Vec3{a * ShakePower, b * ShakePower, 0});
  ShakePower = MoveTowards(ShakePower, 0, ShakeFadeTime * dt);
}

}  // namespace TorvelInteractive::Varn::GamePlay
