// The race camera: follows the player's rider from an offset and looks at it, with special
// framings for obstacle zones, the start and the finish, a crash shake and the win celebration.
// Offsets are taken in the rider's heading (its direction of travel turned level, world up), so the
// camera neither rolls nor dives with the rider; it keeps a fallen rider in view until the respawn
// hands it back, and it never stays behind scenery that would hide the rider.
#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/EnumNames.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace TorvelInteractive::Varn::GamePlay {

// How FollowOffsetPosition is applied to the target.
enum class OffsetSpace { World = 0, Self = 1 };

}  // namespace TorvelInteractive::Varn::GamePlay

template <>
struct engine::EnumNames<TorvelInteractive::Varn::GamePlay::OffsetSpace> {
  using E = TorvelInteractive::Varn::GamePlay::OffsetSpace;
  static constexpr std::array<std::pair<std::string_view, E>, 2> members{{
      {"World", E::World},
      {"Self", E::Self},
  }};
};

namespace TorvelInteractive::Varn::GamePlay {

class CameraFollowRotate : public engine::Component {
 public:
  engine::Ref<engine::GameObject> target;
  engine::Vec3 StartStatePos;
  engine::Vec3 StartStateRot;
  engine::Vec3 EndPosition;
  engine::Vec3 EndRotation;
  engine::Vec3 FollowOffsetPosition;
  engine::Vec3 FollowOffsetRotation;
  engine::Vec3 HurdlePosition;
  engine::Vec3 HurdleRotation;
  // How far in front of scenery that would hide the rider the camera stays, in world units.
  float SceneryMargin = 0.3f;
  bool HurdleDetected = false;
  bool MoveToStartPos = false;
  bool RaceEndPosition = false;
  bool lookAt = true;
  OffsetSpace FollowOffsetPositionSpace = OffsetSpace::Self;
  float CameraPosLerpSpeed = 0.07f;
  float TempCameraPosLerpSpeed = 0;
  float SlowDownPosLerp = 0.4f;
  float EndPosLerpSpeed = 0.07f;
  float CameraRotLerpSpeed = 0.07f;
  bool SetCamTarget = true;
  bool LerpSpeedSlowDown = false;
  bool ShakeCamera = false;
  float ShakeTimeRemaining = 0;
  float ShakePower = 0;
  float ShakeFadeTime = 0;
  // The celebration object: its audio source is started and the effect shown.
  engine::Ref<engine::GameObject> WinningParticles;

  void VisitFields(engine::FieldVisitor& v) override;

  void SetNewPosRot(engine::Vec3 NewPos, engine::Vec3 NewRot);
  void StartShake(float length, float power);
  // Drops the target (the camera holds still), or lets it take the "Player" object again.
  void SetCameraTarget();
  void PlayWinParticles();
  // A switch between the designer's easing rate and SlowDownPosLerp.
  void SlowCameraPosLerp();

 protected:
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  engine::Routine EndStartFraming();
  void TakePlayerAsTarget();
  void Frame(float dt);
  void EaseTowards(const engine::Vec3& localPoint, const engine::Vec3& lookOffset, float posRate,
                   float dt);
  void FollowNormally(float dt);
  void WatchFallenRider(const engine::GameObject& rider, float dt);
  void UpdateHeading(const engine::Transform& followed);
  engine::Vec3 Framed(const engine::Vec3& localPoint) const;
  void KeepInSight(const engine::Vec3& watched);
  void Shake(float dt);
  engine::Quat LookFromCamera(const engine::Vec3& lookOffset) const;
  engine::Quat LookAtPoint(const engine::Vec3& point, const engine::Vec3& lookOffset) const;

  struct Pose {
    engine::Vec3 position;
    engine::Quat rotation;
  };
  std::optional<Pose> startPose_;
  engine::Ref<engine::GameObject> fallen_;  // the rider let go of at its crash
  engine::Vec3 heading_{0, 0, 1};           // level direction of travel
  bool headingKnown_ = false;
};

}  // namespace TorvelInteractive::Varn::GamePlay
