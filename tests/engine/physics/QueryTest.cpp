// Raycasts, the broadphase, the step's place in the frame, and colliders loaded from data.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/PhysicsTestRuntime.h"

namespace engine::testing {
namespace {

using QueryTest = PhysicsTest;

// Builds small scenes through the PhysicsTest fixture, advances them with RunSteps and checks what
// the physics world reports: ray hits, pair test counts, step counts and the events a
// RecordingListener hears. Many tests first run 150 steps so that unmoved colliders come to rest
// in the grid, then change something and look again after one step. Raycasts are checked against
// distances worked out by hand or against the nearest exact hit over all colliders. The last test
// loads bodies and colliders from JSON and reads them back through their components.
TEST_F(QueryTest, RaycastFindsTheNearestCollider) {
  Box("Near", {5, 0, 0}, {1, 1, 1});
  Box("Far", {9, 0, 0}, {1, 1, 1});
  Box("Trigger", {2, 0, 0}, {1, 1, 1}, true);
  // Scale 2 gives the default unit box a half size of 1, and the 45 degree turn puts an edge
  // towards the origin, so the ray along Z meets it at 6 - sqrt(2).
  GameObject& turned = Object("Turned", {0, 0, 6});
  turned.transform().SetEulerAngles({0, 45, 0});
  turned.transform().SetLocalScale({2, 2, 2});
  turned.AddComponent<BoxCollider>();
  // This sphere surrounds the origin of every ray below. A ray that starts inside a shape does not
  // hit it, so it must never show up as the nearest collider.
  GameObject& self = Object("Self", {0, 0, 0});
  self.AddComponent<SphereCollider>().SetRadius(0.5f);
  Body(self, true);
  GameObject& ball = Object("Ball", {0, 7, 0});
  ball.AddComponent<SphereCollider>();
  // Without gravity the ball stays at y = 7 through the step, and its radius of 0.5 puts the hit
  // at 6.5.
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
    // The direction is passed three times too long on purpose: limits and distances must still be
    // in world units, so the world has to normalise it.
    auto hit = world().Raycast({0, 0, 0}, c.direction * 3, c.maxDistance, c.triggers);
    ASSERT_EQ(hit.has_value(), c.hit != nullptr);
    if (!hit) continue;
    EXPECT_EQ(hit->collider->gameObject().Name(), c.hit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_TRUE(Near(hit->point, c.direction * c.distance, 1e-3f));
    EXPECT_LT(Dot(hit->normal, c.direction), 0.0f);
  }
}

TEST_F(QueryTest, RaycastSeesCollidersWhereTheyAreNow) {
  BoxCollider& gate = Box("Gate", {5, 0, 0}, {1, 1, 1});
  RunSteps(150);  // at rest in the grid
  // No step runs between this move and the next raycast, which must already find the old place
  // empty.
  gate.gameObject().transform().SetPosition({0, 0, 5});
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
  // The holder sits at the origin without rotation, so the arm stays at x = 5 and the near face of
  // its unit box is at 4.5.
  arm.SetParent(&holder);
  auto& box = arm.AddComponent<BoxCollider>();
  RunSteps(150);
  EXPECT_NEAR(world().Raycast({0, 0, 0}, {1, 0, 0}, 100)->distance, 4.5f, 1e-4f);
  // Half the new width is 1.5, so the near face moves to 5 - 1.5 = 3.5. Shifting the centre by 1
  // afterwards brings it back to 6 - 1.5 = 4.5.
  box.SetSize({3, 1, 1});
  RunSteps(1);
  EXPECT_NEAR(world().Raycast({0, 0, 0}, {1, 0, 0}, 100)->distance, 3.5f, 1e-4f);
  box.SetCenter({1, 0, 0});
  RunSteps(1);
  EXPECT_NEAR(world().Raycast({0, 0, 0}, {1, 0, 0}, 100)->distance, 4.5f, 1e-4f);
  holder.transform().SetEulerAngles({0, -90, 0});  // the arm now points along +Z
  RunSteps(1);
  EXPECT_FALSE(world().Raycast({0, 0, 0}, {1, 0, 0}, 100).has_value());
  EXPECT_NEAR(world().Raycast({0, 0, 0}, {0, 0, 1}, 100)->distance, 4.5f, 1e-4f);
  // A taller parent: a ray above the old box but inside the new one must not be passed over.
  EXPECT_FALSE(world().Raycast({0, 1.2f, 0}, {0, 0, 1}, 100).has_value());
  // The box's half height grows from 0.5 to 1.5, so the ray at y = 1.2 now passes through it while
  // the distance along Z stays 4.5.
  holder.transform().SetLocalScale({1, 3, 1});
  RunSteps(1);
  auto tall = world().Raycast({0, 1.2f, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(tall.has_value());
  EXPECT_NEAR(tall->distance, 4.5f, 1e-4f);
}

// Resting colliders are read again only when something tells the world they changed: each way
// of changing one, long after it came to rest, must reach the pairs and the rays at once.
TEST_F(QueryTest, RestingColliderIsSeenTheStepAfterAnyChange) {
  struct Case {
    const char* name;
    Vec3 start;
    std::function<void(BoxCollider&)> change;  // brings the gate over the rider at the origin
  };
  GameObject& holder = Object("Holder", {80, 0, 0});
  // Each change ends with a gate over the origin whose bottom face is at y = -1. Grown reaches
  // from 6 - 7 = -1 to 13 on X, and Recentred shifts its box by -100 from a transform left at 100.
  const Case cases[] = {
      {"Moved", {60, 0, 0}, [](BoxCollider& b) { b.gameObject().transform().SetPosition({}); }},
      {"Carried", {0, 0, 0}, [&](BoxCollider&) { holder.transform().SetPosition({}); }},
      {"Grown",
       {6, 0, 0},
       [](BoxCollider& b) {
         b.SetSize({14, 2, 2});
       }},
      {"Recentred",
       {100, 0, 0},
       [](BoxCollider& b) {
         b.SetCenter({-100, 0, 0});
       }},
  };
  std::vector<BoxCollider*> gates;
  for (const Case& c : cases) {
    gates.push_back(&Box(c.name, c.start, {2, 2, 2}, true));
    // Passing false keeps the local position, so the gate goes to x = 80 with its holder and
    // starts clear of the rider. It comes to the origin only when the holder moves, without its
    // own transform being touched.
    if (std::string(c.name) == "Carried") gates.back()->gameObject().SetParent(&holder, false);
  }
  GameObject& rider = Object("Rider", {0, 0, 0});
  rider.AddComponent<SphereCollider>();
  auto& ears = rider.AddComponent<RecordingListener>();
  Body(rider, true);
  RunSteps(150);  // every gate resting in the grid
  // Silence here proves that no gate covered the rider before its change, so each Enter below
  // comes from the change just made.
  ASSERT_TRUE(ears.heard.empty());
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].name);
    cases[k].change(*gates[k]);
    RunSteps(1);
    ASSERT_FALSE(ears.heard.empty());
    EXPECT_EQ(ears.heard.back(), std::string("Enter ") + cases[k].name);
    auto hit = world().Raycast({0, -5, 0}, {0, 1, 0}, 100, TriggerQuery::Hit);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, gates[k]);
    // From y = -5 the gate's bottom at -1 is 4 away, ahead of the rider's sphere at 4.5. An
    // earlier gate left enabled would tie at the same distance, which is why each one is switched
    // off after its turn.
    EXPECT_NEAR(hit->distance, 4, 1e-4f);
    gates[k]->SetEnabled(false);  // out of the way of the next case
    RunSteps(1);
  }
}

