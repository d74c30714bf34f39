// The rider's pose on the bike and the small cosmetic movers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../GameTest.h"
#include "engine/Vec3Near.h"
#include "engine/animation/Animator.h"
#include "engine/render/Camera.h"
#include "game/race/Floating.h"
#include "game/race/PlayerIK.h"
#include "game/race/PlayerRotater.h"
#include "game/race/RiderComponents.h"
#include "game/race/movewithmouse.h"

namespace TorvelInteractive::Varn::GamePlay {
namespace {

using chainline_test::Near;
using engine::AvatarIKGoal;
using engine::GameObject;
using engine::Vec3;

// Checks how a rider's limbs, look and hips are posed, and how three small movers turn, bob or
// follow the pointer. The fixture builds a model whose targets are markers at distinct positions,
// so a goal's position tells which marker it came from. A test changes the model's state, runs one
// frame so the component writes its goals into the animator, and reads them back from there. The
// movers are tested on bare objects by running frames and comparing their transforms.
class RiderPoseTest : public chainline_test::GameTest {
 protected:
  void SetUp() override {
    chainline_test::GameTest::SetUp();
    RegisterRiderComponents(rt().registry());
  }

  GameObject& Marker(const std::string& name, Vec3 at) {
    GameObject& o = rt().objects().CreateObject(name);
    o.transform().SetPosition(at);
    return o;
  }

