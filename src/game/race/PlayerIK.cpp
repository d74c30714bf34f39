/*
 * Poses the rider model from inside the animator's inverse-kinematics callback. Enabling looks up
 * the animator on the same object and, when the game is presented, connects to its IKPass;
 * disabling drops that connection. Each pass then places the hands and feet on their target
 * objects, sets the look-at and turns the hips last. Shooting switches the left hand to its other
 * target and lets that target steer the gaze too.
 */
#include "game/race/PlayerIK.h"

#include <string_view>

#include "engine/Runtime.h"

namespace TorvelInteractive::Varn::GamePlay {

using engine::AvatarIKGoal;
using engine::GameObject;

namespace {

// The animation model has no skeleton map, so bones are found by name below the model.
GameObject* FindBone(GameObject& root, std::string_view name) {
  // Depth-first search that tests the root itself first; with duplicate names the first match in
  // child order wins.
  if (root.Name() == name) return &root;
  for (const auto& child : root.Children())
    if (auto* found = FindBone(*child, name)) return found;
  return nullptr;
}

}  // namespace

void PlayerIK::VisitFields(engine::FieldVisitor& v) {
  v.Field("NewRightHandPosRot", NewRightHandPosRot);
  v.Field("NewLeftHandPosRot", NewLeftHandPosRot);
  v.Field("NewLeftHandShootPosRot", NewLeftHandShootPosRot);
  v.Field("NewRightFootPosRot", NewRightFootPosRot);
  v.Field("NewLeftFootPosRot", NewLeftFootPosRot);
  v.Field("NewLeftFootRestPosRot", NewLeftFootRestPosRot);
  v.Field("ikActive", ikActive);
  v.Field("Shooting", Shooting);
  v.Field("PlayerAnimator", PlayerAnimator);
  v.Field("HipRotation", HipRotation);
  v.Field("lookTarget", lookTarget);
  v.Field("lookWeight", lookWeight);
  v.Field("bodyWeight", bodyWeight);
  v.Field("headWeight", headWeight);
  v.Field("eyesWeight", eyesWeight);
  v.Field("clampWeight", clampWeight);
}

void PlayerIK::OnEnable() {
  PlayerAnimator = gameObject().GetComponent<engine::Animator>();
  // The animator has just been looked up again, so the bone found under the earlier one is
  // forgotten and searched for anew.
  hips_.Reset();
  // The pose is only seen: unpresented, the animator is left without a handler to raise.
  if (!runtime().Presented()) return;
  if (auto* animator = PlayerAnimator.Get())
    ik_pass_ = animator->IKPass.Connect<&PlayerIK::OnAnimatorIK>(this);
}

void PlayerIK::OnDisable() {
  ik_pass_.Disconnect();
}

void PlayerIK::OnAnimatorIK(int /*layer*/) {
  // The helpers below dereference PlayerAnimator unchecked and rely on this test.
  if (!ikActive || !PlayerAnimator) return;
  if (NewRightHandPosRot) PlaceGoal(AvatarIKGoal::RightHand, NewRightHandPosRot);
  PlaceLeftHand();
  if (NewRightFootPosRot) PlaceGoal(AvatarIKGoal::RightFoot, NewRightFootPosRot);
  if (NewLeftFootPosRot) PlaceLeftFoot();
  // Runs after PlaceLeftHand, so outside shooting these weights replace any it has set; while
  // Shooting, its full-weight look-at stands.
  if (!Shooting) {
    PlayerAnimator->SetLookAtWeight(lookWeight, bodyWeight, headWeight, eyesWeight, clampWeight);
    if (lookTarget) PlayerAnimator->SetLookAtPosition(lookTarget->transform().Position());
  }
  TurnHips();
}

void PlayerIK::PlaceGoal(AvatarIKGoal goal, const engine::Ref<GameObject>& onto) {
  auto& animator = *PlayerAnimator;
  animator.SetIKPositionWeight(goal, 1);
  animator.SetIKRotationWeight(goal, 1);
  // The left hand's shooting target and the foot's rest target can arrive empty, as their callers
  // don't test them; the weights are then 1 but no position or rotation is written.
  if (!onto) return;
  animator.SetIKPosition(goal, onto->transform().Position());
  animator.SetIKRotation(goal, onto->transform().Rotation());
}

void PlayerIK::PlaceLeftHand() {
  // The shooting target is also the fallback when not shooting but NewLeftHandPosRot is empty.
  if (NewLeftHandPosRot && !Shooting) {
    PlaceGoal(AvatarIKGoal::LeftHand, NewLeftHandPosRot);
    return;
  }
  PlaceGoal(AvatarIKGoal::LeftHand, NewLeftHandShootPosRot);
  PlayerAnimator->SetLookAtWeight(1);
  if (NewLeftHandShootPosRot)
    PlayerAnimator->SetLookAtPosition(NewLeftHandShootPosRot->transform().Position());
}

void PlayerIK::PlaceLeftFoot() {
  const bool riding = PlayerAnimator->GetBool("ride");
  PlaceGoal(AvatarIKGoal::LeftFoot, riding ? NewLeftFootPosRot : NewLeftFootRestPosRot);
}

void PlayerIK::TurnHips() {
  // A failed search leaves hips_ empty, so the whole model is walked again on the next pass.
  if (!hips_) hips_ = FindBone(PlayerAnimator->gameObject(), kHipsBone);
  auto* hips = hips_.Get();
  if (!hips) return;
  if (!(HipRotation == hip_euler_)) {
    hip_euler_ = HipRotation;
    hip_rotation_ = engine::Quat::Euler(HipRotation);
  }
  hips->transform().SetLocalRotation(hip_rotation_);
}

}  // namespace TorvelInteractive::Varn::GamePlay