// Rays that graze corners and edges, near the origin and kilometres from it, against still
// colliders in the grid and moving ones: the world's answer is the nearest exact hit over every
// collider, so skipping by bounds never passes over a shape the exact test meets.
TEST_F(QueryTest, RaycastAgreesWithTheExactTestOnEveryGrazingRay) {
  std::vector<Collider*> colliders;
  const Vec3 places[] = {{0, 0, 0}, {3000, 20, -1500}, {-8000, 0, 8000}};
  for (const Vec3& place : places) {
    GameObject& turned = Object("Box", place);
    turned.transform().SetEulerAngles({10, 37, -5});
    turned.transform().SetLocalScale({1.5f, 0.7f, 3});
    colliders.push_back(&turned.AddComponent<BoxCollider>());
    GameObject& pill = Object("Capsule", place + Vec3{6, 0, 0});
    pill.transform().SetEulerAngles({0, 0, 60});
    colliders.push_back(&pill.AddComponent<CapsuleCollider>());
    GameObject& ball = Object("Ball", place + Vec3{0, 0, 7});
    colliders.push_back(&ball.AddComponent<SphereCollider>());
    // The body keeps the ball out of the static colliders, so each place offers both kinds; being
    // kinematic, it does not fall during the 150 steps.
    Body(ball, true);
  }
  RunSteps(150);  // the statics rest in the grid

  // The fixed seed makes the generator repeat the same sequence, so a failing ray number can be
  // run again.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(-1, 1);
  int hits = 0;
  for (int ray = 0; ray < 600; ++ray) {
    const Collider& aimed = *colliders[ray % colliders.size()];
    const physics::Aabb box = physics::BoundsOf(aimed.Shape());
    // A corner or edge point of the shape's box, a hair in or out.
    Vec3 target = aimed.Shape().center;
    for (int axis = 0; axis < 3; ++axis) {
      // On each axis the target takes the low bound, the high bound or the centre, with chances of
      // about 35, 35 and 30 percent. Three bounds make a corner, two an edge point; the offset of
      // up to 0.001 then moves it just inside or outside.
      const float pick = unit(random);
      const float edge = pick < -0.3f  ? physics::Component(box.min, axis)
                         : pick > 0.3f ? physics::Component(box.max, axis)
                                       : physics::Component(target, axis);
      (axis == 0 ? target.x : axis == 1 ? target.y : target.z) = edge + unit(random) * 1e-3f;
    }
    const Vec3 direction = Vec3{unit(random), unit(random), unit(random)}.Normalized();
    const Vec3 origin = target - direction * 12.0f;
    // Normalising a vector that is already unit length can still change its last bits. The
    // distances below are compared for exact equality, so the reference must use the very
    // direction that the world computes.
    const Vec3 unitDirection = direction.Normalized();  // as the world takes it

    std::optional<physics::RayHit> nearest;
    const Collider* nearestCollider = nullptr;
    // The reference tests every collider without using bounds and keeps the smallest distance; on
    // an exact tie the earlier collider stays.
    for (const Collider* c : colliders)
      if (auto hit = physics::Raycast(c->Shape(), origin, unitDirection,
                                      std::numeric_limits<float>::infinity());
          hit && (!nearest || hit->distance < nearest->distance)) {
        nearest = hit;
        nearestCollider = c;
      }
    SCOPED_TRACE("ray " + std::to_string(ray));
    // A limit of 30 loses nothing against the unbounded reference: the ray starts 12 from its
    // target, the centres at one place are at most 9.3 apart, and the other places are thousands
    // of units away.
    auto found = world().Raycast(origin, direction, 30);
    ASSERT_EQ(found.has_value(), nearest.has_value());
    if (!found) continue;
    ++hits;
    EXPECT_EQ(found->collider, nearestCollider);
    EXPECT_EQ(found->distance, nearest->distance);
    auto atTheLimit = world().Raycast(origin, direction, nearest->distance);
    ASSERT_TRUE(atTheLimit.has_value()) << "a hit exactly at the limit counts";
    EXPECT_EQ(atTheLimit->collider, nearestCollider);
  }
  EXPECT_GT(hits, 100) << "the rays must graze the shapes, not all miss";
}