  // A rider model with an animator that knows "ride", a hips bone and every pose target.
  PlayerIK& MakeModel() {
    GameObject& model = rt().objects().CreateObject("Model");
    // Kept inactive until every target is set, so the pose component wakes with its references
    // complete.
    model.SetActive(false);
    auto& animator = model.AddComponent<engine::Animator>();
    engine::AnimatorController controller;
    engine::AnimatorParameter ride;
    ride.name = "ride";
    ride.type = engine::AnimatorParameterType::Bool;
    controller.parameters.push_back(ride);
    EXPECT_TRUE(animator.SetController(controller));
    // The hips sit one level below the spine, not directly under the model, so the component has
    // to search deeper than the direct children to turn them.
    GameObject& spine = rt().objects().CreateObject("Spine", &model);
    rt().objects().CreateObject("Hips", &spine);
    auto& ik = model.AddComponent<PlayerIK>();
    ik.ikActive = true;
    ik.NewRightHandPosRot = Marker("RightBar", {1, 1, 0});
    ik.NewLeftHandPosRot = Marker("LeftBar", {1, 1, 1});
    ik.NewLeftHandShootPosRot = Marker("Aim", {5, 2, 0});
    ik.NewRightFootPosRot = Marker("RightPeg", {0, 0.3f, 0});
    ik.NewLeftFootPosRot = Marker("LeftPeg", {0, 0.3f, 1});
    ik.NewLeftFootRestPosRot = Marker("Ground", {0, 0, 1.5f});
    ik.lookTarget = Marker("Road", {20, 1, 0});
    ik.lookWeight = 0.8f;
    ik.headWeight = 0.6f;
    ik.HipRotation = {0, 0, 15};
    model.SetActive(true);
    return ik;
  }
  const engine::IKGoal& Goal(PlayerIK& ik, AvatarIKGoal goal) {
    return ik.PlayerAnimator->GetIKGoal(goal);
  }
};

TEST_F(RiderPoseTest, HandsAndFeetGoOntoTheBikeAndTheLeftFootDownWhileStopped) {
  PlayerIK& ik = MakeModel();
  rt().Frame();
  // MakeModel never sets PlayerAnimator, so this shows that the component picked up the animator
  // on its own object.
  ASSERT_EQ(ik.PlayerAnimator.Get(), ik.gameObject().GetComponent<engine::Animator>());
  EXPECT_TRUE(Near(Goal(ik, AvatarIKGoal::RightHand).position, {1, 1, 0}, 1e-6f));
  EXPECT_EQ(Goal(ik, AvatarIKGoal::RightHand).positionWeight, 1.0f);
  EXPECT_EQ(Goal(ik, AvatarIKGoal::RightHand).rotationWeight, 1.0f);
  EXPECT_TRUE(Near(Goal(ik, AvatarIKGoal::LeftHand).position, {1, 1, 1}, 1e-6f));
  EXPECT_TRUE(Near(Goal(ik, AvatarIKGoal::RightFoot).position, {0, 0.3f, 0}, 1e-6f));
  EXPECT_TRUE(Near(Goal(ik, AvatarIKGoal::LeftFoot).position, {0, 0, 1.5f}, 1e-6f))
      << "stopped: the foot is on the ground";
  const auto& look = ik.PlayerAnimator->GetLookAt();
  EXPECT_FLOAT_EQ(look.weight, 0.8f);
  EXPECT_FLOAT_EQ(look.headWeight, 0.6f);
  EXPECT_TRUE(Near(look.position, {20, 1, 0}, 1e-6f));
  GameObject* hips = ik.gameObject().Find("Spine/Hips");
  EXPECT_TRUE(Near(hips->transform().LocalEulerAngles(), {0, 0, 15}, 1e-3f));

  // Only the left foot depends on "ride": it rests at the ground marker while the flag is off and
  // moves to the peg one frame after it is set.
  ik.PlayerAnimator->SetBool("ride", true);
  rt().Frame();
  EXPECT_TRUE(Near(Goal(ik, AvatarIKGoal::LeftFoot).position, {0, 0.3f, 1}, 1e-6f))
      << "riding: the foot is on the peg";
}

TEST_F(RiderPoseTest, ShootingOrAMissingLeftHandTargetAimsTheLeftHandAndTheLook) {
  for (bool shooting : {true, false}) {
    SCOPED_TRACE(shooting ? "shooting" : "no left-hand target");
    // A second runtime for the second case, so that no goals or markers are left over from the
    // first.
    SetUp();
    PlayerIK& ik = MakeModel();
    ik.Shooting = shooting;
    // Clearing the handlebar target must send the left hand to the aim marker just as shooting
    // does, while the look still ends on the road.
    if (!shooting) ik.NewLeftHandPosRot.Reset();
    rt().Frame();
    EXPECT_TRUE(Near(Goal(ik, AvatarIKGoal::LeftHand).position, {5, 2, 0}, 1e-6f));
    const auto& look = ik.PlayerAnimator->GetLookAt();
    // Not shooting, the look weights and the road target are set after the aim.
    EXPECT_TRUE(Near(look.position, shooting ? Vec3{5, 2, 0} : Vec3{20, 1, 0}, 1e-6f));
    EXPECT_FLOAT_EQ(look.weight, shooting ? 1.0f : 0.8f);
  }
}

// Targets and weights are all filled in, so zero weights can only come from the switch being off.
TEST_F(RiderPoseTest, InactiveIKSetsNoGoals) {
  PlayerIK& ik = MakeModel();
  ik.ikActive = false;
  rt().Frame();
  EXPECT_EQ(Goal(ik, AvatarIKGoal::RightHand).positionWeight, 0.0f);
  EXPECT_EQ(ik.PlayerAnimator->GetLookAt().weight, 0.0f);
}

TEST_F(RiderPoseTest, FloatingBobsAFewCentimetresWithAPeriodOfTwoPiSeconds) {
  GameObject& object = rt().objects().CreateObject("Coin");
  object.SetActive(false);
  object.transform().SetPosition({2, 1, 0});
  auto& floating = object.AddComponent<Floating>();
  // The length of 3 must not matter: normalised, the bob is 0.05 either way from y = 1, where the
  // raw vector would give 0.15.
  floating.direction = {0, 3, 0};  // normalised when created
  object.SetActive(true);

  float lowest = 1, highest = 1;
  // 2 * pi * 60 is about 376.99 and is cut to 376, one frame short of a full turn. The angle
  // therefore stays below 2 * pi throughout the loop, and the extra frame after it completes the
  // turn.
  const auto frames = static_cast<int>(2 * engine::kPi * 60);
  for (int i = 0; i < frames; ++i) {
    rt().Frame();
    const Vec3 p = object.transform().Position();
    EXPECT_FLOAT_EQ(p.x, 2);
    lowest = std::min(lowest, p.y);
    highest = std::max(highest, p.y);
    EXPECT_LT(floating.currentAngle, 2 * engine::kPi);
  }
  EXPECT_NEAR(highest, 1.05f, 1e-4f);
  EXPECT_NEAR(lowest, 0.95f, 1e-4f);
  rt().Frame();  // a full turn: back where it started
  EXPECT_NEAR(object.transform().Position().y, 1.0f, 1e-3f);
}

// One row: the frame length, the number of frames and the yaw expected after them in degrees.
struct RotaterCase {
  double frameSeconds;
  int frames;
  float expectedYaw;
};

// The speed counts degrees per frame, not per second: 10 frames turn 30 degrees at either frame
// length. 70 frames turn 210, which reads back as -150.
TEST_F(RiderPoseTest, PlayerRotaterTurnsByItsSpeedEveryFrameWhateverTheFrameTime) {
  for (const auto& c : {RotaterCase{1.0 / 60, 10, 30}, RotaterCase{1.0 / 20, 10, 30},
                        RotaterCase{1.0 / 60, 70, -150}}) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames of " + std::to_string(c.frameSeconds));
    SetUp();
    dynamic_cast<engine::ManualClock&>(rt().clock()).SetFrameSeconds(c.frameSeconds);
    GameObject& podium = rt().objects().CreateObject("Podium");
    podium.AddComponent<PlayerRotater>().RotationSpeed = 3;
    rt().RunFrames(c.frames);
    EXPECT_TRUE(Near(podium.transform().LocalEulerAngles(), {0, c.expectedYaw, 0}, 1e-2f));
  }
}

TEST_F(RiderPoseTest, MoveWithMouseFollowsThePointerInFrontOfTheMainCamera) {
  GameObject& camera = rt().objects().CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.AddComponent<engine::Camera>();
  camera.transform().SetPosition({0, 1, -10});
  GameObject& cursor = rt().objects().CreateObject("Cursor");
  cursor.AddComponent<movewithmouse>();
  rt().input().SetPointerPosition({640, 360});  // the default screen's centre
  rt().Frame();
  // The pointer is at the screen's centre, so the cursor sits straight ahead of the camera, 0.1 in
  // front of it: z = -10 + 0.1.
  EXPECT_TRUE(Near(cursor.transform().Position(), {0, 1, -9.9f}, 1e-5f));

  camera.SetActive(false);
  // The pointer moves as well, so a cursor still driven by the inactive camera would give itself
  // away by leaving its place.
  rt().input().SetPointerPosition({0, 0});
  rt().Frame();
  EXPECT_TRUE(Near(cursor.transform().Position(), {0, 1, -9.9f}, 1e-5f)) << "no camera: stays put";

  // The race camera takes over as the main one.
  GameObject& race = rt().objects().CreateObject("Race Camera");
  // The same tag on a new camera: the component must look up the main camera again, not hold on to
  // the first one it found.
  race.SetTag("MainCamera");
  race.AddComponent<engine::Camera>();
  race.transform().SetPosition({5, 0, 0});
  rt().input().SetPointerPosition({640, 360});  // the default screen's centre
  rt().Frame();
  EXPECT_TRUE(Near(cursor.transform().Position(), {5, 0, 0.1f}, 1e-5f));
}

}  // namespace
}  // namespace TorvelInteractive::Varn::GamePlay
