// The track's trigger volumes as riders pass through them: the finish counter, boost pads,
// obstacle zones with the camera and ramp mode, the tutorial hint, and the ragdoll's removal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/GameTest.h"
#include "game/persistence/SaveData.h"
#include "game/race/CameraFollowRotate.h"
#include "game/race/DestroyRagdoll.h"
#include "game/race/FinishLine.h"
#include "game/race/PathFollower.h"
#include "game/race/PlayerEntExtObstacle.h"

namespace TorvelInteractive::Varn::GamePlay {
namespace {

using engine::GameObject;
using engine::Vec3;

// Drives riders through trigger boxes with real physics steps. Positions in the tests follow from
// Ride's stride: 30 steps of 0.1 carry a rider 3 units.
class TrackTest : public chainline_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::RegisterPhysicsComponents(rt().registry());
    Generic::SaveData::CreateInstance();
    Generic::SaveData::Instance()->PlayTutorial = false;
  }

  // A rider as the race builds it: a kinematic body on the root, its capsule on a child.
  PathFollower& Rider(const std::string& name, const std::string& tag, Vec3 at) {
    GameObject& root = rt().objects().CreateObject(name);
    root.SetTag(tag);
    root.transform().SetPosition(at);
    root.AddComponent<engine::Rigidbody>().SetKinematic(true);
    rt().objects().CreateObject("Model", &root).AddComponent<engine::CapsuleCollider>();
    return root.AddComponent<PathFollower>();
  }
  // A trigger box at x, wide along z so that riders in several lanes cross it.
  GameObject& Volume(const std::string& name, const std::string& tag, float x, float width = 0.5f) {
    GameObject& o = rt().objects().CreateObject(name);
    o.SetTag(tag);
    o.transform().SetPosition({x, 0, 0});
    auto& box = o.AddComponent<engine::BoxCollider>();
    // Centred on z 0, the box reaches from z -10 to 10, which covers the lanes at -4, 0 and 4. The
    // default width at x 0 spans x -0.25 to 0.25.
    box.SetSize({width, 3, 20});
    box.SetTrigger(true);
    return o;
  }
  CameraFollowRotate& Camera() {
    return rt().objects().CreateObject("Camera").AddComponent<CameraFollowRotate>();
  }
  // Physics moves of every rider by `stride` along X, one per physics step.
  void Ride(const std::vector<PathFollower*>& riders, int steps, float stride = 0.1f) {
    auto& world = engine::PhysicsWorld::Instance();
    for (int i = 0; i < steps; ++i) {
      for (auto* r : riders) {
        auto* body = r->gameObject().GetComponent<engine::Rigidbody>();
        body->MovePosition(body->Position() + Vec3{stride, 0, 0});
      }
      // One frame need not bring exactly one physics step, so frames run until the step counter
      // has gone up. Each move is thus worked off before the next one reads Position(); otherwise
      // one stride could overwrite another and the rider would fall short.
      const auto until = world.Stats().steps + 1;
      while (world.Stats().steps < until) rt().Frame();
    }
  }
  // A frame counts as a sixtieth of a second. Rounding keeps a product just under a whole number
  // from losing a frame: 0.15 s gives 9.
  void RunSeconds(double seconds) { rt().RunFrames(std::llround(seconds * 60)); }
};

TEST_F(TrackTest, FinishCounterHandsOutPositionsInCrossingOrder) {
  GameObject& finish = Volume("Finish", "Finish", 0);
  auto& counter = finish.AddComponent<PositionCalculate>();
  // Made in another order than they will cross.
  PathFollower& third = Rider("Third", "Untagged", {-7, 0, -4});
  PathFollower& first = Rider("First", "Player", {-3, 0, 0});
  PathFollower& second = Rider("Second", "Untagged", {-5, 0, 4});
  std::vector<PathFollower*> riders{&third, &first, &second};
  for (auto* r : riders) {
    GameObject& label = rt().objects().CreateObject("Position", &r->gameObject());
    label.AddComponent<engine::Text>();
    label.SetActive(false);
    r->PositionText = label;
  }
  // From x -3, -5 and -7 the riders come to 0, -2 and -4, with the box starting at -0.25. The 60
  // steps after that take them to 6, 4 and 2.
  Ride(riders, 30);  // only First has crossed
  EXPECT_EQ(counter.Position, 1);
  Ride(riders, 60);
  EXPECT_EQ(counter.Position, 3);
  RunSeconds(1.1);  // the riders show their positions 1 s after crossing
  for (auto [rider, shown] : {std::pair{&first, "1"}, {&second, "2"}, {&third, "3"}}) {
    SCOPED_TRACE(rider->gameObject().Name());
    EXPECT_TRUE(rider->FinishLineCheck);
    EXPECT_EQ(rider->PositionText->GetComponent<engine::Text>()->text, shown);
  }
  // Each rider counts once, however often it crosses again.
  Ride(riders, 60, -0.1f);
  // The ride back left them at 0, -2 and -4, so this one takes them over the line forwards again.
  Ride(riders, 60);
  EXPECT_EQ(counter.Position, 3);
}

