// The race camera on one physics step per frame (0.02 s frames), following a target tagged
// "Player" that stands at (10, 0, 0) turned 90 degrees about Y (+Z to +X, +X to -Z).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../GameTest.h"
#include "engine/Log.h"
#include "engine/Vec3Near.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "game/race/CameraFollowRotate.h"
#include "game/race/PathFollower.h"
#include "game/race/RiderComponents.h"

namespace TorvelInteractive::Varn::GamePlay {
namespace {

using chainline_test::Near;
using engine::GameObject;
using engine::Vec3;

// Expected values below build on this step: a rate of 10 covers 10 * 0.02 = 0.2 of the way per
// frame, and a rate of 50 covers all of it.
constexpr double kStep = 0.02;

class CameraTest : public chainline_test::GameTest {
 protected:
  // Tests that loop over cases call this again for each row, so it must stay repeatable. The cast
  // throws if the runtime's clock is not a manual one.
  void SetUp() override {
    chainline_test::GameTest::SetUp();
    dynamic_cast<engine::ManualClock&>(rt().clock()).SetFrameSeconds(kStep);
    RegisterRiderComponents(rt().registry());
  }

  // With this pose an offset (x, y, z) in the target's frame lands at world (10 + z, y, -x); the
  // goals in the tests are worked out that way.
  GameObject& MakeTarget() {
    GameObject& target = rt().objects().CreateObject("Rider");
    target.SetTag("Player");
    target.transform().SetPosition({10, 0, 0});
    target.transform().SetEulerAngles({0, 90, 0});
    return target;
  }

