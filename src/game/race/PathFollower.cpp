/*
 * Drives a bike, the player's or an AI's, along a spline path through riding, boosts, ramps,
 * crashes and the finish. Update decides and FixedUpdate moves: DecideDriving turns input or AI
 * state into IsTakingInput, and only while that flag is set does FixedUpdate advance
 * distanceTravelled and place the body. Braking, boost end, random stops, respawn and the finish
 * report run as routines that change the same shared flags after a wait. Trigger and collision
 * handlers start much of this, often behind one-shot flags that ignore repeated contacts.
 * ResetPlayer stops the routines and puts the state back for another race.
 */
#include "game/race/PathFollower.h"

#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/core/RaceController.h"
#include "game/race/FinishLine.h"
#include "kits/native/Vibration.h"

namespace TorvelInteractive::Varn::GamePlay {

using engine::GameObject;
using engine::Quat;
using engine::RigidbodyConstraints;
using engine::Vec3;
using Generic::GameManager;

namespace {

void SetShown(const engine::Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void SetRunning(const engine::Ref<engine::Animator>& animator, bool running) {
  if (animator) animator->SetEnabled(running);
}

Generic::RaceController* Controller() {
  return GameManager::Instance().GC.Get();
}

// Designer seconds are floats, and 0.1f lies just above 0.1: waited as is, it would end one frame
// late on game time counted in doubles. Microseconds are finer than any frame.
double GameSeconds(float seconds) {
  // 0.1f is about 0.10000000149 as a double; times 1e6 it rounds to 100000, which divides back to
  // 0.1.
  return std::round(static_cast<double>(seconds) * 1e6) / 1e6;
}

}  // namespace

void PathFollower::VisitFields(engine::FieldVisitor& v) {
  v.Field("PlayerCharacter", PlayerCharacter);
  v.Field("PlayerRigidBody", PlayerRigidBody);
  v.Field("MaxBikeSpeed", MaxBikeSpeed);
  v.Field("SpeedMult", SpeedMult);
  v.Field("ActualSpeed", ActualSpeed);
  v.Field("BrakeFactor", BrakeFactor);
  v.Field("IsDead", IsDead);
  v.Field("IsTakingInput", IsTakingInput);
  v.Field("RespawnDistFact", RespawnDistFact);
  v.Field("RespawnTimeFact", RespawnTimeFact);
  v.Field("IsCollided", IsCollided);
  v.Field("CallCoroutine", CallCoroutine);
  v.Field("PlayerAnimator", PlayerAnimator);
  v.Field("CameraHandle", CameraHandle);
  v.Field("IsAI", IsAI);
  v.Field("DumbAI", DumbAI);
  v.Field("ToStopAI", ToStopAI);
  v.Field("AIEnterTrigger", AIEnterTrigger);
  v.Field("RandomStopAI", RandomStopAI);
  v.Field("RandomStopCall", RandomStopCall);
  v.Field("RandomStopTime", RandomStopTime);
  v.Field("RampStarted", RampStarted);
  v.Field("SlowCameraLerp", SlowCameraLerp);
  v.Field("LoopStarted", LoopStarted);
  v.Field("followedPath", followedPath);
  v.Field("endOfPathInstruction", endOfPathInstruction);
  v.Field("distanceTravelled", distanceTravelled);
  v.Field("ResetPathData", ResetPathData);
  v.Field("SearchForPath", SearchForPath);
  v.Field("AIPaths", AIPaths);
  v.Field("PlayerRagdoll", PlayerRagdoll);
  v.Field("RagdollInst", RagdollInst);
  v.Field("FrontTyre", FrontTyre);
  v.Field("BackTyre", BackTyre);
  v.Field("PositionText", PositionText);
  v.Field("FinishLineCheck", FinishLineCheck);
  v.Field("BikeSoundSource", BikeSoundSource);
  v.Field("SkidMark", SkidMark);
  v.Field("BoostSpeed", BoostSpeed);
  v.Field("SpeedBoost", SpeedBoost);
  v.Field("StartBoost", StartBoost);
  v.Field("BoostTriggerd", BoostTriggerd);
  v.Field("BoostTime", BoostTime);
  v.Field("TempBikeSpeed", TempBikeSpeed);
  v.Field("NosParticles", NosParticles);
  v.Field("CameraSpeedlines", CameraSpeedlines);
}

// ---- lifecycle ----

void PathFollower::OnEnable() {
  distanceTravelled = 0;
  finishedAs_ = 0;
  if (!BikeSoundSource) BikeSoundSource = gameObject().GetComponent<engine::AudioSource>();
  if (BikeSoundSource) BikeSoundSource->mute = false;
}

void PathFollower::Start() {
  if (!PlayerRigidBody) PlayerRigidBody = gameObject().GetComponent<engine::Rigidbody>();
  // SetBoostInActive copies TempBikeSpeed into MaxBikeSpeed each time a rider brakes, so it must
  // hold the designer's speed before the first brake or the top speed would be lost.
  TempBikeSpeed = MaxBikeSpeed;
  FreshState fresh;
  fresh.topSpeed = MaxBikeSpeed;
  if (auto* body = PlayerRigidBody.Get()) {
    fresh.kinematic = body->IsKinematic();
    fresh.constraints = body->Constraints();
  }
  fresh_ = fresh;
}

void PathFollower::Update() {
  TakePath();
  DecideDriving();
  UpdateSoundAndRandomStops();
}

void PathFollower::OnDestroy() {
  path_changed_.Disconnect();
}

// ---- path taking ----

void PathFollower::TakePath() {
  // A rebuilt track's old path lingers until the end of the frame; it is no path to ride.
  if (followedPath && followedPath->Destroyed()) followedPath.Reset();
  // A rider joins its path here, once. An AI rider arrives with followedPath and SearchForPath set
  // by the spawner; the player's are set by the search below, so it joins one frame after finding
  // a path.
  if (followedPath && SearchForPath) {
    followedPath->PathOccupied = true;
    SearchForPath = false;
    path_changed_ = followedPath->PathUpdated.Connect<&PathFollower::OnPathChanged>(this);
    PlaceAtPathStart(*followedPath);
  }
  if (followedPath || IsAI) return;
  auto paths = runtime().objects().FindObjectsWithTag("path");
  if (paths.empty()) return;
  AIPaths.assign(paths.begin(), paths.end());
  for (GameObject* candidate : paths) {
    auto* path = candidate->GetComponent<kits::spline::SplinePath>();
    if (path && !path->PathOccupied) {
      followedPath = path;
      break;
    }
  }
  // Without a free path this repeats next frame.
  SearchForPath = true;
}

// The fixed 90 degree turn lasts until the first driven step on the path, where FixedUpdate
// applies the path's own rotation.
void PathFollower::PlaceAtPathStart(const kits::spline::SplinePath& path) {
  distanceTravelled = 0;
  gameObject().transform().SetPosition(path.FirstPoint());
  gameObject().transform().SetRotation(Quat::Euler(0, 90, 0));
}

void PathFollower::OnPathChanged() {
  // After the curve changes, the old distance may mean another spot, so the rider takes the
  // distance of the point nearest to where it stands.
  if (followedPath)
    distanceTravelled = followedPath->ClosestDistance(gameObject().transform().Position());
}

// ---- driving ----

void PathFollower::DecideDriving() {
  auto* gc = Controller();
  const bool racing = gc && gc->GameStart && !IsDead;
  // An AI rider that may not ride is not braked here: IsTakingInput keeps its last value, so one
  // already moving goes on until a brake or a crash clears it. The player brakes in every frame
  // without input.
  if (IsAI) {
    if (racing && !ToStopAI) {
      RideStep();
      AIEnterTrigger = true;
    }
    return;
  }
  if (racing && runtime().input().PointerOrHoldKeyHeld())
    RideStep();
  else
    ApplyBrakes();
}

void PathFollower::RideStep() {
  IsTakingInput = true;
  // Arms the next brake: ApplyBrakes clears it, so one release of the input starts one
  // StopingFriction although ApplyBrakes runs on every idle frame.
  CallCoroutine = true;
  BikeTyreStartHandle();
  SetRideAnimation(true);
  SetShown(SkidMark, false);
}

void PathFollower::SetRideAnimation(bool riding) {
  if (PlayerAnimator) PlayerAnimator->SetBool("ride", riding);
}

void PathFollower::BikeTyreStartHandle() {
  SetRunning(FrontTyre, true);
  SetRunning(BackTyre, true);
}

void PathFollower::BikeTyreStopHandle() {
  SetRunning(FrontTyre, false);
  SetRunning(BackTyre, false);
}

void PathFollower::UpdateSoundAndRandomStops() {
  auto* gc = Controller();
  if (!gc) return;
  if (gc->GameEnded && BikeSoundSource) BikeSoundSource->mute = true;
  // RandomStopAI is off from here until RandomStop has finished, so one stop is pending at a time.
  // Range leaves out its upper end for whole numbers: the wait is 3 to 5 seconds, the stop 1 or 2.
  if (gc->GameStart && !gc->GameEnded && IsAI && RandomStopAI && !IsCollided && !RampStarted) {
    RandomStopCall = runtime().random().Range(3, 6);
    Invoke([this] { AIRandomStop(); }, RandomStopCall);
    RandomStopAI = false;
  }
}

// ---- movement ----

void PathFollower::FixedUpdate() {
  auto* path = followedPath.Get();
  if (!path) return;
  auto* body = PlayerRigidBody.Get();
  if (!IsTakingInput) {
    // In a loop an undriven bike is handed to physics, so it can fall; the next driven step makes
    // it kinematic again.
    if (LoopStarted && body) body->SetKinematic(false);
    return;
  }
  // Speed grows by a share of the top speed per step: with MaxBikeSpeed 10, SpeedMult 1 and a step
  // of 0.02 s it gains 0.2, reaching 10 after about 50 steps.
  const float dt = static_cast<float>(time().FixedDeltaTime());
  // The respawn put the bike RespawnDistFact behind the crash but left distanceTravelled alone;
  // the first driven step catches up. A crash at 50 with a factor of 5 goes on from 45. The flag
  // is cleared at the end of the step, so this happens once.
  if (ResetPathData) distanceTravelled -= RespawnDistFact;
  if (SpeedBoost && StartBoost) {
    StartBoost = false;
    StartRoutine(SetBoostFalse());
    // Saved before the raise so that SetBoostInActive can undo it: 10 with a BoostSpeed of 5
    // becomes 15, then 10 again.
    TempBikeSpeed = MaxBikeSpeed;
    MaxBikeSpeed += BoostSpeed;
  }
  // The step that crosses the top speed may overshoot it; the next one sets it back.
  if (ActualSpeed < MaxBikeSpeed)
    ActualSpeed += MaxBikeSpeed * engine::Clamp01(dt * SpeedMult);
  else
    ActualSpeed = MaxBikeSpeed;
  distanceTravelled += dt * ActualSpeed;
  if (body) {
    if (LoopStarted) body->SetKinematic(true);
    auto& self = gameObject().transform();
    // On a ramp the bike goes straight along its own forward direction and leaves the path's pose
    // unused, though distanceTravelled keeps counting.
    if (RampStarted) {
      body->MovePosition(self.LocalPosition() + self.Forward() * (ActualSpeed * dt));
    } else {
      const auto pose = path->PoseAtDistance(distanceTravelled, endOfPathInstruction);
      body->MovePosition(pose.point);
      body->MoveRotation(pose.rotation);
    }
  }
  ResetPathData = false;
}

// ---- braking and boost ----

void PathFollower::ApplyBrakes() {
  if (CallCoroutine) {
    CallCoroutine = false;
    SetShown(SkidMark, true);
    StartRoutine(StopingFriction());
  }
  SetBoostInActive();
}

// The bike rolls on through the wait, because IsTakingInput stays set until the end; then speed
// and drive are cut together.
engine::Routine PathFollower::StopingFriction() {
  co_await engine::WaitSeconds(GameSeconds(BrakeFactor));
  BikeTyreStopHandle();
  SetRideAnimation(false);
  ActualSpeed = 0;
  AIEnterTrigger = true;
  IsTakingInput = false;
}

engine::Routine PathFollower::SetBoostFalse() {
  co_await engine::WaitSeconds(GameSeconds(BoostTime));
  SetBoostInActive();
}

// Ends a boost from its timer or from any brake, and runs on each idle frame of the player, so it
// must give the same result when repeated.
void PathFollower::SetBoostInActive() {
  SpeedBoost = false;
  BoostTriggerd = false;
  MaxBikeSpeed = TempBikeSpeed;
  SetShown(NosParticles, false);
  if (!IsAI) SetShown(CameraSpeedlines, false);
}

void PathFollower::StartBoostOnPad(GameObject& pad) {
  SetShown(NosParticles, true);
  if (!IsAI) SetShown(CameraSpeedlines, true);
  const auto& looks = pad.Children();
  if (looks.size() > 0) looks[0]->SetActive(false);
  if (looks.size() > 1) looks[1]->SetActive(true);
  // A second pad during a boost changes that pad's look but adds no speed; otherwise TempBikeSpeed
  // would save the raised speed as the normal one.
  if (BoostTriggerd) return;
  BoostTriggerd = true;
  SpeedBoost = true;
  StartBoost = true;
}

// ---- AI stops ----

void PathFollower::AIRandomStop() {
  StartRoutine(RandomStop());
}

engine::Routine PathFollower::RandomStop() {
  RandomStopTime = runtime().random().Range(1, 3);
  ToStopAI = true;
  ApplyBrakes();
  co_await engine::WaitSeconds(RandomStopTime);
  ToStopAI = false;
  IsTakingInput = true;
  RandomStopAI = true;
}

void PathFollower::DecisionOnCollision() {
  // Zero means ride on: a DumbAI draws 0 or 1 and so ignores the obstacle half the time, others
  // draw 0 to 2 and do so one time in three. ToStopAI is set even then, but IsTakingInput stays
  // true, so the bike keeps moving.
  WorkOnDecision(runtime().random().Range(0, DumbAI ? 2 : 3));
}

void PathFollower::WorkOnDecision(int DecisionValue) {
  if (DecisionValue != 0) ApplyBrakes();
}

// ---- contacts ----

void PathFollower::OnTriggerEnter(engine::Collider& other) {
  GameObject& zone = other.gameObject();
  // AIEnterTrigger allows one decision per approach; DecideDriving sets it again while the AI
  // rides, and StopingFriction once it has stopped.
  if (zone.CompareTag("obstacle") && IsAI && AIEnterTrigger) {
    ToStopAI = true;
    AIEnterTrigger = false;
    DecisionOnCollision();
  }
  if (!FinishLineCheck && zone.CompareTag("Finish")) ReachFinish(zone);
  if (zone.CompareTag("boost")) StartBoostOnPad(zone);
  auto* body = PlayerRigidBody.Get();
  if (zone.CompareTag("RampJumpStart") && !RampStarted) {
    RampStarted = true;
    if (body)
      body->SetConstraints(RigidbodyConstraints::FreezePositionZ |
                           RigidbodyConstraints::FreezeRotationY |
                           RigidbodyConstraints::FreezeRotationZ);
    engine::Log::Info("Ramp Jump Started");
  }
  if (zone.CompareTag("RampJumpEnd") && RampStarted) {
    if (body) body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    engine::Log::Info("Ramp Jump Ended");
  }
  if (zone.CompareTag("CameraTrigger") && !IsAI && !SlowCameraLerp) {
    // SlowCameraPosLerp is a switch, so a second call would turn the slow follow off again; the
    // flag lets one through per race.
    SlowCameraLerp = true;
    if (CameraHandle) CameraHandle->SlowCameraPosLerp();
  }
  if (zone.CompareTag("LoopStart")) LoopStarted = true;
}

void PathFollower::OnTriggerExit(engine::Collider& other) {
  // A stopped AI rides on once the obstacle's volume has moved off it.
  if (other.gameObject().CompareTag("obstacle")) ToStopAI = false;
}

void PathFollower::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.collider.gameObject().CompareTag("obstacle") && !IsCollided) Crash();
}