TEST_F(TrackTest, BoostPadSwapsItsLookWhenRiddenOver) {
  GameObject& pad = Volume("Pad", "boost", 0);
  GameObject& idle = rt().objects().CreateObject("Idle", &pad);
  GameObject& used = rt().objects().CreateObject("Used", &pad);
  used.SetActive(false);
  PathFollower& rider = Rider("Rider", "Player", {-3, 0, 0});
  // Ends at x -1, short of the pad's edge at -0.25; the next 20 steps end at 1, beyond the pad.
  Ride({&rider}, 20);
  EXPECT_TRUE(idle.ActiveSelf());
  Ride({&rider}, 20);
  EXPECT_FALSE(idle.ActiveSelf());
  EXPECT_TRUE(used.ActiveSelf());
}

TEST_F(TrackTest, ObstacleZoneSwitchesCameraFramingAndEndsRampModeForThePlayerOnly) {
  struct Case {
    const char* tag;
    bool affects;
  };
  for (const Case c : {Case{"Player", true}, Case{"Untagged", false}}) {
    SCOPED_TRACE(c.tag);
    // The course along x: ramp box -1.6 to -1.4, opening box -0.25 to 0.25, closing box 3.5 to
    // 4.5. The rider's centre is checked at -1, 0.5, 2, 4.5 and 6.5, and its capsule reaches
    // further than its centre.
    GameObject& ramp = Volume("Ramp", "RampJumpStart", -1.5f, 0.2f);
    GameObject& enter = Volume("ZoneIn", "Untagged", 0);
    auto& opening = enter.AddComponent<PlayerEntExtObstacle>();
    opening.obstType = ObstacleType::Enter;
    opening.CamerNewPosition = {1, 2, 3};
    opening.CameraNewRotation = {0, 10, 0};
    GameObject& exit = Volume("ZoneOut", "Untagged", 4, 1);
    exit.AddComponent<PlayerEntExtObstacle>().obstType = ObstacleType::Exit;
    CameraFollowRotate& camera = Camera();
    PathFollower& rider = Rider("Rider", c.tag, {-3, 0, 0});
    rider.CameraHandle = camera;

    Ride({&rider}, 20);  // over the ramp trigger, not yet in the zone
    // True for the untagged rider too: the ramp does not ask for the player's tag.
    EXPECT_TRUE(rider.RampStarted);
    EXPECT_FALSE(camera.HurdleDetected);
    Ride({&rider}, 15);  // into the opening volume
    EXPECT_EQ(camera.HurdleDetected, c.affects);
    if (c.affects) {
      EXPECT_EQ(camera.HurdlePosition, (Vec3{1, 2, 3}));
      EXPECT_EQ(camera.HurdleRotation, (Vec3{0, 10, 0}));
    }
    Ride({&rider}, 15);  // out of the opening volume: the zone stays open
    EXPECT_EQ(camera.HurdleDetected, c.affects);
    Ride({&rider}, 25);  // inside the closing volume: it closes on leaving only
    EXPECT_EQ(camera.HurdleDetected, c.affects);
    EXPECT_TRUE(rider.RampStarted);
    Ride({&rider}, 20);
    EXPECT_FALSE(camera.HurdleDetected);
    EXPECT_EQ(rider.RampStarted, !c.affects);

    // Both cases share one runtime and build at the same places, so these objects have to go
    // before the next rider sets off, or it would cross two sets of volumes.
    for (GameObject* o : {&ramp, &enter, &exit, &camera.gameObject(), &rider.gameObject()})
      rt().objects().Destroy(o);
    rt().Frame();
  }
}

