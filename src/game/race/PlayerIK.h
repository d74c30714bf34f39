// Bends the rider model onto the bike in every inverse-kinematics pass: hands on the bars, feet
// on the pegs (the left foot on the ground while standing still), head look-at and hip turn.
#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/animation/Animator.h"

namespace TorvelInteractive::Varn::GamePlay {

class PlayerIK : public engine::Component {
 public:
  engine::Ref<engine::GameObject> NewRightHandPosRot;
  engine::Ref<engine::GameObject> NewLeftHandPosRot;
  engine::Ref<engine::GameObject> NewLeftHandShootPosRot;
  engine::Ref<engine::GameObject> NewRightFootPosRot;
  engine::Ref<engine::GameObject> NewLeftFootPosRot;
  engine::Ref<engine::GameObject> NewLeftFootRestPosRot;
  bool ikActive = false;
  bool Shooting = false;
  engine::Ref<engine::Animator> PlayerAnimator;
  engine::Vec3 HipRotation;
  engine::Ref<engine::GameObject> lookTarget;
  float lookWeight = 0;
  float bodyWeight = 0;
  float headWeight = 0;
  float eyesWeight = 0;
  float clampWeight = 0;

  // The model's bone that HipRotation turns.
  static constexpr std::string_view kHipsBone = "Hips";

  void VisitFields(engine::FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnAnimatorIK(int layer);
  void PlaceGoal(engine::AvatarIKGoal goal, const engine::Ref<engine::GameObject>& onto);
  void PlaceLeftHand();
  void PlaceLeftFoot();
  void TurnHips();

  engine::Connection ik_pass_;            // the animator's, while enabled
  engine::Ref<engine::GameObject> hips_;  // found once, searched again only when gone
  // HipRotation as a quaternion, worked out again only when the field changes.
  engine::Vec3 hip_euler_;
  engine::Quat hip_rotation_;
};

}  // namespace TorvelInteractive::Varn::GamePlay