  // A camera at the origin looking along +Z, awake but not yet started.
  CameraFollowRotate& MakeCamera() {
    GameObject& object = rt().objects().CreateObject("Camera");
    // Inactive while the component is added, so that it wakes only once the object is switched on.
    // Tests then set its fields before the first frame starts it.
    object.SetActive(false);
    auto& camera = object.AddComponent<CameraFollowRotate>();
    object.SetActive(true);
    return camera;
  }
  Vec3 Position(const CameraFollowRotate& c) const { return c.gameObject().transform().Position(); }
};

struct EaseCase {
  float rate;
  float fraction;  // of the way to the goal after one step
};

TEST_F(CameraTest, OneFollowStepEasesByTheRateTimesTheStepClampedToOne) {
  // The fraction is rate * 0.02 held between 0 and 1: 0.07 gives 0.0014, 80 would give 1.6 and
  // stops at 1, and -5 stops at 0 instead of moving the camera away.
  const std::vector<EaseCase> cases = {{0.07f, 0.0014f}, {10, 0.2f}, {50, 1},
                                       {80, 1},          {0, 0},     {-5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("rate " + std::to_string(c.rate));
    SetUp();
    MakeTarget();
    CameraFollowRotate& camera = MakeCamera();
    camera.FollowOffsetPosition = {0, 2, -5};  // behind, in the target's frame: world (5, 2, 0)
    camera.CameraPosLerpSpeed = c.rate;
    camera.CameraRotLerpSpeed = c.rate;
    rt().Frame();  // starts, then takes one physics step
    // The camera starts at the origin, so the distance covered is the goal times the fraction: a
    // rate of 10 puts it at (1, 0.4, 0).
    EXPECT_TRUE(Near(Position(camera), Vec3{5, 2, 0} * c.fraction, 1e-5f));
  }
}

TEST_F(CameraTest, AFullRotationStepLooksAtTheTargetPlusTheOffset) {
  MakeTarget();
  CameraFollowRotate& camera = MakeCamera();
  camera.FollowOffsetPosition = {0, 2, -5};
  camera.FollowOffsetRotation = {0, 0, 3};
  camera.CameraPosLerpSpeed = 50;
  camera.CameraRotLerpSpeed = 50;
  rt().Frame();
  // From (5, 2, 0) towards (10, 0, 0), shifted by the offset.
  const Vec3 forward = camera.gameObject().transform().Forward();
  // The rotation offset is added along the world axes: (10, 0, 0) - (5, 2, 0) + (0, 0, 3) = (5,
  // -2, 3). Turned into the target's frame it would give (8, -2, 0).
  EXPECT_TRUE(Near(forward, Vec3{5, -2, 3}.Normalized(), 1e-4f));

  // With a rotation rate of 0 the camera must keep the heading set by hand, even though the target
  // is still there to look at.
  camera.CameraRotLerpSpeed = 0;
  camera.gameObject().transform().SetEulerAngles({0, 0, 0});
  rt().Frame();
  EXPECT_TRUE(Near(camera.gameObject().transform().Forward(), {0, 0, 1}, 1e-5f));
}

struct FramingCase {
  std::string name;
  bool hurdle, start, end;
  Vec3 goal;
};

TEST_F(CameraTest, FramingModesTakePriorityHurdleThenStartThenFinish) {
  // Rows switch off one flag after another from the top, and each mode has an offset of its own,
  // so the goal reached shows which mode won. The hurdle offset (1, 0, 0), for one, lands at (10,
  // 0, -1).
  const std::vector<FramingCase> cases = {
      {"hurdle", true, true, true, {10, 0, -1}},
      {"start", false, true, true, {10, 1, 0}},
      {"finish", false, false, true, {11, 0, 0}},
      {"follow", false, false, false, {12, 2, -2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    MakeTarget();
    CameraFollowRotate& camera = MakeCamera();
    camera.SetNewPosRot({1, 0, 0}, {0, 0, 0});
    camera.StartStatePos = {0, 1, 0};
    camera.EndPosition = {0, 0, 1};
    camera.FollowOffsetPosition = {2, 2, 2};
    camera.HurdleDetected = c.hurdle;
    camera.MoveToStartPos = c.start;
    camera.RaceEndPosition = c.end;
    // Only the finish framing eases at its own rate.
    camera.CameraPosLerpSpeed = c.name == "finish" ? 0 : 50;
    // The rate a mode should not use is 0, so a mode easing at the wrong one would stay at the
    // origin and miss its goal.
    camera.EndPosLerpSpeed = c.name == "finish" ? 50 : 0;
    rt().Frame();
    EXPECT_TRUE(Near(Position(camera), c.goal, 1e-4f));
  }
}

TEST_F(CameraTest, StartFramingEndsOneSecondAfterEachEnable) {
  MakeTarget();
  GameObject& object = rt().objects().CreateObject("Camera");
  object.SetActive(false);
  auto& camera = object.AddComponent<CameraFollowRotate>();
  // Set before the object is switched on, which MakeCamera would not allow, so that the flag is
  // already up when the second begins.
  camera.MoveToStartPos = true;
  object.SetActive(true);
  // 49 frames make 0.98 s, just short of the second; the next frame reaches 1.00 s and must clear
  // the flag.
  rt().RunFrames(49);
  EXPECT_TRUE(camera.MoveToStartPos);
  rt().Frame();
  EXPECT_FALSE(camera.MoveToStartPos);
}

TEST_F(CameraTest, WorldFrameFollowIsExactAndWithoutLookTheOwnFrameStepsAFixedShare) {
  MakeTarget();
  CameraFollowRotate& camera = MakeCamera();
  camera.FollowOffsetPositionSpace = OffsetSpace::World;
  camera.FollowOffsetPosition = {0, 3, -4};
  rt().Frame();
  // No rate is set here: the world offset is added to (10, 0, 0) as it stands, unturned, and
  // reached in a single frame.
  EXPECT_TRUE(Near(Position(camera), {10, 3, -4}, 1e-5f));
  EXPECT_TRUE(Near(camera.gameObject().transform().Forward(), Vec3{0, -3, 4}.Normalized(), 1e-4f));

  camera.FollowOffsetPositionSpace = OffsetSpace::Self;
  camera.lookAt = false;
  camera.CameraPosLerpSpeed = 0.25f;  // a share per step: no step length in it
  camera.FollowOffsetPosition = {0, 3, 0};
  rt().Frame();
  // The goal is (10, 3, 0), 4 away along Z, and a quarter of that brings z from -4 to -3.
  // Multiplied by the step length the share would be 0.005 and z would only reach -3.98.
  EXPECT_TRUE(Near(Position(camera), Vec3{10, 3, -4} + Vec3{0, 0, 4} * 0.25f, 1e-5f));
}

TEST_F(CameraTest, WithoutATargetItWarnsAndStandsStill) {
  CameraFollowRotate& camera = MakeCamera();
  camera.gameObject().transform().SetPosition({1, 1, 1});
  engine::LogCapture log;
  rt().RunFrames(3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Missing target ref !"));
  EXPECT_TRUE(Near(Position(camera), {1, 1, 1}, 0));
}

TEST_F(CameraTest, TheShakeFadesLinearlyToNothingAndWaitsForItsSwitch) {
  MakeTarget();
  CameraFollowRotate& camera = MakeCamera();
  camera.CameraPosLerpSpeed = 0;  // framing holds still, so every move is the shake
  camera.CameraRotLerpSpeed = 0;
  // Lets the camera start and find its target first, so that the frames after this one show
  // nothing but the shake.
  rt().Frame();

  camera.StartShake(0.3f, 0.5f);
  // The fade is power lost per second, 0.5 / 0.3 or about 1.67, so each step takes about 0.033 and
  // the shake is spent after 15 steps.
  EXPECT_FLOAT_EQ(camera.ShakeFadeTime, 0.5f / 0.3f);
  rt().RunFrames(5);
  EXPECT_TRUE(Near(Position(camera), {0, 0, 0}, 0)) << "shaking is not allowed yet";
  // The five frames would have used up 0.1 s, so an unchanged time shows that the countdown waits
  // for the switch too.
  EXPECT_FLOAT_EQ(camera.ShakeTimeRemaining, 0.3f);

  camera.ShakeCamera = true;
  bool moved = false;
  // Five steps more than the shake lasts, to check that the power stays at 0 and does not turn
  // negative.
  for (int step = 0; step < 20; ++step) {
    const Vec3 before = Position(camera);
    // Read before the frame, because the step's offset is bounded by the power it starts with, not
    // by the faded power left afterwards.
    const float power = camera.ShakePower;
    rt().Frame();
    const Vec3 offset = Position(camera) - before;
    EXPECT_LE(std::abs(offset.x), power + 1e-6f);
    EXPECT_LE(std::abs(offset.y), power + 1e-6f);
    EXPECT_EQ(offset.z, 0.0f);
    // The bounds above would also hold for a camera that never moves, so at least one step has to
    // show a real offset.
    moved = moved || offset.SquaredLength() > 0;
    const float expected = std::max(0.0f, 0.5f - (step + 1) * 0.02f * 0.5f / 0.3f);
    EXPECT_NEAR(camera.ShakePower, expected, 1e-4f) << "step " << step;
  }
  EXPECT_TRUE(moved);
  EXPECT_LE(camera.ShakeTimeRemaining, 0.0f);
  // Each offset adds to the last position and the framing rate is 0, so the camera rests where the
  // shake left it, not necessarily at the origin.
  const Vec3 rested = Position(camera);
  rt().RunFrames(3);
  EXPECT_TRUE(Near(Position(camera), rested, 0));
}

TEST_F(CameraTest, SlowLerpSwitchTogglesAndRestoresTheRate) {
  CameraFollowRotate& camera = MakeCamera();
  camera.CameraPosLerpSpeed = 0.9f;
  camera.SlowCameraPosLerp();
  EXPECT_TRUE(camera.LerpSpeedSlowDown);
  EXPECT_EQ(camera.CameraPosLerpSpeed, 0.4f);
  // The first call puts the current rate aside here, and the second call brings it back from here.
  EXPECT_EQ(camera.TempCameraPosLerpSpeed, 0.9f);
  camera.SlowCameraPosLerp();
  EXPECT_FALSE(camera.LerpSpeedSlowDown);
  EXPECT_EQ(camera.CameraPosLerpSpeed, 0.9f);
}

TEST_F(CameraTest, SetCameraTargetLetsGoAndTakesThePlayerBack) {
  GameObject& target = MakeTarget();
  CameraFollowRotate& camera = MakeCamera();
  rt().Frame();
  ASSERT_EQ(camera.target.Get(), &target);

  camera.SetCameraTarget();
  EXPECT_FALSE(camera.target);
  EXPECT_FALSE(camera.SetCamTarget);
  // The rider is still active and tagged "Player", so these frames show that the camera does not
  // look for it again while SetCamTarget is off.
  rt().RunFrames(3);
  EXPECT_FALSE(camera.target) << "held still while the rider is crashed";

  camera.SetCameraTarget();
  EXPECT_TRUE(camera.SetCamTarget);
  // The second call only raises the flag; the target itself is found again during the next frame.
  rt().Frame();
  EXPECT_EQ(camera.target.Get(), &target);

  target.SetActive(false);
  rt().Frame();
  EXPECT_FALSE(camera.target) << "an inactive target is dropped";
}

// Let go of at a crash, the camera stands where it is but turns to keep the rider's ragdoll in
// view; with no rider left to watch it warns as before.
TEST_F(CameraTest, ALetGoRiderIsWatchedWhereItsRagdollTumbles) {
  engine::RegisterPhysicsComponents(rt().registry());
  GameObject& rider = MakeTarget();
  auto& follower = rider.AddComponent<PathFollower>();
  GameObject& ragdoll = rt().objects().CreateObject("Ragdoll");
  GameObject& body = rt().objects().CreateObject("Body", &ragdoll);
  // Kinematic, so that gravity does not move the body and the expected viewing direction stays
  // fixed.
  body.AddComponent<engine::Rigidbody>().SetKinematic(true);
  body.transform().SetPosition({10, 0, 8});  // thrown off to the side
  // The ragdoll is no child of the rider; this reference on the follower is what links the two.
  follower.RagdollInst = &ragdoll;
  CameraFollowRotate& camera = MakeCamera();
  camera.CameraPosLerpSpeed = 0;
  camera.CameraRotLerpSpeed = 50;
  rt().Frame();
  camera.SetCameraTarget();
  engine::LogCapture log;
  const Vec3 stood = Position(camera);
  rt().RunFrames(3);
  EXPECT_FALSE(log.Contains("Missing target ref !"));
  EXPECT_TRUE(Near(Position(camera), stood, 1e-6f));
  EXPECT_TRUE(Near(camera.gameObject().transform().Forward(), (Vec3{10, 0, 8} - stood).Normalized(),
                   1e-4f));

  // The ragdoll itself is still there, but the rider whose follower led to it is gone, so the
  // camera has nothing to watch.
  rt().objects().Destroy(&rider);
  rt().RunFrames(2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Missing target ref !"));
}

// Scenery between the rider and the camera's place pulls the camera in front of it; an obstacle
// the rider rides through, or a body physics moves, does not.
TEST_F(CameraTest, ScenerySolidsNeverStandBetweenTheCameraAndTheRider) {
  struct Case {
    const char* name;
    std::string tag;
    bool moved;  // a body physics moves
    bool pulledIn;
  };
  const Case cases[] = {{"a post", "Untagged", false, true},
                        {"an obstacle", "obstacle", false, false},
                        {"a ragdoll's limb", "Untagged", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    engine::RegisterPhysicsComponents(rt().registry());
    MakeTarget();  // at (10, 0, 0), the camera's place 5 behind it at (5, 1, 0)
    GameObject& wall = rt().objects().CreateObject("Wall");
    wall.SetTag(c.tag);
    // The wall spans x 6.8 to 7.2, and the line from the rider to (5, 1, 0) crosses its middle at
    // y 0.6, so it blocks the view in all three cases.
    wall.transform().SetPosition({7, 1, 0});
    wall.AddComponent<engine::BoxCollider>().SetSize({0.4f, 4, 4});
    // The body is the only difference from the post: same tag, same collider, yet it must not pull
    // the camera in.
    if (c.moved) wall.AddComponent<engine::Rigidbody>().SetKinematic(true);
    CameraFollowRotate& camera = MakeCamera();
    camera.FollowOffsetPosition = {0, 1, -5};
    camera.CameraPosLerpSpeed = 50;
    camera.CameraRotLerpSpeed = 50;
    rt().RunFrames(2);
    const Vec3 at = Position(camera);
    if (c.pulledIn) {
      EXPECT_GT(at.x, 7.2f) << "in front of the wall, on the rider's side";
      EXPECT_LT(at.x, 10.0f);
    } else {
      EXPECT_TRUE(Near(at, {5, 1, 0}, 1e-4f));
    }
  }
}

// Up a loop's wall the rider points at the sky and then hangs upside down: the camera keeps the
// level heading it came in with instead of following the rider's frame under the ground.
TEST_F(CameraTest, ARiderUpALoopIsFollowedInItsLevelHeading) {
  GameObject& target = MakeTarget();
  CameraFollowRotate& camera = MakeCamera();
  camera.FollowOffsetPosition = {0, 3, -7};
  camera.CameraPosLerpSpeed = 50;
  camera.CameraRotLerpSpeed = 50;
  // The level frame has to come first: it gives the camera the heading that it keeps through the
  // steep pitches below.
  rt().Frame();
  EXPECT_TRUE(Near(Position(camera), {3, 3, 0}, 1e-4f));
  for (float pitch : {-60.0f, -120.0f, -180.0f}) {
    SCOPED_TRACE(pitch);
    // At -180 the rider's own frame would turn the offset (0, 3, -7) into world (17, -3, 0), ahead
    // of the rider and below the ground.
    target.transform().SetEulerAngles({pitch, 90, 0});
    rt().Frame();
    EXPECT_TRUE(Near(Position(camera), {3, 3, 0}, 1e-4f));
  }
}

TEST_F(CameraTest, WinParticlesStartTheirSoundAndShow) {
  CameraFollowRotate& camera = MakeCamera();
  GameObject& effect = rt().objects().CreateObject("Confetti");
  effect.SetActive(false);
  auto& sound = effect.AddComponent<engine::AudioSource>();
  // Otherwise switching the effect on could start the sound by itself, and the check below would
  // not prove that PlayWinParticles did.
  sound.playOnAwake = false;
  auto clip = std::make_shared<engine::AudioClip>();
  clip->length = 2;
  sound.SetClip(clip);
  camera.WinningParticles = effect;
  camera.PlayWinParticles();
  EXPECT_TRUE(effect.ActiveSelf());
  EXPECT_TRUE(sound.IsPlaying());
}

}  // namespace
}  // namespace TorvelInteractive::Varn::GamePlay
