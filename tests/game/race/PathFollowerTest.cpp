// The rider on hand-made scenes: straight paths along +X, a gameplay controller whose race clock
// the tests set, and one physics step per frame (0.02 s frames).
#include "game/race/PathFollower.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GameTest.h"
#include "engine/Log.h"
#include "engine/Vec3Near.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/race/FinishLine.h"
#include "game/race/RiderComponents.h"
#include "kits/native/Vibration.h"
#include "kits/spline/SplineComponents.h"

namespace TorvelInteractive::Varn::GamePlay {
namespace {

using chainline_test::Near;
using engine::GameObject;
using engine::RigidbodyConstraints;
using engine::Vec3;
using kits::spline::SplinePath;

// Length of one manual-clock frame, in seconds. The frame counts and distances expected below are
// worked out from it: at a top speed of 10 a full-speed step covers 10 * 0.02 = 0.2 units, and the
// 0.1 s brake delay spans five frames.
constexpr double kStep = 0.02;

class RiderTest : public chainline_test::GameTest {
 protected:
  // Restart calls this again in the middle of a test, so each step here has to work a second time.
  // The assets are written and copied before MakeRuntime, and the component types are registered
  // before any test creates an object.
  void SetUp() override {
    WriteAsset("Resources/Race/TestRagdoll.json",
               R"({"name": "Ragdoll", "components": [{"type": "Animator"}]})");
    // The game state's fader and the project settings come with the packaged assets.
    for (const char* folder : {"FadeSystem", "Varn"}) {
      const auto packaged = std::filesystem::path("Resources/TorvelInteractive") / folder;
      // A recursive copy creates the target folder itself but not the folders above it, so the
      // parent has to exist first.
      std::filesystem::create_directories((ScratchAssets() / packaged).parent_path());
      // Without skip_existing the copy would report an error on files left by an earlier SetUp in
      // the same test.
      std::filesystem::copy(
          std::filesystem::path(CHAINLINE_BUILD_ASSETS) / packaged, ScratchAssets() / packaged,
          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    }
    MakeRuntime(ScratchAssets());
    // The cast is to a reference, so a runtime with any other kind of clock throws std::bad_cast
    // here instead of running on with the wrong frame length.
    dynamic_cast<engine::ManualClock&>(rt().clock()).SetFrameSeconds(kStep);
    // A fixed seed makes the AI's brake draws and random stops repeat from run to run.
    rt().random().Seed(20240611);
    engine::RegisterPhysicsComponents(rt().registry());
    kits::spline::RegisterSplineComponents(rt().registry());
    RegisterRiderComponents(rt().registry());
  }

  // Gives a test that loops over cases a fresh scene for each one, so paths, riders and race state
  // do not pile up. References taken before the call must not be used after it. The dialogue
  // pointers are filled again by the next MakeController.
  void Restart() {
    camera = nullptr;
    SetUp();
  }

  // The real controller with its countdown off; the tests drive GameStart themselves.
  Varn_GamePlay& MakeController() {
    GameObject& object = rt().objects().CreateObject("GamePlay");
    // Kept inactive until the switches, the player slot and the dialogues are filled in, so that
    // the controller wakes with its final settings.
    object.SetActive(false);
    auto& gc = object.AddComponent<Varn_GamePlay>();
    gc.EnableStartCounter = false;
    gc.EnableScoring = false;
    gc.DeactivateOnStart = false;
    PlayerAttributes slot;
    slot.PlayerObject = rt().objects().CreateObject("RiderSlot");
    gc.Players.push_back(slot);
    winDialogue = &Hidden("WinDialogue", nullptr);
    looseDialogue = &Hidden("LooseDialogue", nullptr);
    gc.GameWinDialogue = winDialogue;
    gc.GameLooseDialogue = looseDialogue;
    object.SetActive(true);
    Generic::GameManager::Instance().InitializeGC();
    return gc;
  }

  // Builds a straight path from x = 0 to x = 150 at the given z. Because it is straight and starts
  // at x = 0, distance along it equals x, which lets tests compare distanceTravelled with a
  // position directly. The tag decides who uses it: "path" is what a player's rider looks for,
  // while "AIpath" marks the paths handed to AI riders.
  SplinePath& MakePath(const std::string& tag, float z = 0) {
    GameObject& object =
        rt().objects().CreateObject(tag + "-" + std::to_string(static_cast<int>(z)));
    object.SetTag(tag);
    auto& path = object.AddComponent<SplinePath>();
    path.SetControlPoints({{0, 0, z}, {50, 0, z}, {100, 0, z}, {150, 0, z}});
    return path;
  }

  GameObject& Hidden(const std::string& name, GameObject* parent) {
    GameObject& o = rt().objects().CreateObject(name, parent);
    o.SetActive(false);
    return o;
  }

  // The controller holds a single bool parameter and no states, which is enough for the tests to
  // read back "ride" through GetBool.
  engine::Animator& AnimatorWithRide(GameObject& object) {
    auto& animator = object.AddComponent<engine::Animator>();
    engine::AnimatorController controller;
    engine::AnimatorParameter ride;
    ride.name = "ride";
    ride.type = engine::AnimatorParameterType::Bool;
    controller.parameters.push_back(ride);
    EXPECT_TRUE(animator.SetController(controller));
    return animator;
  }

  // A rider with every scene reference filled; it wakes once the caller activates it.
  PathFollower& MakeRider(const std::string& name, bool ai) {
    GameObject& root = rt().objects().CreateObject(name);
    root.SetActive(false);
    if (!ai) root.SetTag("Player");
    auto& body = root.AddComponent<engine::Rigidbody>();
    // With gravity off and rotation frozen, physics neither pulls the rider off its path nor tips
    // it over. FreezeRotation is also the state the ramp and crash tests expect to see restored.
    body.SetUseGravity(false);
    body.SetConstraints(RigidbodyConstraints::FreezeRotation);
    root.AddComponent<engine::CapsuleCollider>();
    root.AddComponent<engine::AudioSource>().playOnAwake = false;
    auto& rider = root.AddComponent<PathFollower>();
    GameObject& character = rt().objects().CreateObject("Character", &root);
    rider.PlayerCharacter = character;
    rider.PlayerAnimator = AnimatorWithRide(character);
    rider.FrontTyre =
        rt().objects().CreateObject("FrontTyre", &root).AddComponent<engine::Animator>();
    rider.BackTyre =
        rt().objects().CreateObject("BackTyre", &root).AddComponent<engine::Animator>();
    rider.SkidMark = Hidden("Skid", &root);
    rider.NosParticles = Hidden("Nos", &root);
    rider.CameraSpeedlines = Hidden("Speedlines", &root);
    GameObject& position = Hidden("Position", &root);
    position.AddComponent<engine::Text>();
    rider.PositionText = position;
    rider.PlayerRagdoll = {"Race/TestRagdoll"};
    // These two values fix the speed arithmetic of the tests: each riding step adds 10 * (1 *
    // 0.02) = 0.2 until the top speed of 10 is reached after 50 steps.
    rider.MaxBikeSpeed = 10;
    rider.SpeedMult = 1;
    rider.IsAI = ai;
    // AI riders get no camera, so CameraHandle stays empty for them.
    if (!ai) rider.CameraHandle = MakeCamera();
    return rider;
  }

  // Creates the camera on first use and then returns the same one, so a test can configure it
  // before MakeRider attaches it to the player. Restart clears the pointer, since it belongs to
  // the previous scene.
  CameraFollowRotate& MakeCamera() {
    if (!camera) camera = &rt().objects().CreateObject("Camera").AddComponent<CameraFollowRotate>();
    return *camera;
  }

  // A player's rider on a "path" path, racing with the finger held.
  PathFollower& RacingPlayer(Varn_GamePlay& gc, float maxSpeed = 10) {
    MakePath("path");
    PathFollower& rider = MakeRider("Player", false);
    // Set before activation because the rider copies its top speed into TempBikeSpeed when it
    // starts, as the template test at the end shows.
    rider.MaxBikeSpeed = maxSpeed;
    rider.gameObject().SetActive(true);
    rt().RunFrames(2);  // finds the path, then takes it
    gc.OpenRace();
    rt().input().SetPointerHeld(true);
    rt().Frame();  // the first riding decision; movement starts next step
    return rider;
  }

  // Puts an AI rider on the given path and starts the race. An AI does not look for a path itself,
  // so followedPath is assigned here and SearchForPath makes the rider take it. RandomStopAI is
  // off so that no random stop disturbs the timing; tests about those stops turn it back on.
  PathFollower& RacingAI(Varn_GamePlay& gc, SplinePath& path, float maxSpeed = 10) {
    PathFollower& rider = MakeRider("AI", true);
    rider.MaxBikeSpeed = maxSpeed;
    rider.followedPath = path;
    rider.SearchForPath = true;
    rider.RandomStopAI = false;
    rider.gameObject().transform().SetPosition(path.FirstPoint());
    rider.gameObject().SetActive(true);
    gc.GameStart = true;
    return rider;
  }

  void RunSeconds(double seconds) {
    // Adding 0.5 rounds to the nearest frame. 0.96 s is 48 frames even if the division comes out
    // slightly below 48, where a plain cast would give 47.
    rt().RunFrames(static_cast<std::int64_t>(seconds / kStep + 0.5));
  }
  void RunUntil(const std::function<bool()>& done, double maxSeconds = 10) {
    // The assertion ends only this helper when the time limit runs out, not the calling test. The
    // failure is recorded and the test goes on with its next line.
    ASSERT_TRUE(rt().RunUntil(done, static_cast<std::int64_t>(maxSeconds / kStep)));
  }
  // Makes a trigger box centred on the given point. The default size is 1 along the track and 4
  // across and up, so a box at x = 12 spans 11.5 to 12.5 and covers a path at z = 0. Tests that
  // call OnTriggerEnter themselves place it far down the track, where no rider reaches it.
  GameObject& Trigger(const std::string& tag, Vec3 at, Vec3 size = {1, 4, 4}) {
    GameObject& o = rt().objects().CreateObject(tag);
    o.SetTag(tag);
    o.transform().SetPosition(at);
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(true);
    return o;
  }

  // These raw pointers refer to objects of the current runtime, which owns them; the fixture does
  // not delete them.
  CameraFollowRotate* camera = nullptr;
  GameObject* winDialogue = nullptr;
  GameObject* looseDialogue = nullptr;
};

// ---- path taking ----

TEST_F(RiderTest, PlayerTakesTheFirstFreePathAndTurnsToTheFixedYaw) {
  SplinePath& taken = MakePath("path", 0);
  // The occupied path is created first, so a rider that took whichever path it found first would
  // fail here.
  taken.PathOccupied = true;
  SplinePath& free = MakePath("path", 5);
  PathFollower& rider = MakeRider("Player", false);
  rider.gameObject().SetActive(true);

  rt().Frame();
  EXPECT_EQ(rider.followedPath.Get(), &free);
  EXPECT_TRUE(rider.SearchForPath);
  // Taking a path needs two frames: the first stores it in followedPath while the search is still
  // on, the second occupies it and moves the rider to its start. AIPaths has two slots here
  // although the scene has no path tagged "AIpath".
  EXPECT_EQ(rider.AIPaths.size(), 2u);
  rt().Frame();
  EXPECT_FALSE(rider.SearchForPath);
  EXPECT_TRUE(free.PathOccupied);
  EXPECT_TRUE(Near(rider.gameObject().transform().Position(), {0, 0, 5}, 1e-4f));
  // The path runs along +X while an unrotated object faces +Z, so a yaw of 90 degrees points the
  // rider down the track.
  EXPECT_TRUE(Near(rider.gameObject().transform().EulerAngles(), {0, 90, 0}, 1e-3f));

  // An edited path puts the rider at the distance closest to where it stands.
  rider.gameObject().transform().SetPosition({7, 0, 5});
  // The start moves from x = 0 to x = -3, so a rider standing at x = 7 is now 7 - (-3) = 10 units
  // along. No frame runs before the check, so the rider has to react to the edit itself.
  free.SetControlPoints({{-3, 0, 5}, {50, 0, 5}, {100, 0, 5}, {150, 0, 5}});
  EXPECT_NEAR(rider.distanceTravelled, 10.0f, 0.05f);
}

TEST_F(RiderTest, WithoutAFreePathThePlayerKeepsSearchingAndAnAINeverSearches) {
  SplinePath& only = MakePath("path");
  only.PathOccupied = true;
  PathFollower& player = MakeRider("Player", false);
  PathFollower& ai = MakeRider("AI", true);
  player.gameObject().SetActive(true);
  ai.gameObject().SetActive(true);
  // An arbitrary spot off the path. The later comparison has zero tolerance, so any movement while
  // searching shows up.
  player.gameObject().transform().SetPosition({3, 3, 3});

  rt().RunFrames(5);
  EXPECT_FALSE(player.followedPath);
  EXPECT_TRUE(player.SearchForPath);
  EXPECT_TRUE(Near(player.gameObject().transform().Position(), {3, 3, 3}, 0));
  EXPECT_TRUE(ai.AIPaths.empty() || !ai.AIPaths[0]);

  only.PathOccupied = false;
  // One frame to find the freed path and one to take it, as in the test above.
  rt().RunFrames(2);
  EXPECT_EQ(player.followedPath.Get(), &only);
  EXPECT_FALSE(ai.followedPath);
}

// ---- speed, brake and boost ----

struct SpeedCase {
  // One row of the table: the factor, the number of steps ridden from standstill and the speed
  // expected afterwards.
  float speedMult;
  int steps;
  float speed;
};

TEST_F(RiderTest, SpeedGrowsByTheClampedShareOfTopSpeedPerStep) {
  // Each step adds MaxBikeSpeed * min(SpeedMult * 0.02, 1). With a factor of 1 that is 0.2, so 49
  // steps give 9.8, and 60 steps would give 12 but are held at 10. With a factor of 60 the share
  // is 1.2, cut to 1, so one step adds the full 10.
  const std::vector<SpeedCase> cases = {
      {1, 1, 0.2f},   {1, 5, 1.0f},   {1, 25, 5.0f}, {1, 49, 9.8f},
      {1, 60, 10.0f}, {60, 1, 10.0f},  // the factor is clamped to 1: top speed in one step
      {0, 10, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("SpeedMult " + std::to_string(c.speedMult) + ", steps " + std::to_string(c.steps));
    Restart();
    Varn_GamePlay& gc = MakeController();
    PathFollower& rider = RacingPlayer(gc);
    // Changing the factor here is early enough, because RacingPlayer returns after the riding
    // decision but before the first step that adds speed.
    rider.SpeedMult = c.speedMult;
    rt().RunFrames(c.steps);
    EXPECT_NEAR(rider.ActualSpeed, c.speed, 1e-3f);
  }
}

TEST_F(RiderTest, SpeedNeverStaysAboveTheTopForTwoStepsAndDistanceFollowsIt) {
  Varn_GamePlay& gc = MakeController();
  PathFollower& rider = RacingPlayer(gc);
  float expectedDistance = 0;
  bool wasAbove = false;
  for (int step = 0; step < 80; ++step) {
    rt().Frame();
    // The sum uses the speed after the step, so the rider must update its speed before it moves.
    // Moving with the old speed would leave the total 10 * 0.02 = 0.2 short at top speed, far
    // outside the tolerance of 0.001.
    expectedDistance += static_cast<float>(kStep) * rider.ActualSpeed;
    // A single step may end above the top speed as long as the next one brings it back, so only
    // two such steps in a row count as a failure.
    const bool above = rider.ActualSpeed > rider.MaxBikeSpeed;
    EXPECT_FALSE(above && wasAbove) << "step " << step;
    wasAbove = above;
  }
  EXPECT_EQ(rider.ActualSpeed, 10.0f);
  EXPECT_NEAR(rider.distanceTravelled, expectedDistance, 1e-3f);
  EXPECT_TRUE(
      Near(rider.gameObject().transform().Position(), {rider.distanceTravelled, 0, 0}, 0.01f));
  EXPECT_TRUE(rider.FrontTyre->Enabled());
  EXPECT_TRUE(rider.PlayerAnimator->GetBool("ride"));
}

TEST_F(RiderTest, LiftingTheFingerKeepsSpeedForBrakeFactorThenStopsDeadAndRestartsFromZero) {
  Varn_GamePlay& gc = MakeController();
  PathFollower& rider = RacingPlayer(gc);
  rt().RunFrames(60);
  ASSERT_EQ(rider.ActualSpeed, 10.0f);

  rt().input().SetPointerHeld(false);
  const float released = rider.distanceTravelled;
  rt().Frame();  // this frame's step still rides; its decision brakes
  EXPECT_TRUE(rider.SkidMark->ActiveSelf());
  int frames = 0;
  // The limit of 50 frames keeps a rider that never stops from hanging the test; the exact count
  // is checked after the loop.
  while (rider.IsTakingInput && frames < 50) {
    rt().Frame();
    ++frames;
  }
  // 0.1 s of game time: five more steps at full speed after the braking frame.
  EXPECT_EQ(frames, 5);
  // Six steps at 10 * 0.02 = 0.2 units each: the one in the release frame and the five of the
  // brake delay.
  EXPECT_NEAR(rider.distanceTravelled - released, 6 * 0.2f, 1e-3f);
  EXPECT_EQ(rider.ActualSpeed, 0.0f);
  EXPECT_FALSE(rider.PlayerAnimator->GetBool("ride"));
  EXPECT_FALSE(rider.FrontTyre->Enabled());
  EXPECT_FALSE(rider.BackTyre->Enabled());

  const Vec3 stopped = rider.gameObject().transform().Position();
  rt().RunFrames(10);
  EXPECT_TRUE(Near(rider.gameObject().transform().Position(), stopped, 1e-5f));

  rt().input().SetPointerHeld(true);
  // The first frame makes the riding decision and the second adds one step of 0.2. A rider that
  // had kept any of its old speed would show more.
  rt().RunFrames(2);
  EXPECT_NEAR(rider.ActualSpeed, 0.2f, 1e-4f);
  EXPECT_FALSE(rider.SkidMark->ActiveSelf());
}

TEST_F(RiderTest, ATapQuickerThanAFrameRidesForThatFrame) {
  Varn_GamePlay& gc = MakeController();
  PathFollower& rider = RacingPlayer(gc);
  rt().input().SetPointerHeld(false);
  RunUntil([&] { return !rider.IsTakingInput; });
  ASSERT_EQ(rider.ActualSpeed, 0.0f);
  // Both calls come before the next frame, so the finger is already up when the rider reads the
  // input. The press itself has to be remembered for the rider to start.
  rt().input().SetPointerHeld(true);
  rt().input().SetPointerHeld(false);
  rt().Frame();
  EXPECT_TRUE(rider.IsTakingInput);
  EXPECT_TRUE(rider.PlayerAnimator->GetBool("ride"));
}

TEST_F(RiderTest, RidingAgainWithinTheBrakeDelayDoesNotCancelTheStop) {
  Varn_GamePlay& gc = MakeController();
  PathFollower& rider = RacingPlayer(gc);
  rt().RunFrames(60);
  rt().input().SetPointerHeld(false);
  rt().Frame();
  rt().input().SetPointerHeld(true);
  // The stop is due five frames after the braking frame, so six frames are sure to contain it. A
  // speed below 1 proves it happened: at most a few steps of 0.2 can follow it, while a cancelled
  // stop would leave the speed near 10.
  rt().RunFrames(6);  // the stop lands inside these frames
  EXPECT_LT(rider.ActualSpeed, 1.0f);
  EXPECT_TRUE(rider.IsTakingInput);
}

TEST_F(RiderTest, BoostPadsStackOnceAndTheBoostEndsAfterBoostTime) {
  Varn_GamePlay& gc = MakeController();
  GameObject& first = Trigger("boost", {12, 0, 0});
  GameObject& second = Trigger("boost", {14, 0, 0});
  // The order of the children matters: the rider switches child 0 off and child 1 on when it
  // touches a pad, so the idle look must be created before the lit one.
  for (GameObject* pad : {&first, &second}) {
    rt().objects().CreateObject("Idle", pad);
    Hidden("Lit", pad);
  }
  PathFollower& rider = RacingPlayer(gc);

  RunUntil([&] { return rider.BoostTriggerd; });
  EXPECT_TRUE(rider.NosParticles->ActiveSelf());
  EXPECT_TRUE(rider.CameraSpeedlines->ActiveSelf());
  EXPECT_FALSE(first.Children()[0]->ActiveSelf());
  EXPECT_TRUE(first.Children()[1]->ActiveSelf());
  // The touch sets BoostTriggerd at once, but the top speed rises a frame later, so the boost is
  // timed from here.
  rt().Frame();
  EXPECT_EQ(rider.MaxBikeSpeed, 13.0f);
  const double boostStart = rt().time().GameTime();

  // The pads are 2 units apart and the rider does at least 10 units per second by now, so it
  // reaches the second one about 0.2 s into the 1 s boost.
  RunUntil([&] { return second.Children()[1]->ActiveSelf(); });
  EXPECT_EQ(rider.MaxBikeSpeed, 13.0f) << "a second pad during a boost is ignored";
  EXPECT_FALSE(second.Children()[0]->ActiveSelf());

  RunUntil([&] { return !rider.SpeedBoost; });
  // The boost can end only on a frame, so the measured time may be off by one frame; the extra
  // 1e-6 absorbs rounding in the clock.
  EXPECT_NEAR(rt().time().GameTime() - boostStart, 1.0, kStep + 1e-6);
  EXPECT_EQ(rider.MaxBikeSpeed, 10.0f);
  EXPECT_FALSE(rider.NosParticles->ActiveSelf());
  EXPECT_FALSE(rider.CameraSpeedlines->ActiveSelf());
  rt().Frame();
  EXPECT_EQ(rider.ActualSpeed, 10.0f) << "the drop of the top speed pulls the speed down at once";
}

TEST_F(RiderTest, ABrakeEndsARunningBoostAtOnce) {
  Varn_GamePlay& gc = MakeController();
  Trigger("boost", {12, 0, 0});
  PathFollower& rider = RacingPlayer(gc);
  // Waits for the raised top speed rather than for BoostTriggerd, which is set a frame earlier, so
  // that the brake meets a boost already in force.
  RunUntil([&] { return rider.MaxBikeSpeed > 10; });

  rt().input().SetPointerHeld(false);
  rt().Frame();
  EXPECT_FALSE(rider.SpeedBoost);
  EXPECT_FALSE(rider.BoostTriggerd);
  EXPECT_EQ(rider.MaxBikeSpeed, 10.0f);
  EXPECT_FALSE(rider.NosParticles->ActiveSelf());
}

// ---- AI stops ----

struct DecisionCase {
  bool dumb;
  double brakeShare;
};

// Calls the trigger handlers directly instead of riding through volumes, which makes thousands of
// draws cheap. No frame runs inside the loop, so a stop begun by one draw cannot play out and
// affect the next.
TEST_F(RiderTest, AnAIBrakesAtObstacleVolumesTwoInThreeOrOneInTwoWhenDumb) {
  GameObject& volume = Trigger("obstacle", {100, 0, 0});
  auto& collider = *volume.GetComponent<engine::BoxCollider>();
  constexpr int kDraws = 3000;
  for (const auto& c : {DecisionCase{false, 2.0 / 3.0}, DecisionCase{true, 0.5}}) {
    SCOPED_TRACE(c.dumb ? "dumb" : "careful");
    PathFollower& ai = MakeRider(c.dumb ? "Dumb" : "Careful", true);
    ai.DumbAI = c.dumb;
    ai.gameObject().SetActive(true);
    int brakes = 0;
    for (int i = 0; i < kDraws; ++i) {
      // Both flags are consumed by a draw, so they are set again each time: AIEnterTrigger allows
      // a decision and CallCoroutine allows a stop to begin.
      ai.AIEnterTrigger = true;
      ai.CallCoroutine = true;
      ai.OnTriggerEnter(collider);
      ASSERT_TRUE(ai.ToStopAI);
      ASSERT_FALSE(ai.AIEnterTrigger);
      // ToStopAI is set whatever the draw says; CallCoroutine turning false is what shows that the
      // AI chose to brake.
      if (!ai.CallCoroutine) ++brakes;
      ai.OnTriggerExit(collider);
      ASSERT_FALSE(ai.ToStopAI);
    }
    // About five standard deviations of the binomial count.
    EXPECT_NEAR(brakes, c.brakeShare * kDraws, 130);
  }
}

TEST_F(RiderTest, OnlyAnAIReadyForADecisionTakesOne) {
  GameObject& volume = Trigger("obstacle", {100, 0, 0});
  auto& collider = *volume.GetComponent<engine::BoxCollider>();
  PathFollower& player = MakeRider("Player", false);
  PathFollower& ai = MakeRider("AI", true);
  // Each rider misses one of the two conditions: the player is ready but not an AI, and the AI is
  // not ready.
  player.AIEnterTrigger = true;
  ai.AIEnterTrigger = false;
  player.OnTriggerEnter(collider);
  ai.OnTriggerEnter(collider);
  EXPECT_FALSE(player.ToStopAI);
  EXPECT_FALSE(ai.ToStopAI);
}

TEST_F(RiderTest, AStoppedAIWaitsUntilTheObstacleVolumeLeavesIt) {
  Varn_GamePlay& gc = MakeController();
  PathFollower& ai = RacingAI(gc, MakePath("AIpath"));
  RunSeconds(1);
  ASSERT_TRUE(ai.IsTakingInput);
  GameObject& volume = Trigger("obstacle", {100, 0, 0});
  auto& collider = *volume.GetComponent<engine::BoxCollider>();
  // Draws until one brakes; the AI holds still meanwhile, so a redraw is like a new volume.
  for (int i = 0; i < 50 && ai.CallCoroutine; ++i) {
    ai.AIEnterTrigger = true;
    ai.OnTriggerEnter(collider);
  }
  ASSERT_FALSE(ai.CallCoroutine);

  RunSeconds(1);
  EXPECT_FALSE(ai.IsTakingInput);
  EXPECT_EQ(ai.ActualSpeed, 0.0f);
  const float held = ai.distanceTravelled;
  RunSeconds(1);
  EXPECT_EQ(ai.distanceTravelled, held);

  // No volume really overlaps the AI, which stands near x = 5 while the box is at x = 100, so both
  // entering and leaving are signalled by hand.
  ai.OnTriggerExit(collider);
  rt().RunFrames(3);
  EXPECT_TRUE(ai.IsTakingInput);
  EXPECT_GT(ai.distanceTravelled, held);
}

TEST_F(RiderTest, AnAIStopsAtRandomAfterThreeToFiveSecondsForOneOrTwo) {
  Varn_GamePlay& gc = MakeController();
  PathFollower& ai = RacingAI(gc, MakePath("AIpath"));
  ai.RandomStopAI = true;
  // One frame is enough to schedule the stop: it clears RandomStopAI and stores the chosen delay,
  // in seconds, in RandomStopCall.
  rt().Frame();
  ASSERT_FALSE(ai.RandomStopAI);
  const int delay = ai.RandomStopCall;
  EXPECT_GE(delay, 3);
  EXPECT_LE(delay, 5);

  // The two runs bracket the moment of the stop. For a delay of 3 s the AI must still be riding at
  // 2.9 s and be stopping at 3.1 s.
  RunSeconds(delay - 0.1);
  EXPECT_FALSE(ai.ToStopAI);
  RunSeconds(0.2);
  EXPECT_TRUE(ai.ToStopAI);
  const int length = ai.RandomStopTime;
  EXPECT_GE(length, 1);
  EXPECT_LE(length, 2);
  // Leaves room for the 0.1 s brake delay between the decision to stop and standing still.
  RunSeconds(0.2);
  EXPECT_EQ(ai.ActualSpeed, 0.0f);

  RunUntil([&] { return !ai.ToStopAI; }, 3);
  EXPECT_TRUE(ai.IsTakingInput);
  EXPECT_TRUE(ai.RandomStopAI);
  rt().Frame();
  EXPECT_FALSE(ai.RandomStopAI) << "the next stop is scheduled on the following frame";
}

TEST_F(RiderTest, NoRandomStopIsScheduledInRampModeOrWithoutARunningRace) {
  Varn_GamePlay& gc = MakeController();
  PathFollower& ai = RacingAI(gc, MakePath("AIpath"));
  ai.RandomStopAI = true;
  ai.RampStarted = true;
  rt().RunFrames(3);
  // RandomStopAI staying true means that no stop was scheduled, since scheduling one clears it.
  EXPECT_TRUE(ai.RandomStopAI);
  ai.RampStarted = false;
  // GameStart is still true here, so this shows that GameEnded alone is enough to hold back random
  // stops and mute the bike.
  gc.GameEnded = true;
  rt().RunFrames(3);
  EXPECT_TRUE(ai.RandomStopAI);
  EXPECT_TRUE(ai.BikeSoundSource->mute);
}

// ---- triggers ----

TEST_F(RiderTest, RampLoopAndCameraTriggersSwitchTheirModes) {
  MakeController();
  PathFollower& player = MakeRider("Player", false);
  player.gameObject().SetActive(true);
  rt().Frame();
  // Makes a new trigger with the given tag, out of the rider's reach, and returns its collider to
  // be passed straight to OnTriggerEnter.
  auto collider = [&](const std::string& tag) -> engine::Collider& {
    return *Trigger(tag, {200, 0, 0}).GetComponent<engine::BoxCollider>();
  };
  // MakeRider does not fill PlayerRigidBody; the rider finds the body on its own object, so it has
  // to be active before this line.
  auto& body = *player.PlayerRigidBody;
  engine::LogCapture log;

  player.OnTriggerEnter(collider("RampJumpEnd"));
  EXPECT_FALSE(log.Contains("Ramp Jump Ended")) << "no ramp to end yet";
  player.OnTriggerEnter(collider("RampJumpStart"));
  EXPECT_TRUE(player.RampStarted);
  // During a ramp the body may pitch about X but is held against sideways drift along Z and
  // against yaw and roll.
  EXPECT_EQ(body.Constraints(), RigidbodyConstraints::FreezePositionZ |
                                    RigidbodyConstraints::FreezeRotationY |
                                    RigidbodyConstraints::FreezeRotationZ);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Ramp Jump Started"));
  player.OnTriggerEnter(collider("RampJumpEnd"));
  EXPECT_EQ(body.Constraints(), RigidbodyConstraints::FreezeRotation);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Ramp Jump Ended"));
  EXPECT_TRUE(player.RampStarted) << "only an exit obstacle trigger ends ramp mode";

  auto& cam = *player.CameraHandle;
  player.OnTriggerEnter(collider("CameraTrigger"));
  player.OnTriggerEnter(collider("CameraTrigger"));
  EXPECT_TRUE(player.SlowCameraLerp);
  EXPECT_TRUE(cam.LerpSpeedSlowDown) << "the second camera trigger is ignored";
  EXPECT_EQ(cam.CameraPosLerpSpeed, cam.SlowDownPosLerp);

  player.OnTriggerEnter(collider("LoopStart"));
  EXPECT_TRUE(player.LoopStarted);
}

TEST_F(RiderTest, RampModeFliesStraightAheadAndLoopModeMakesTheBodyKinematicWhileRiding) {
  Varn_GamePlay& gc = MakeController();
  PathFollower& rider = RacingPlayer(gc);
  rt().RunFrames(60);
  rider.RampStarted = true;
  auto& self = rider.gameObject().transform();
  self.SetRotation(engine::Quat::Euler(-90, 0, 0));  // nose up: forward is +Y
  const Vec3 before = self.Position();
  rt().RunFrames(5);
  // Five steps at top speed cover 5 * 0.2 = 1 unit along the rider's own forward direction. Had it
  // still followed the path, the movement would be along +X.
  EXPECT_TRUE(Near(self.Position(), before + Vec3{0, 1.0f, 0}, 1e-3f));

  rider.RampStarted = false;
  rider.LoopStarted = true;
  rt().Frame();
  EXPECT_TRUE(rider.PlayerRigidBody->IsKinematic());
  rt().input().SetPointerHeld(false);
  // Longer than the 0.1 s brake delay, because the body stays kinematic until the rider has really
  // stopped.
  RunSeconds(0.3);
  EXPECT_FALSE(rider.PlayerRigidBody->IsKinematic());
}

// ---- crash and respawn ----

TEST_F(RiderTest, CrashAndRespawnFollowTheTimeline) {
  Varn_GamePlay& gc = MakeController();
  GameObject& obstacle = rt().objects().CreateObject("Saw");
  obstacle.SetTag("obstacle");
  obstacle.transform().SetPosition({15, 0, 0});
  // This box is not a trigger. An "obstacle" trigger volume only makes an AI consider braking,
  // whereas touching this solid one crashes the rider.
  obstacle.AddComponent<engine::BoxCollider>().SetSize({1, 4, 4});
  PathFollower& rider = RacingPlayer(gc);
  CameraFollowRotate& cam = *rider.CameraHandle;
  auto& capsule = *rider.gameObject().GetComponent<engine::CapsuleCollider>();

  RunUntil([&] { return rider.IsCollided; });
  const double hit = rt().time().GameTime();
  // The respawn point is measured back from here, so the distance is read in the same frame as the
  // hit.
  const float crashDistance = rider.distanceTravelled;
  EXPECT_TRUE(rider.IsDead);
  EXPECT_FALSE(rider.IsTakingInput);
  EXPECT_EQ(
      dynamic_cast<kits::native::CountingVibration&>(kits::native::Vibration::Instance()).Count(),
      1);
  EXPECT_FALSE(cam.target);
  EXPECT_TRUE(cam.ShakeCamera);
  EXPECT_FLOAT_EQ(cam.ShakePower, 0.5f);
  EXPECT_FALSE(rider.PlayerCharacter->ActiveSelf());
  EXPECT_FALSE(capsule.Enabled());
  // Rotation about X is released while crashed and frozen again by the respawn.
  EXPECT_FALSE(engine::HasConstraints(rider.PlayerRigidBody->Constraints(),
                                      RigidbodyConstraints::FreezeRotationX));
  ASSERT_TRUE(rider.RagdollInst);
  // The ragdoll is a root object, placed where the hidden character was and not attached to the
  // rider.
  EXPECT_EQ(rider.RagdollInst->Parent(), nullptr);
  EXPECT_FALSE(rider.RagdollInst->GetComponent<engine::Animator>()->Enabled());
  EXPECT_TRUE(Near(rider.RagdollInst->transform().Position(),
                   rider.PlayerCharacter->transform().Position(), 1e-4f));

  RunSeconds(0.15);
  EXPECT_EQ(rider.ActualSpeed, 0.0f);

  RunUntil([&] { return !rider.IsCollided; }, 2);
  // The recovery has two stages: IsCollided clears 1 s after the hit, with the rider back on the
  // path, and IsDead clears after 2 s, when it may ride again.
  EXPECT_NEAR(rt().time().GameTime() - hit, 1.0, kStep + 1e-6);
  const Vec3 respawn = rider.followedPath->PointAtDistance(crashDistance - 1);
  EXPECT_TRUE(Near(rider.gameObject().transform().Position(), respawn, 1e-3f));
  EXPECT_TRUE(rider.PlayerCharacter->ActiveSelf());
  EXPECT_TRUE(capsule.Enabled());
  EXPECT_TRUE(engine::HasConstraints(rider.PlayerRigidBody->Constraints(),
                                     RigidbodyConstraints::FreezeRotation));
  EXPECT_FALSE(cam.ShakeCamera);
  // The camera gets its target back a frame after the respawn, not in the same one.
  rt().Frame();
  EXPECT_EQ(cam.target.Get(), &rider.gameObject()) << "the camera follows again";
  EXPECT_TRUE(rider.IsDead);

  RunUntil([&] { return !rider.IsDead; }, 2);
  EXPECT_NEAR(rt().time().GameTime() - hit, 2.0, kStep + 1e-6);
  rt().RunFrames(2);
  EXPECT_TRUE(rider.IsTakingInput);
  // The first step from standstill reaches a speed of 0.2 and so covers 0.2 * 0.02 = 0.004 units.
  // Without stepping the distance back, this would read a full unit more.
  EXPECT_NEAR(rider.distanceTravelled, crashDistance - 1 + 0.004f, 1e-3f)
      << "the first step back on the path steps the distance back to the respawn point";
}

// ---- finish ----

// The first rider over the line decides the race; its result (the player's place then, the race
// time of the crossing) reaches the controller 1.5 s later, as one value.
TEST_F(RiderTest, TheFirstAcrossTheLineDecidesTheRaceOneAndAHalfSecondsLater) {
  using Generic::RaceResult;
  // One race: the riders' top speeds, with the result and the player's place expected from them.
  struct Case {
    const char* name;
    float playerSpeed;
    std::vector<float> rivalSpeeds;  // the first rival is the fastest
    RaceResult::Outcome outcome;
    int place;
  };
  // All riders reach their top speed after the same 1 s, so the order follows the speeds. In the
  // third race the rival at 9 crosses first while the one at 7.5 is ahead of the player at 6,
  // making the player third; in the fourth the other rival, at 4, is behind, making the player
  // second.
  const Case cases[] = {
      {"player first", 12, {9}, RaceResult::Outcome::Win, 1},
      {"AI first", 6, {9}, RaceResult::Outcome::Loss, 2},
      {"AI first, another ahead of the player", 6, {9, 7.5f}, RaceResult::Outcome::Loss, 3},
      {"AI first, the other behind the player", 6, {9, 4}, RaceResult::Outcome::Loss, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool playerFirst = c.outcome == RaceResult::Outcome::Win;
    Restart();
    Varn_GamePlay& gc = MakeController();
    // The box is 30 wide and centred on z = 2, so it spans z = -13 to 17 and covers the player's
    // path at 0 and the rivals' at 4 and -4.
    GameObject& finish = Trigger("Finish", {20, 0, 2}, {1, 4, 30});
    auto& counter = finish.AddComponent<FinishLine>();
    auto& particles = Hidden("WinParticles", nullptr);
    particles.AddComponent<engine::AudioSource>().playOnAwake = false;
    // The camera is created here, before RacingPlayer, which then attaches this same one to the
    // player.
    MakeCamera().WinningParticles = particles;
    PathFollower& player = RacingPlayer(gc, c.playerSpeed);
    std::vector<PathFollower*> rivals;
    for (std::size_t i = 0; i < c.rivalSpeeds.size(); ++i) {
      // Gives each rival its own lane: the first at z = 4, the second at z = -4, leaving z = 0 to
      // the player.
      const float z = i == 0 ? 4.0f : -4.0f * static_cast<float>(i);
      rivals.push_back(&RacingAI(gc, MakePath("AIpath", z), c.rivalSpeeds[i]));
    }
    PathFollower& ai = *rivals.front();
    PathFollower& first = playerFirst ? player : ai;

    RunUntil([&] { return first.FinishLineCheck; });
    const double crossedAt = gc.RaceSeconds();
    EXPECT_GT(crossedAt, 1.0);
    EXPECT_EQ(counter.Position, 1);
    EXPECT_FALSE(gc.GameStart);
    EXPECT_EQ(player.CameraHandle->RaceEndPosition, playerFirst);
    // The four short runs add up to 48 + 3 + 21 + 3 = 75 frames, or 1.5 s. They bracket two events
    // after the crossing: the place label appears between 0.96 and 1.02 s, and the race ends
    // between 1.44 and 1.5 s.
    RunSeconds(0.96);
    EXPECT_FALSE(first.PositionText->ActiveSelf());
    RunSeconds(0.06);
    EXPECT_TRUE(first.PositionText->ActiveSelf());
    EXPECT_EQ(first.PositionText->GetComponent<engine::Text>()->text, "1");
    RunSeconds(0.42);
    EXPECT_FALSE(gc.GameEnded);
    RunSeconds(0.06);
    EXPECT_TRUE(gc.GameEnded);
    EXPECT_EQ(particles.ActiveSelf(), playerFirst);
    EXPECT_EQ(gc.Result().outcome, c.outcome);
    EXPECT_EQ(gc.Result().position, c.place);
    EXPECT_NEAR(gc.Result().seconds, crossedAt, kStep);

    // Long enough for the result dialogue to open and, when the player won, for the slower AI to
    // reach the line.
    RunSeconds(4);
    EXPECT_EQ(winDialogue->ActiveSelf(), playerFirst);
    EXPECT_EQ(looseDialogue->ActiveSelf(), !playerFirst);
    if (playerFirst) {
      // The AI rides on to the line and is second; that changes nothing more.
      EXPECT_TRUE(ai.FinishLineCheck);
      EXPECT_EQ(ai.PositionText->GetComponent<engine::Text>()->text, "2");
      EXPECT_EQ(counter.Position, 2);
    } else {
      // The race clock stopped, so the player's rider braked before the line.
      EXPECT_FALSE(player.FinishLineCheck);
      EXPECT_EQ(player.ActualSpeed, 0.0f);
    }
  }
}

TEST_F(RiderTest, ResetPlayerReadiesTheRiderAndCameraForANewRace) {
  PathFollower& rider = MakeRider("Player", false);
  // Sets the flags a finished race can leave behind. The rider was never activated, so ResetPlayer
  // has to work on an inactive one too.
  rider.FinishLineCheck = true;
  rider.ResetPathData = true;
  rider.PositionText->SetActive(true);
  rider.CameraHandle->RaceEndPosition = true;
  rider.CameraHandle->HurdleDetected = true;
  rider.ResetPlayer();
  EXPECT_FALSE(rider.FinishLineCheck);
  EXPECT_FALSE(rider.ResetPathData);
  EXPECT_FALSE(rider.PositionText->ActiveSelf());
  EXPECT_TRUE(rider.CameraHandle->MoveToStartPos);
  EXPECT_FALSE(rider.CameraHandle->RaceEndPosition);
  EXPECT_FALSE(rider.CameraHandle->HurdleDetected);
}

// Leaving a race at its finish, or in the middle of a crash, must not carry into the next one.
TEST_F(RiderTest, AfterResetPlayerTheNextRaceStartsCleanFromThePathStart) {
  Varn_GamePlay& gc = MakeController();
  GameObject& finish = Trigger("Finish", {30, 0, 0}, {1, 4, 10});
  auto& counter = finish.AddComponent<FinishLine>();
  GameObject& obstacle = rt().objects().CreateObject("Saw");
  obstacle.SetTag("obstacle");
  obstacle.transform().SetPosition({15, 0, 0});
  auto& saw = obstacle.AddComponent<engine::BoxCollider>();
  saw.SetSize({1, 4, 4});
  PathFollower& rider = RacingPlayer(gc);

  RunUntil([&] { return rider.IsCollided; });
  rider.ResetPlayer();
  EXPECT_FALSE(rider.IsDead);
  EXPECT_FALSE(rider.IsCollided);
  EXPECT_TRUE(rider.PlayerCharacter->ActiveSelf());
  EXPECT_TRUE(rider.gameObject().GetComponent<engine::CapsuleCollider>()->Enabled());
  EXPECT_TRUE(
      Near(rider.gameObject().transform().Position(), rider.followedPath->FirstPoint(), 1e-4f));
  // Three seconds cover both stages of the interrupted recovery, due 1 s and 2 s after the hit.
  RunSeconds(3);
  EXPECT_LT(rider.gameObject().transform().Position().x, 14) << "the old respawn did not run";

  // Across the line and reset while still braking inside the finish volume.
  saw.SetEnabled(false);
  RunUntil([&] { return rider.FinishLineCheck; });
  rt().input().SetPointerHeld(false);
  rider.ResetPlayer();
  RunSeconds(0.5);
  // The race panel hides and shows the rider as the next race opens.
  rider.gameObject().SetActive(false);
  rider.gameObject().SetActive(true);
  RunSeconds(1);
  EXPECT_FALSE(rider.FinishLineCheck) << "counted across the line again before the start";
  // The one crossing before the reset is the only one counted; a second count would mean the rider
  // had touched the finish volume again.
  EXPECT_EQ(counter.Position, 1);
  EXPECT_LT(rider.gameObject().transform().Position().x, 1);
}

TEST_F(RiderTest, WithoutAGameplayControllerAnAIStaysAtItsStart) {
  PathFollower& ai = MakeRider("AI", true);
  ai.followedPath = MakePath("AIpath");
  ai.SearchForPath = true;
  ai.gameObject().SetActive(true);
  RunSeconds(1);
  EXPECT_FALSE(ai.IsTakingInput);
  EXPECT_EQ(ai.distanceTravelled, 0.0f);
  // Still true because without a controller there is no running race, so no random stop was
  // scheduled.
  EXPECT_TRUE(ai.RandomStopAI);
}

// ---- data ----

TEST_F(RiderTest, ARiderTemplateLoadsItsFieldsAndReferences) {
  // The object references are given as text and resolved on loading: "Skid" ends up as the child
  // of that name. PlayerRagdoll keeps its path instead, which is instantiated at a crash.
  WriteAsset("Resources/Race/TestRider.json", R"({
    "name": "Rider", "tag": "Player",
    "components": [
      {"type": "Rigidbody"},
      {"type": "PathFollower", "MaxBikeSpeed": 14, "SpeedMult": 0.8, "DumbAI": true,
       "endOfPathInstruction": "Loop", "PlayerRagdoll": "Race/TestRagdoll",
       "PlayerRigidBody": "", "SkidMark": "Skid", "BoostTime": 2}
    ],
    "children": [{"name": "Skid", "active": false}]
  })");
  GameObject* rider = rt().objects().Instantiate("Race/TestRider");
  ASSERT_NE(rider, nullptr);
  auto& follower = *rider->GetComponent<PathFollower>();
  EXPECT_EQ(follower.MaxBikeSpeed, 14.0f);
  EXPECT_FLOAT_EQ(follower.SpeedMult, 0.8f);
  EXPECT_TRUE(follower.DumbAI);
  EXPECT_EQ(follower.endOfPathInstruction, kits::spline::EndOfPath::Loop);
  EXPECT_EQ(follower.PlayerRagdoll.path, "Race/TestRagdoll");
  EXPECT_EQ(follower.PlayerRigidBody.Get(), rider->GetComponent<engine::Rigidbody>());
  EXPECT_EQ(follower.SkidMark.Get(), rider->FindChild("Skid"));
  EXPECT_EQ(follower.BoostTime, 2.0f);
  // BrakeFactor is not in the data, so it keeps its default, which is the 0.1 s brake delay the
  // riding tests rely on.
  EXPECT_EQ(follower.BrakeFactor, 0.1f);
  EXPECT_EQ(follower.AIPaths.size(), 2u);
  rt().Frame();
  // The working copy of the top speed is taken from the loaded value when the rider starts, so it
  // is checked after a frame has run.
  EXPECT_EQ(follower.TempBikeSpeed, 14.0f);
}

}  // namespace
}  // namespace TorvelInteractive::Varn::GamePlay
