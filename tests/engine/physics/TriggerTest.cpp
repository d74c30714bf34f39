// Trigger enter and exit, collision enter, and what happens when colliders go away mid-contact.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsTestRuntime.h"

namespace engine::testing {
namespace {

using Heard = std::vector<std::string>;

// A rider as the race builds it: a kinematic body on the root, its capsule on a child, and a
// listener on both.
class TriggerTest : public PhysicsTest {
 protected:
  // The base fixture is set up first because the objects, body and colliders below are created
  // through it. Passing true to Body makes the rider kinematic; the ball further down passes
  // false.
  void SetUp() override {
    PhysicsTest::SetUp();
    rider_ = &Object("Rider", {-5, 1, 0});
    body_ = &Body(*rider_, true);
    rider_ears_ = &rider_->AddComponent<RecordingListener>();
    // The capsule sits one level below the body, so a contact has to reach two objects: the one
    // with the collider and the one with the body it belongs to. The two listeners tell those
    // deliveries apart.
    GameObject& model = Object("Model", {-5, 1, 0}, rider_);
    capsule_ = &model.AddComponent<CapsuleCollider>();
    model_ears_ = &model.AddComponent<RecordingListener>();
  }

  // A trigger box centred on the rider's line of travel at y 1, z 0, so only `x` and `width`
  // decide when it is met. It spans x - width/2 to x + width/2: width 4 at 0 covers -2..2.
  RecordingListener& Volume(const std::string& name, float x, float width) {
    BoxCollider& box = Box(name, {x, 1, 0}, {width, 3, 3}, true);
    return box.gameObject().AddComponent<RecordingListener>();
  }
  // Physics moves of the rider, `steps` of them, each `stride` along X.
  void Ride(int steps, float stride) {
    for (int i = 0; i < steps; ++i) {
      // Each target is worked out from the position the previous step left, so a step has to
      // follow every move.
      body_->MovePosition(body_->Position() + Vec3{stride, 0, 0});
      RunSteps(1);
    }
  }