// Zone and ramp mode are set by hand, as there is no opening volume or ramp here: closing must not
// depend on having seen an opening. 60 steps take the rider from -3 to 3, right through the box,
// because the zone closes on leaving it.
TEST_F(TrackTest, ClosingVolumeAloneStillEndsTheZoneAndRampMode) {
  Volume("ZoneOut", "Untagged", 0).AddComponent<PlayerEntExtObstacle>().obstType =
      ObstacleType::Exit;
  CameraFollowRotate& camera = Camera();
  PathFollower& rider = Rider("Rider", "Player", {-3, 0, 0});
  rider.CameraHandle = camera;
  rider.RampStarted = true;
  camera.HurdleDetected = true;
  Ride({&rider}, 60);
  EXPECT_FALSE(camera.HurdleDetected);
  EXPECT_FALSE(rider.RampStarted);
}

TEST_F(TrackTest, OpeningVolumeShowsTheTutorialHintAndSlowsTime) {
  struct Case {
    const char* name;
    bool tutorialPending;
    bool hintBeforeStart;  // else it appears after the zone started
    bool shown;
    bool raceShowsHint = true;  // else the hint was answered or its race is over
  };
  // A hint present when the volume starts is found then. One made later is found only if the
  // tutorial is still pending, and a hint whose root is inactive is left alone.
  const Case cases[] = {
      {"hint found at start", false, true, true},
      {"hint searched again while the tutorial is pending", true, false, true},
      {"late hint ignored after the tutorial", false, false, false},
      {"an answered hint slows nothing", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new runtime, so what SetUp did for the first one is repeated here.
    MakeRuntime();
    engine::RegisterPhysicsComponents(rt().registry());
    Generic::SaveData::CreateInstance();
    Generic::SaveData::Instance()->PlayTutorial = c.tutorialPending;
    GameObject* first = nullptr;
    auto makeHint = [&] {
      GameObject& hint = rt().objects().CreateObject("Hint");
      hint.SetTag("TutorialObj");
      first = &rt().objects().CreateObject("Arrow", &hint);
      GameObject& panel = rt().objects().CreateObject("Panel", &hint);
      panel.SetActive(false);
      return &panel;
    };
    GameObject* panel = c.hintBeforeStart ? makeHint() : nullptr;
    // No obstType is set: the default acts as an opening volume, as the HurdleDetected check at
    // the end shows.
    Volume("ZoneIn", "Untagged", 0).AddComponent<PlayerEntExtObstacle>();
    PathFollower& rider = Rider("Rider", "Player", {-3, 0, 0});
    rider.CameraHandle = Camera();
    rt().Frame();
    if (!panel) panel = makeHint();
    panel->Parent()->SetActive(c.raceShowsHint);
    // Ride waits for physics steps and not for a set number of frames, so all 40 are made even
    // after time has slowed to a hundredth.
    Ride({&rider}, 40);
    EXPECT_EQ(panel->ActiveSelf(), c.shown);
    if (c.shown) {
      EXPECT_FALSE(first->ActiveSelf()) << "one hint at a time";
    }
    EXPECT_DOUBLE_EQ(rt().time().TimeScale(), c.shown ? 0.01 : 1.0);
    EXPECT_TRUE(rider.CameraHandle->HurdleDetected);
  }
}

TEST_F(TrackTest, RagdollRemovesItselfAfterItsDelay) {
  for (float delay : {1.0f, 0.25f}) {
    SCOPED_TRACE(delay);
    GameObject& ragdoll = rt().objects().CreateObject("Ragdoll");
    ragdoll.AddComponent<DestroyRagdoll>().DestroyTime = delay;
    engine::Ref<GameObject> alive(ragdoll);
    rt().Frame();  // starts it
    // For a delay of 1 s this stops 55 frames in, the starting frame included, and the next run
    // ends at 64, either side of frame 60. For 0.25 s the frames are 10 and 19, around 15.
    RunSeconds(delay - 0.1);
    EXPECT_TRUE(alive);
    RunSeconds(0.15);
    EXPECT_FALSE(alive);
  }
  EXPECT_EQ(DestroyRagdoll{}.DestroyTime, 1.0f);
}

}  // namespace
}  // namespace TorvelInteractive::Varn::GamePlay