TEST_F(QueryTest, FarApartCollidersCostNoPairTests) {
  // A 20 x 20 field of static posts, 10 apart, and a body riding between them.
  for (int i = 0; i < 20; ++i)
    for (int k = 0; k < 20; ++k) Box("Post", {i * 10.0f, 0, k * 10.0f}, {1, 4, 1});
  RunSteps(2);
  EXPECT_EQ(world().Stats().pairTests, 0) << "static colliders never pair with each other";

  // At z = 5 the rider runs midway between two rows of posts. Its radius and a post's half width
  // take 0.5 each, which leaves a gap of 4 on either side.
  GameObject& rider = Object("Rider", {5, 0, 5});
  rider.AddComponent<SphereCollider>();
  auto& ears = rider.AddComponent<RecordingListener>();
  Rigidbody& body = Body(rider, true);
  int worst = 0;
  for (int i = 0; i < 100; ++i) {
    body.MovePosition(body.Position() + Vec3{0.5f, 0, 0});
    RunSteps(1);
    // The count is read after every single step, so one expensive step cannot hide behind cheap
    // ones. A limit of 4 allows for the posts around the rider but not for a whole row of 20.
    worst = std::max(worst, world().Stats().pairTests);
  }
  EXPECT_LE(worst, 4);
  EXPECT_TRUE(ears.heard.empty()) << "rode between the posts";

  // Posts stand at multiples of 10, so this is exactly the centre of one of them.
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
  // Testing every pair would take 100 * 99 / 2 = 4950 tests; 200 allows two for each ball.
  EXPECT_LE(world().Stats().pairTests, 200);
}