  // Borrowed from the runtime's objects. Tests that destroy the rider read only the volumes'
  // listeners afterwards.
  GameObject* rider_ = nullptr;
  Rigidbody* body_ = nullptr;
  CapsuleCollider* capsule_ = nullptr;
  RecordingListener* rider_ears_ = nullptr;
  RecordingListener* model_ears_ = nullptr;
};

TEST_F(TriggerTest, KinematicBodyPassingThroughReportsEnterAndExitOnce) {
  struct Case {
    const char* name;
    int steps;
    float stride;
  };
  // The last two cross the 0.2-wide volume, and the whole capsule, in a single step.
  const Case cases[] = {
      {"slow", 200, 0.05f}, {"one step in, one out", 4, 2.5f}, {"tunnelling", 1, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rider goes back before the new gate exists, with a step in between, so the return trip
    // adds nothing to this case's events.
    rider_->transform().SetPosition({-5, 1, 0});
    RunSteps(1);
    RecordingListener& gate = Volume("Gate", 0, 0.2f);
    rider_ears_->heard.clear();
    model_ears_->heard.clear();
    // Each case covers 10 units, from x = -5 to 5. With a stride of 2.5 the rider stops once at 0,
    // inside the gate; with a stride of 10 it has no stop inside at all.
    Ride(c.steps, c.stride);
    // Extra steps leave room for an exit that comes after the last move, and would also show a
    // repeated event.
    RunSteps(3);
    EXPECT_EQ(rider_ears_->heard, (Heard{"Enter Gate", "Exit Gate"}));
    EXPECT_EQ(model_ears_->heard, (Heard{"Enter Gate", "Exit Gate"}));
    // The gate hears the name of the object that holds the collider, "Model", and not that of the
    // body above it.
    EXPECT_EQ(gate.heard, (Heard{"Enter Model", "Exit Model"}));
    Runtime::Current().objects().Destroy(&gate.gameObject());
    rt().Frame();
  }
}

TEST_F(TriggerTest, EnterComesWhileInsideAndExitWhenLeaving) {
  RecordingListener& zone = Volume("Zone", 0, 4);
  Ride(60, 0.1f);  // front of the capsule reaches x = -2 after 25 moves
  EXPECT_EQ(rider_ears_->heard, (Heard{"Enter Zone"}));
  EXPECT_EQ(zone.heard, (Heard{"Enter Model"}));
  // The first 60 moves end at x = 1, still inside -2..2, so no exit is due. These end at x = 7,
  // well past it.
  Ride(60, 0.1f);
  EXPECT_EQ(rider_ears_->heard, (Heard{"Enter Zone", "Exit Zone"}));
}

TEST_F(TriggerTest, TeleportsDoNotSweep) {
  RecordingListener& gate = Volume("Gate", 0, 0.2f);
  // The same 10 units as the tunnelling case, but set on the transform instead of through
  // MovePosition, so what lies between the two places is not touched.
  rider_->transform().SetPosition({5, 1, 0});
  RunSteps(3);
  EXPECT_TRUE(gate.heard.empty());
  EXPECT_TRUE(rider_ears_->heard.empty());
}

TEST_F(TriggerTest, StaticVolumeMovedOverAStillBodyReportsBoth) {
  // An obstacle's volume animated by its transform, over a rider that waits.
  RecordingListener& sweep = Volume("Saw", 5, 1);
  RunSteps(200);  // long enough for the volume to count as resting
  // The volume is 1 wide and moves 0.25 at a time, so it overlaps the waiting capsule on several
  // steps in a row. Those must still add up to one enter and one exit.
  for (float x = 5; x > -15; x -= 0.25f) {
    sweep.gameObject().transform().SetPosition({x, 1, 0});
    RunSteps(1);
  }
  EXPECT_EQ(rider_ears_->heard, (Heard{"Enter Saw", "Exit Saw"}));
  EXPECT_EQ(sweep.heard, (Heard{"Enter Model", "Exit Model"}));
}

// A still collider that later gets a body, or loses it, and one made under a moving body,
// must be moved, bounded and paired as what it has become.
TEST_F(TriggerTest, CollidersChangeSidesWhenTheirBodyComesOrGoes) {
  GameObject& crate = Object("Crate", {20, 1, 0});
  crate.AddComponent<BoxCollider>();
  RecordingListener& zone = Volume("Zone", 30, 2);
  RunSteps(150);  // both rest in the grid
  Rigidbody& carried = Body(crate, true);
  for (int i = 0; i < 10; ++i) {
    carried.MovePosition(carried.Position() + Vec3{1, 0, 0});
    RunSteps(1);
  }
  EXPECT_EQ(zone.heard, (Heard{"Enter Crate"})) << "carried by its new body";
  carried.SetEnabled(false);  // static again: pairs of two statics end
  RunSteps(1);
  EXPECT_EQ(zone.heard, (Heard{"Enter Crate", "Exit Crate"}));

  zone.heard.clear();
  GameObject& tag = Object("Tag", {25, 1, 0}, rider_);  // between steps, under the rider
  tag.AddComponent<SphereCollider>();
  body_->MovePosition({0, 1, 0});  // carries the tag to x = 30
  RunSteps(1);
  EXPECT_EQ(zone.heard, (Heard{"Enter Tag"})) << "moved by its parent's body";
}

TEST_F(TriggerTest, CollidersThatLeaveMidOverlapGiveNoExit) {
  struct Case {
    const char* name;
    // Both functions get all three participants, so one loop can take away the collider, the rider
    // or the volume and bring it back.
    void (*leave)(GameObject& rider, Collider& capsule, GameObject& zone);
    void (*back)(GameObject& rider, Collider& capsule, GameObject& zone);
  };
  const Case cases[] = {
      {"collider disabled", [](GameObject&, Collider& c, GameObject&) { c.SetEnabled(false); },
       [](GameObject&, Collider& c, GameObject&) { c.SetEnabled(true); }},
      {"rider deactivated", [](GameObject& r, Collider&, GameObject&) { r.SetActive(false); },
       [](GameObject& r, Collider&, GameObject&) { r.SetActive(true); }},
      {"volume deactivated", [](GameObject&, Collider&, GameObject& z) { z.SetActive(false); },
       [](GameObject&, Collider&, GameObject& z) { z.SetActive(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingListener& zone = Volume("Zone", -5, 4);
    // The zone is created around the rider. The overlap must be established, and its enter cleared
    // away, before anything leaves.
    RunSteps(2);
    rider_ears_->heard.clear();
    zone.heard.clear();
    c.leave(*rider_, *capsule_, zone.gameObject());
    RunSteps(5);
    // Both sides are checked because in two of the cases one listener is deactivated along with
    // its object; the other side is then the telling one.
    EXPECT_TRUE(rider_ears_->heard.empty());
    EXPECT_TRUE(zone.heard.empty());
    c.back(*rider_, *capsule_, zone.gameObject());
    RunSteps(2);
    EXPECT_EQ(rider_ears_->heard, (Heard{"Enter Zone"})) << "enabled again inside: a new enter";
    EXPECT_EQ(zone.heard, (Heard{"Enter Model"}));
    Runtime::Current().objects().Destroy(&zone.gameObject());
    rt().Frame();
    rider_ears_->heard.clear();
  }
}

// Disables its own collider the moment it is told about a contact, as a crashing rider does;
// with `respawn`, enables it again at once, so it rejoins in the slot it just left.
class CrashListener : public Component, public PhysicsListener {
 public:
  // Must be set before the first step that can deliver an enter, since the handler uses it without
  // a check.
  Collider* own = nullptr;
  bool respawn = false;
  int enters = 0;
  void OnTriggerEnter(Collider&) override {
    // Only the first enter changes the collider. Later ones are just counted, so with `respawn`
    // the collider does not leave and rejoin again on each new enter.
    if (++enters > 1) return;
    own->SetEnabled(false);
    if (respawn) own->SetEnabled(true);
  }
};

TEST_F(TriggerTest, ListenerMayDisableTheColliderMidDelivery) {
  auto& crash = rider_->AddComponent<CrashListener>();
  crash.own = capsule_;
  // The volumes span -5..-4 and -6..-5, meeting at the rider's centre, so both enters fall due in
  // the same step.
  RecordingListener& first = Volume("First", -4.5f, 1);
  RecordingListener& second = Volume("Second", -5.5f, 1);
  RunSteps(3);
  EXPECT_EQ(crash.enters, 1) << "the second enter was dropped with the collider";
  // The sum is used because the test does not depend on which volume is delivered first. The one
  // entry is an enter, with no exit after it, and destroying the rider below adds none either.
  EXPECT_EQ(first.heard.size() + second.heard.size(), 1u);
  Runtime::Current().objects().Destroy(rider_);
  rt().Frame();
  RunSteps(3);
  EXPECT_EQ(first.heard.size() + second.heard.size(), 1u);
}

TEST_F(TriggerTest, ColliderBackInTheSameStepStartsAfresh) {
  auto& crash = rider_->AddComponent<CrashListener>();
  crash.own = capsule_;
  crash.respawn = true;
  Volume("First", -4.5f, 1);
  Volume("Second", -5.5f, 1);
  RunSteps(1);
  EXPECT_EQ(crash.enters, 1) << "the rest of the old collider's events were dropped";
  // One enter from the first step plus two from this one make 3. Had the dropped event been handed
  // to the re-enabled collider, the count would already have been 2 above.
  RunSteps(1);
  EXPECT_EQ(crash.enters, 3) << "back in: enters both volumes anew";
}

TEST_F(TriggerTest, DestroyedObjectsLeaveQuietly) {
  RecordingListener& zone = Volume("Zone", -5, 4);
  RunSteps(2);
  EXPECT_EQ(zone.heard, (Heard{"Enter Model"}));
  Runtime::Current().objects().Destroy(rider_);
  RunSteps(5);
  // The same single entry as before the rider was destroyed: an exit would show up as a second
  // one.
  EXPECT_EQ(zone.heard, (Heard{"Enter Model"}));
}

TEST_F(TriggerTest, KinematicBodyHittingASolidReportsCollisionEnterOnce) {
  BoxCollider& wall = Box("Wall", {0, 1, 0}, {0.5f, 3, 3});
  auto& wallEars = wall.gameObject().AddComponent<RecordingListener>();
  Ride(100, 0.1f);  // rides into the wall and on through it: kinematic bodies are not stopped
  EXPECT_EQ(rider_ears_->heard, (Heard{"Hit Wall"}));
  EXPECT_EQ(model_ears_->heard, (Heard{"Hit Wall"}));
  EXPECT_EQ(wallEars.heard, (Heard{"Hit Model"}));
  const Collision& hit = model_ears_->hits.front();
  // The wall has no body, so the rider's side sees null. The wall's side sees the root's body,
  // although the capsule it touched is on the child.
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_TRUE(Near(hit.normal, {-1, 0, 0}, 1e-3f)) << "from the wall towards the rider";
  // The wall's near face is at -0.25. The tolerance leaves room for the 0.1 stride, which does not
  // have to end exactly on that face.
  EXPECT_NEAR(hit.point.x, -0.25f, 0.06f);
  // One stride per step, as a speed: 0.1 divided by the step's length.
  EXPECT_NEAR(hit.relativeVelocity.x, 0.1f / Step(), 1e-3f);
  EXPECT_EQ(wallEars.hits.front().rigidbody, body_);
}

TEST_F(TriggerTest, FastKinematicMoveStillHitsAThinSolid) {
  Box("Pane", {0, 1, 0}, {0.05f, 3, 3});
  // A single move from -5 to 5 over a pane 0.05 thick, so start and end are both clear of it and
  // only the path between them meets it.
  Ride(1, 10);
  EXPECT_EQ(rider_ears_->heard, (Heard{"Hit Pane"}));
}

TEST_F(TriggerTest, ObstacleMovedIntoAStillBodyHitsIt) {
  BoxCollider& saw = Box("Saw", {-5, 5, 0}, {1, 1, 1});
  saw.gameObject().SetTag("obstacle");
  RunSteps(3);
  for (float y = 5; y > 1; y -= 0.2f) {
    saw.gameObject().transform().SetPosition({-5, y, 0});
    RunSteps(1);
  }
  // The loop stops above y = 1 with the saw still in the capsule, so many steps of contact must
  // give one hit. Asserted because front() needs an entry.
  ASSERT_EQ(model_ears_->hits.size(), 1u);
  EXPECT_TRUE(model_ears_->hits.front().collider.gameObject().CompareTag("obstacle"));
}

TEST_F(TriggerTest, DynamicBodyLandingReportsCollisionOnce) {
  Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& ball = Object("Ball", {3, 2, 0});
  ball.AddComponent<SphereCollider>();
  auto& ears = ball.AddComponent<RecordingListener>();
  Body(ball, false);
  RunSteps(150);
  EXPECT_EQ(ears.heard, (Heard{"Hit Floor"}));
  EXPECT_TRUE(Near(ears.hits.front().normal, {0, 1, 0}, 1e-3f));
  // The floor's top is at y = 0 and the ball starts at 2, so it arrives with speed from the fall.
  // The reported velocity has to be the one before the landing stopped it.
  EXPECT_LT(ears.hits.front().relativeVelocity.y, -3.0f);
}

TEST_F(TriggerTest, DisabledListenersHearNothing) {
  Volume("Zone", 0, 2);
  // Only the root's listener is switched off; the one on the child still hears both events, so
  // disabling one does not silence the contact.
  rider_ears_->SetEnabled(false);
  Ride(100, 0.1f);
  EXPECT_TRUE(rider_ears_->heard.empty());
  EXPECT_EQ(model_ears_->heard, (Heard{"Enter Zone", "Exit Zone"}));
}

}  // namespace
}  // namespace engine::testing