void PathFollower::ReachFinish(GameObject& finish) {
  if (!IsAI && CameraHandle) CameraHandle->RaceEndPosition = true;
  FinishLineCheck = true;
  if (auto* counter = finish.GetComponentInParent<FinishLine>())
    counter->SendPosition(*this);
  else
    engine::Log::Warning("Finish trigger without a finish counter: " + finish.Path());
  ApplyBrakes();
}

// ---- crash and respawn ----

void PathFollower::Crash() {
  IsCollided = true;
  if (!IsAI) {
    kits::native::Vibration::Instance().Vibrate();
    // This call drops the camera's target; the matching one in RestartAIAfterDeath gives it back,
    // so the two must stay paired.
    if (CameraHandle) CameraHandle->SetCameraTarget();
  }
  auto* body = PlayerRigidBody.Get();
  if (body) {
    // Clears just the rotation bits, so the bike can topple while any frozen position axes stay
    // frozen.
    const int frozen = static_cast<int>(RigidbodyConstraints::FreezeRotation);
    body->SetConstraints(
        static_cast<RigidbodyConstraints>(static_cast<int>(body->Constraints()) & ~frozen));
  }
  if (!IsAI && CameraHandle) {
    CameraHandle->ShakeCamera = true;
    CameraHandle->StartShake(0.3f, 0.5f);
  }
  IsDead = true;
  IsTakingInput = false;
  ResetPathData = true;
  SpawnRagdoll();
  SetShown(PlayerCharacter, false);
  StartRoutine(RestartAIAfterDeath());
  if (auto* capsule = gameObject().GetComponentInChildren<engine::CapsuleCollider>(true))
    capsule->SetEnabled(false);
}