TEST_F(QueryTest, StaticColliderThatStartsMovingIsStillFound) {
  BoxCollider& saw = Box("Saw", {20, 0, 0}, {1, 1, 1}, true);
  RunSteps(150);  // resting in the grid
  GameObject& rider = Object("Rider", {0, 0, 0});
  rider.AddComponent<SphereCollider>();
  auto& ears = rider.AddComponent<RecordingListener>();
  Body(rider, true);
  RunSteps(1);
  // The saw now spans x from 0 to 1 and overlaps the rider's sphere, so it must be found although
  // it had been resting in the grid.
  saw.gameObject().transform().SetPosition({0.5f, 0, 0});
  RunSteps(1);
  saw.gameObject().transform().SetPosition({20, 0, 0});
  // The long wait lets the saw settle a second time, so the last move checks that leaving the grid
  // works repeatedly and not just once.
  RunSteps(150);  // rests again, far away
  saw.gameObject().transform().SetPosition({0, 0, 0});
  RunSteps(1);
  EXPECT_EQ(ears.heard, (std::vector<std::string>{"Enter Saw", "Exit Saw", "Enter Saw"}));
}

// Moves its body one unit along X every physics step.
class Pusher : public Component {
 public:
  int steps = 0;
  // Each move starts from the body's current position, so the total equals the number of calls
  // only if every request is carried out before the next call reads the position.
  void FixedUpdate() override {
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
  // The run may end partway through a fixed step, so the count may differ by one from the time
  // divided by the step length.
  EXPECT_NEAR(static_cast<double>(pusher.steps), 1.0 / rt().time().FixedDeltaTime(), 1.0);
  // Exact equality holds because small whole numbers, and sums of them, have no rounding error in
  // a float.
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
  // The torso has no body of its own, so its collider belongs to the one on its parent.
  EXPECT_EQ(torso->AttachedRigidbody(), body);
  // The root is at y = 4 and the local centre of 0.5 is doubled by the scale, giving y = 5. The
  // size (1, 2, 1) is doubled and then halved, so the half extents come out as (1, 2, 1) again.
  physics::WorldShape shape = torso->Shape();
  EXPECT_TRUE(Near(shape.center, {0, 5, 0}, 1e-5f));
  EXPECT_TRUE(Near(shape.halfExtents, {1, 2, 1}, 1e-5f));

  auto* arm = ragdoll->Find("Arm")->GetComponent<CapsuleCollider>();
  EXPECT_TRUE(arm->IsTrigger());
  EXPECT_EQ(arm->Direction(), CapsuleDirection::X);
  // Height includes both round ends: 1.4 / 2 - 0.2 = 0.5 is left for the straight half.
  EXPECT_NEAR(arm->Shape().halfLength, 0.5f, 1e-5f);

  auto* head = ragdoll->Find("Head")->GetComponent<SphereCollider>();
  EXPECT_EQ(head->Radius(), 0.3f);
  RunSteps(1);
  // The head is at y = 4 + 5 = 9, above the torso, which spans y from 3 to 7. Only the disabled
  // sphere lies on this ray, while the ray at y = 5 meets the torso.
  EXPECT_FALSE(world().Raycast({0, 9, -5}, {0, 0, 1}, 10).has_value()) << "disabled collider";
  EXPECT_TRUE(world().Raycast({0, 5, -5}, {0, 0, 1}, 10).has_value());

  Json dumped = WriteRecord(*body);
  EXPECT_EQ(dumped["constraints"], "FreezeRotation");
  // A single constraint is written by its name, as above, but this pair combines two bits, 16 + 4
  // = 20, and must be written as that number.
  body->SetConstraints(RigidbodyConstraints::FreezePositionZ |
                       RigidbodyConstraints::FreezeRotationY);
  EXPECT_EQ(WriteRecord(*body)["constraints"], 20) << "combinations are written as numbers";
}

}  // namespace
}  // namespace engine::testing
