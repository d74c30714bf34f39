// The rider: moves a player's or an AI rider along its spline path, with braking, boosts, ramps,
// loops, crashes with a ragdoll and respawn, and the finishing position.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Connection.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsListener.h"
#include "engine/physics/Rigidbody.h"
#include "game/persistence/RaceResult.h"
#include "game/race/CameraFollowRotate.h"
#include "kits/spline/EndOfPath.h"
#include "kits/spline/SplinePath.h"

namespace TorvelInteractive::Varn::GamePlay {

class PathFollower : public engine::Component, public engine::PhysicsListener {
 public:
  engine::Ref<engine::GameObject> PlayerCharacter;
  engine::Ref<engine::Rigidbody> PlayerRigidBody;
  float MaxBikeSpeed = 0;
  float SpeedMult = 0;
  float ActualSpeed = 0;
  float BrakeFactor = 0.1f;
  bool IsDead = false;
  bool IsTakingInput = false;
  float RespawnDistFact = 1.0f;
  float RespawnTimeFact = 1.0f;
  bool IsCollided = false;
  bool CallCoroutine = false;
  engine::Ref<engine::Animator> PlayerAnimator;
  engine::Ref<CameraFollowRotate> CameraHandle;
  bool IsAI = false;
  bool DumbAI = false;
  bool ToStopAI = false;
  bool AIEnterTrigger = false;
  bool RandomStopAI = true;
  int RandomStopCall = 3;
  int RandomStopTime = 2;
  bool RampStarted = false;
  bool SlowCameraLerp = false;
  bool LoopStarted = false;
  engine::Ref<kits::spline::SplinePath> followedPath;
  kits::spline::EndOfPath endOfPathInstruction = kits::spline::EndOfPath::Stop;
  float distanceTravelled = 0;
  bool ResetPathData = false;
  bool SearchForPath = false;
  std::vector<engine::Ref<engine::GameObject>> AIPaths{2};
  engine::TemplateRef PlayerRagdoll;
  engine::Ref<engine::GameObject> RagdollInst;
  engine::Ref<engine::Animator> FrontTyre;
  engine::Ref<engine::Animator> BackTyre;
  // Its 3-D text (a Text component on it or below) shows the finishing position.
  engine::Ref<engine::GameObject> PositionText;
  bool FinishLineCheck = false;
  engine::Ref<engine::AudioSource> BikeSoundSource;
  engine::Ref<engine::GameObject> SkidMark;
  float BoostSpeed = 3.0f;
  bool SpeedBoost = false;
  bool StartBoost = false;
  bool BoostTriggerd = false;
  float BoostTime = 1.0f;
  float TempBikeSpeed = 0;
  engine::Ref<engine::GameObject> NosParticles;
  engine::Ref<engine::GameObject> CameraSpeedlines;

  void VisitFields(engine::FieldVisitor& v) override;

  // The finish counter reports this rider's position (1 = first) and, to the rider that decided
  // the race, its result: reported 1.5 s later, once the position has been shown.
  void OnGameEnd(int position, std::optional<Generic::RaceResult> decided = std::nullopt);
  // The position the finish counter gave this race; 0 while the rider is still on the track.
  int FinishedAs() const { return finishedAs_; }
  // Readies the player's rider for a new race.
  void ResetPlayer();
  // Sound hooks for the scene.
  void BikePlaySound(std::shared_ptr<engine::AudioClip> clip, bool loop = false);
  void BikeStopIdleSounds(std::shared_ptr<engine::AudioClip> clip, bool loop = false);

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnCollisionEnter(const engine::Collision& collision) override;

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void TakePath();
  void DecideDriving();
  void RideStep();
  void UpdateSoundAndRandomStops();
  void OnPathChanged();
  void PlaceAtPathStart(const kits::spline::SplinePath& path);

  void ApplyBrakes();
  engine::Routine StopingFriction();
  engine::Routine SetBoostFalse();
  void SetBoostInActive();
  void StartBoostOnPad(engine::GameObject& pad);

  void AIRandomStop();
  engine::Routine RandomStop();
  void DecisionOnCollision();
  void WorkOnDecision(int DecisionValue);

  void Crash();
  void SpawnRagdoll();
  engine::Routine RestartAIAfterDeath();
  void StandUp();
  engine::Routine ShowPosition(int pos, std::optional<Generic::RaceResult> decided);
  void ShowPositionNumber(int pos);
  void BikeTyreStartHandle();
  void BikeTyreStopHandle();
  void ReachFinish(engine::GameObject& finish);
  void SetRideAnimation(bool riding);

  // What the rider starts its first race with, so later races can start the same way.
  struct FreshState {
    float topSpeed = 0;
    bool kinematic = false;
    engine::RigidbodyConstraints constraints{};
  };

  engine::Connection path_changed_;  // the path taken last
  std::optional<FreshState> fresh_;
  int finishedAs_ = 0;
};

}  // namespace TorvelInteractive::Varn::GamePlay