void PathFollower::SpawnRagdoll() {
  GameObject* ragdoll = runtime().objects().Instantiate(PlayerRagdoll);
  if (!ragdoll) return;
  if (PlayerCharacter) {
    ragdoll->transform().SetPosition(PlayerCharacter->transform().Position());
    ragdoll->transform().SetRotation(PlayerCharacter->transform().Rotation());
  }
  RagdollInst = ragdoll;
  // Physics moves its limbs from here on.
  if (auto* animator = ragdoll->GetComponentInChildren<engine::Animator>(true))
    animator->SetEnabled(false);
}

// Runs for the player too. The pose is worked out before the wait, from the distance at the crash
// less RespawnDistFact; with no path the rider returns to the pose it had when the routine began.
// IsDead ends a second after the rider is shown again, so it stands there before it can be driven.
engine::Routine PathFollower::RestartAIAfterDeath() {
  auto& self = gameObject().transform();
  Vec3 point = self.LocalPosition();
  Quat rotation = self.LocalRotation();
  if (auto* path = followedPath.Get()) {
    point = path->PointAtDistance(distanceTravelled - RespawnDistFact, endOfPathInstruction);
    rotation = path->RotationAtDistance(distanceTravelled - RespawnDistFact, endOfPathInstruction);
  }
  co_await engine::WaitSeconds(GameSeconds(RespawnTimeFact));
  self.SetLocalRotation(rotation);
  self.SetLocalPosition(point);
  self.SetLocalRotation(rotation);
  StandUp();
  if (!IsAI && CameraHandle) {
    CameraHandle->ShakeCamera = false;
    CameraHandle->SetCameraTarget();
  }
  co_await engine::WaitSeconds(1.0);
  IsDead = false;
}

