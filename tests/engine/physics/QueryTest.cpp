// Raycasts, the broadphase, the step's place in the frame, and colliders loaded from data.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsTestRuntime.h"

namespace engine::testing {
namespace {

using QueryTest = PhysicsTest;

// One scene serves the whole table. Rays leave the origin along an axis, and each axis has its own
// targets, so the cases do not disturb one another.
TEST_F(QueryTest, RaycastFindsTheNearestCollider) {
  Box("Near", {5, 0, 0}, {1, 1, 1});
  Box("Far", {9, 0, 0}, {1, 1, 1});
  Box("Trigger", {2, 0, 0}, {1, 1, 1}, true);
  GameObject& turned = Object("Turned", {0, 0, 6});
  turned.transform().SetEulerAngles({0, 45, 0});
  // The scale makes the box's half size 1, and with the yaw its edge faces the ray at 6 - sqrt(2),
  // about 4.59.
  turned.transform().SetLocalScale({2, 2, 2});
  turned.AddComponent<BoxCollider>();
  // This sphere surrounds the origin of the rays. Since they start inside it, none of them may
  // report it.
  GameObject& self = Object("Self", {0, 0, 0});
  self.AddComponent<SphereCollider>().SetRadius(0.5f);
  Body(self, true);
  GameObject& ball = Object("Ball", {0, 7, 0});
  ball.AddComponent<SphereCollider>();
  // Without gravity the ball stays at y = 7, so its underside is met at 6.5.
  Body(ball, false).SetUseGravity(false);
  RunSteps(1);

  struct Case {
    const char* name;
    Vec3 direction;
    float maxDistance;
    TriggerQuery triggers;
    const char* hit;  // nullptr: nothing
    float distance;
  };
  const Case cases[] = {
      {"nearest of two, through the trigger", {1, 0, 0}, 100, TriggerQuery::Ignore, "Near", 4.5f},
      {"triggers when asked", {1, 0, 0}, 100, TriggerQuery::Hit, "Trigger", 1.5f},
      {"short of it", {1, 0, 0}, 4, TriggerQuery::Ignore, nullptr, 0},
      {"rotated and scaled", {0, 0, 1}, 100, TriggerQuery::Ignore, "Turned", 6 - std::sqrt(2.0f)},
      {"a body", {0, 1, 0}, 100, TriggerQuery::Ignore, "Ball", 6.5f},
      {"nothing there", {-1, 0, 0}, 100, TriggerQuery::Ignore, nullptr, 0},
      {"unbounded",
       {1, 0, 0},
       std::numeric_limits<float>::infinity(),
       TriggerQuery::Ignore,
       "Near",
       4.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The direction is passed three times too long to show that distances come back in world
    // units, not in multiples of its length.
    auto hit = world().Raycast({0, 0, 0}, c.direction * 3, c.maxDistance, c.triggers);
    ASSERT_EQ(hit.has_value(), c.hit != nullptr);
    if (!hit) continue;
    EXPECT_EQ(hit->collider->gameObject().Name(), c.hit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    // The table's directions have length 1, so the point is simply direction times distance.
    EXPECT_TRUE(Near(hit->point, c.direction * c.distance, 1e-3f));
    // The normal faces back towards where the ray came from.
    EXPECT_LT(Dot(hit->normal, c.direction), 0.0f);
  }
}

TEST_F(QueryTest, RaycastSeesCollidersWhereTheyAreNow) {
  BoxCollider& gate = Box("Gate", {5, 0, 0}, {1, 1, 1});
  RunSteps(150);  // at rest in the grid
  gate.gameObject().transform().SetPosition({0, 0, 5});
  // No step has run since the move, yet the old place must already be empty. A query relying only
  // on the last step's grid would still find the gate here.
  EXPECT_FALSE(world().Raycast({0, 0, 0}, {1, 0, 0}, 100).has_value());
  RunSteps(1);
  auto hit = world().Raycast({0, 0, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, &gate);
  auto& fresh = Box("Fresh", {0, 5, 0}, {1, 1, 1});
  EXPECT_EQ(world().Raycast({0, 0, 0}, {0, 1, 0}, 100)->collider, &fresh) << "before any step";
}

// Shapes are kept between steps; a new size or a moved parent must still be seen.
TEST_F(QueryTest, KeptShapesFollowTheirSizeAndTheirParents) {
  GameObject& holder = Object("Holder", {0, 0, 0});
  GameObject& arm = Object("Arm", {5, 0, 0});
  // The arm keeps its world position when it gets a parent, and from here on it depends on the
  // holder's transform as well.
  arm.SetParent(&holder);
  auto& box = arm.AddComponent<BoxCollider>();
  RunSteps(150);
  EXPECT_NEAR(world().Raycast({0, 0, 0}, {1, 0, 0}, 100)->distance, 4.5f, 1e-4f);
  // Half of 3 is 1.5, so the near face moves from 4.5 to 5 - 1.5 = 3.5.
  box.SetSize({3, 1, 1});
  RunSteps(1);
  EXPECT_NEAR(world().Raycast({0, 0, 0}, {1, 0, 0}, 100)->distance, 3.5f, 1e-4f);
  // The centre is now at 6, which puts the near face back at 6 - 1.5 = 4.5.
  box.SetCenter({1, 0, 0});
  RunSteps(1);
  EXPECT_NEAR(world().Raycast({0, 0, 0}, {1, 0, 0}, 100)->distance, 4.5f, 1e-4f);
  holder.transform().SetEulerAngles({0, -90, 0});  // the arm now points along +Z
  RunSteps(1);
  EXPECT_FALSE(world().Raycast({0, 0, 0}, {1, 0, 0}, 100).has_value());
  // The box turned along with its arm, so its long side still points at the origin and the
  // distance is unchanged.
  EXPECT_NEAR(world().Raycast({0, 0, 0}, {0, 0, 1}, 100)->distance, 4.5f, 1e-4f);
}

TEST_F(QueryTest, FarApartCollidersCostNoPairTests) {
  // A 20 x 20 field of static posts, 10 apart, and a body riding between them.
  for (int i = 0; i < 20; ++i)
    for (int k = 0; k < 20; ++k) Box("Post", {i * 10.0f, 0, k * 10.0f}, {1, 4, 1});
  RunSteps(2);
  EXPECT_EQ(world().Stats().pairTests, 0) << "static colliders never pair with each other";

  // Midway between four posts. Rows are 10 apart, so riding along X at z = 5 leaves a gap of 4 on
  // both sides.
  GameObject& rider = Object("Rider", {5, 0, 5});
  rider.AddComponent<SphereCollider>();
  auto& ears = rider.AddComponent<RecordingListener>();
  Rigidbody& body = Body(rider, true);
  int worst = 0;
  for (int i = 0; i < 100; ++i) {
    body.MovePosition(body.Position() + Vec3{0.5f, 0, 0});
    RunSteps(1);
    // Keeps the highest reading, so one costly step among the 100 cannot go unnoticed.
    worst = std::max(worst, world().Stats().pairTests);
  }
  // There are 400 posts, but only the few around the rider may be tested.
  EXPECT_LE(worst, 4);
  EXPECT_TRUE(ears.heard.empty()) << "rode between the posts";

  // This is exactly where one of the posts stands, a jump far beyond the places the rider has
  // passed.
  rider.transform().SetPosition({100, 0, 100});
  RunSteps(1);
  EXPECT_EQ(ears.heard, (std::vector<std::string>{"Hit Post"}))
      << "the broadphase finds the post it is put on";
}

TEST_F(QueryTest, BodiesInALineCostNoMoreThanTheirNeighbours) {
  // Along Z, so sorting on X alone would pair every body with every other.
  for (int i = 0; i < 100; ++i) {
    GameObject& o = Object("Ball", {0, 0, i * 5.0f});
    o.AddComponent<SphereCollider>();
    Body(o, false).SetUseGravity(false);
  }
  RunSteps(2);
  // Testing every pair would take 100 * 99 / 2 = 4950 tests. The limit allows two per ball.
  EXPECT_LE(world().Stats().pairTests, 200);
}

TEST_F(QueryTest, StaticColliderThatStartsMovingIsStillFound) {
  // A trigger, so the rider hears Enter and Exit rather than a hit.
  BoxCollider& saw = Box("Saw", {20, 0, 0}, {1, 1, 1}, true);
  RunSteps(150);  // resting in the grid
  GameObject& rider = Object("Rider", {0, 0, 0});
  rider.AddComponent<SphereCollider>();
  auto& ears = rider.AddComponent<RecordingListener>();
  Body(rider, true);
  RunSteps(1);
  // Setting the transform directly moves a collider that has no body. It must leave its resting
  // place in the grid, or the rider would never meet it.
  saw.gameObject().transform().SetPosition({0.5f, 0, 0});
  RunSteps(1);
  saw.gameObject().transform().SetPosition({20, 0, 0});
  RunSteps(150);  // rests again, far away
  // A second round shows that coming to rest again does not leave the saw stuck at its far place.
  saw.gameObject().transform().SetPosition({0, 0, 0});
  RunSteps(1);
  // Each overlap is told once as it begins and once as it ends, and the long rests add nothing.
  EXPECT_EQ(ears.heard, (std::vector<std::string>{"Enter Saw", "Exit Saw", "Enter Saw"}));
}

// Moves its body one unit along X every physics step.
class Pusher : public Component {
 public:
  int steps = 0;
  void FixedUpdate() override {
    // Needs a Rigidbody on the same object.
    auto* body = gameObject().GetComponent<Rigidbody>();
    body->MovePosition(body->Position() + Vec3{1, 0, 0});
    ++steps;
  }
};

TEST_F(QueryTest, StepRunsOncePerFixedStepAfterFixedUpdate) {
  GameObject& o = Object("Mover", {0, 0, 0});
  o.AddComponent<BoxCollider>();
  Body(o, true);
  auto& pusher = o.AddComponent<Pusher>();
  rt().RunRealSeconds(1.0);
  EXPECT_EQ(world().Stats().steps, pusher.steps);
  // One second may take in one step more or less, depending on where the frames fall.
  EXPECT_NEAR(static_cast<double>(pusher.steps), 1.0 / rt().time().FixedDeltaTime(), 1.0);
  // If physics stepped before FixedUpdate, the last move would still be waiting and the position
  // would be one unit short.
  EXPECT_EQ(o.transform().Position().x, static_cast<float>(pusher.steps))
      << "each move is carried out by the step that follows it";
}

TEST_F(QueryTest, CollidersAndBodiesLoadFromData) {
  PutResource("Ragdoll", R"({
    "name": "Ragdoll", "position": [0, 4, 0],
    "components": [{"type": "Rigidbody", "mass": 3, "drag": 0.5, "useGravity": false,
                    "isKinematic": true, "constraints": "FreezeRotation"}],
    "children": [
      {"name": "Torso", "scale": [2, 2, 2],
       "components": [{"type": "BoxCollider", "size": [1, 2, 1], "center": [0, 0.5, 0]}]},
      {"name": "Arm", "components": [{"type": "CapsuleCollider", "radius": 0.2, "height": 1.4,
                                       "direction": "X", "isTrigger": true}]},
      {"name": "Head", "position": [0, 5, 0],
       "components": [{"type": "SphereCollider", "radius": 0.3, "enabled": false}]}
    ]})");
  GameObject* ragdoll = rt().objects().Instantiate("Ragdoll");
  ASSERT_NE(ragdoll, nullptr);
  auto* body = ragdoll->GetComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->Mass(), 3);
  EXPECT_EQ(body->Drag(), 0.5f);
  EXPECT_FALSE(body->UseGravity());
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_EQ(body->Constraints(), RigidbodyConstraints::FreezeRotation);

  auto* torso = ragdoll->Find("Torso")->GetComponent<BoxCollider>();
  // The collider sits on a child without a body, so it belongs to the one on its parent.
  EXPECT_EQ(torso->AttachedRigidbody(), body);
  physics::WorldShape shape = torso->Shape();
  // The root is at y = 4, and the collider's centre of 0.5 is doubled by the scale to 1, giving 5.
  // Half of the size (1, 2, 1), doubled as well, is (1, 2, 1) again.
  EXPECT_TRUE(Near(shape.center, {0, 5, 0}, 1e-5f));
  EXPECT_TRUE(Near(shape.halfExtents, {1, 2, 1}, 1e-5f));

  auto* arm = ragdoll->Find("Arm")->GetComponent<CapsuleCollider>();
  EXPECT_TRUE(arm->IsTrigger());
  EXPECT_EQ(arm->Direction(), CapsuleDirection::X);
  // The height covers both end caps, so the straight part is 1.4 - 2 * 0.2 = 1.0 long and half of
  // it is 0.5.
  EXPECT_NEAR(arm->Shape().halfLength, 0.5f, 1e-5f);

  auto* head = ragdoll->Find("Head")->GetComponent<SphereCollider>();
  EXPECT_EQ(head->Radius(), 0.3f);
  // The body is kinematic, so this step leaves the ragdoll where it was loaded.
  RunSteps(1);
  // The head would be at y = 4 + 5 = 9, right in the ray's path, if it were enabled.
  EXPECT_FALSE(world().Raycast({0, 9, -5}, {0, 0, 1}, 10).has_value()) << "disabled collider";
  // The torso spans y = 3 to 7, so this ray finds it and shows that the miss above comes from the
  // disabled collider.
  EXPECT_TRUE(world().Raycast({0, 5, -5}, {0, 0, 1}, 10).has_value());

  Json dumped = WriteRecord(*body);
  // FreezeRotation has a name and is written by it, in the same form the loader read above. The
  // pair set next has no single name, so its number becomes part of the data format, and changing
  // the flag values would change what saved records mean.
  EXPECT_EQ(dumped["constraints"], "FreezeRotation");
  body->SetConstraints(RigidbodyConstraints::FreezePositionZ |
                       RigidbodyConstraints::FreezeRotationY);
  EXPECT_EQ(WriteRecord(*body)["constraints"], 20) << "combinations are written as numbers";
}

}  // namespace
}  // namespace engine::testing