// The rider is whole again: upright, solid and shown.
void PathFollower::StandUp() {
  if (auto* body = PlayerRigidBody.Get())
    body->SetConstraints(body->Constraints() | RigidbodyConstraints::FreezeRotation);
  if (auto* capsule = gameObject().GetComponentInChildren<engine::CapsuleCollider>(true))
    capsule->SetEnabled(true);
  IsCollided = false;
  AIEnterTrigger = true;
  SetShown(PlayerCharacter, true);
}

// ---- finish ----

void PathFollower::OnGameEnd(int position, std::optional<Generic::RaceResult> decided) {
  finishedAs_ = position;
  if (auto* gc = Controller()) gc->GameStart = false;
  StartRoutine(ShowPosition(position, decided));
}

engine::Routine PathFollower::ShowPosition(int pos, std::optional<Generic::RaceResult> decided) {
  co_await engine::WaitSeconds(1.0);
  ShowPositionNumber(pos);
  co_await engine::WaitSeconds(0.5);
  // Only the first rider over the line carries a result, so the race is reported once, 1.5 seconds
  // after that crossing.
  if (!decided) co_return;
  if (decided->Won() && CameraHandle) CameraHandle->PlayWinParticles();
  GameManager::Instance().ReportResult(*decided);
}

void PathFollower::ShowPositionNumber(int pos) {
  if (!PositionText) return;
  if (auto* text = PositionText->GetComponentInChildren<engine::TextMesh>(true))
    text->text = std::to_string(pos);
  else if (auto* label = PositionText->GetComponentInChildren<engine::Text>(true))
    label->text = std::to_string(pos);
  PositionText->SetActive(true);
}

void PathFollower::ResetPlayer() {
  FinishLineCheck = false;
  finishedAs_ = 0;
  ResetPathData = false;
  if (CameraHandle) {
    CameraHandle->MoveToStartPos = true;
    CameraHandle->RaceEndPosition = false;
    CameraHandle->HurdleDetected = false;
  }
  SetShown(PositionText, false);
  // The next race starts with a rider as fresh as the first: no stop, boost, respawn or
  // position routine of the race before may act on it, and no crash, stop or mode carries over.
  StopAllRoutines();
  // StopAllRoutines has just ended any pending respawn, so its work is done here instead.
  if (IsCollided || IsDead) {
    StandUp();
    IsDead = false;
  }
  if (fresh_) {
    TempBikeSpeed = fresh_->topSpeed;
    SetBoostInActive();  // back to the designer's top speed
  }
  StartBoost = false;
  ActualSpeed = 0;
  IsTakingInput = false;
  // Kept off so that the idle frames before the start do not begin a brake or show the skid mark.
  CallCoroutine = false;
  ToStopAI = false;
  AIEnterTrigger = false;
  // A stop cut short by StopAllRoutines would have left this off, and the AI would make no more
  // random stops.
  RandomStopAI = true;
  RampStarted = false;
  LoopStarted = false;
  SlowCameraLerp = false;  // the camera drops its slow follow as the race opens
  // Loop and ramp modes leave the body dynamic or differently constrained.
  if (auto* body = PlayerRigidBody.Get(); body && fresh_) {
    body->SetKinematic(fresh_->kinematic);
    body->SetConstraints(fresh_->constraints);
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
  BikeTyreStopHandle();
  SetRideAnimation(false);
  SetShown(SkidMark, false);
  // Left where it stopped, the rider would stand in the finish volume of the next track built
  // there (or of this one, when re-enabled) and be counted across the line before the start.
  if (auto* path = followedPath.Get()) PlaceAtPathStart(*path);
}

// ---- sound hooks ----

void PathFollower::BikePlaySound(std::shared_ptr<engine::AudioClip> clip, bool loop) {
  if (!BikeSoundSource) return;
  BikeSoundSource->SetClip(std::move(clip));
  BikeSoundSource->Play();
  BikeSoundSource->loop = loop;
}

// Despite its name it starts the given clip, which takes the place of the one the source held.
void PathFollower::BikeStopIdleSounds(std::shared_ptr<engine::AudioClip> clip, bool loop) {
  BikePlaySound(std::move(clip), loop);
}

}  // namespace TorvelInteractive::Varn::GamePlay
