// Dynamic bodies: falling, resting, tumbling, constraints, pushes and physics moves.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/PhysicsTestRuntime.h"

namespace engine::testing {
namespace {

class DynamicsTest : public PhysicsTest {
 protected:
  // A static floor whose top face is at y = 0, from x = -10 to 10.
  void SetUp() override {
    // The base registers the physics components, which must happen before Box adds a collider.
    PhysicsTest::SetUp();
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  }

  Rigidbody& DynamicSphere(const Vec3& at, float radius = 0.5f) {
    GameObject& o = Object("Ball", at);
    o.AddComponent<SphereCollider>().SetRadius(radius);
    return Body(o, false);
  }
  Rigidbody& DynamicBox(const Vec3& at, const Vec3& size) {
    GameObject& o = Object("Crate", at);
    o.AddComponent<BoxCollider>().SetSize(size);
    return Body(o, false);
  }
};

TEST_F(DynamicsTest, SphereFallsUnderGravityThenRestsOnTheFloor) {
  Rigidbody& ball = DynamicSphere({0, 10, 0});
  // With a step of 0.02 this is 0.5 s. The steps add up to a fall of about 1.275 against the exact
  // 1.226, and the ball is still far above the floor.
  RunSteps(25);
  float t = 25 * Step();
  float fallen = 10 - ball.Position().y;
  // Semi-implicit Euler is off from g t^2 / 2 by at most one step's worth of speed times t.
  EXPECT_NEAR(fallen, 0.5f * 9.81f * t * t, 9.81f * Step() * t);
  EXPECT_NEAR(ball.Velocity().y, -9.81f * t, 1e-3f);

  // The ball has 9.5 to fall before touching, about 1.4 s, so these 3 s leave it time to settle.
  RunSteps(150);
  EXPECT_NEAR(ball.Position().y, 0.5f, 0.02f);
  EXPECT_LT(ball.Velocity().Length(), 0.05f);
  EXPECT_NEAR(ball.Position().x, 0, 1e-3f);
}

TEST_F(DynamicsTest, BoxLandsFlatAndStaysPut) {
  Rigidbody& crate = DynamicBox({2, 3, 1}, {1, 1, 1});
  RunSteps(200);
  // The centre rests half an edge above the floor, and X and Z must not have drifted from where
  // the box was dropped.
  EXPECT_TRUE(Near(crate.Position(), {2, 0.5f, 1}, 0.02f));
  EXPECT_LT(Angle(crate.Rotation(), Quat::Identity()), 1.0f);
  EXPECT_LT(crate.Velocity().Length(), 0.05f);
  EXPECT_LT(crate.AngularVelocity().Length(), 0.05f);
}

TEST_F(DynamicsTest, TiltedBoxSettlesOnAFace) {
  Rigidbody& crate = DynamicBox({0, 2, 0}, {1, 1, 1});
  // Turned before the first step, so it falls already tilted and lands on a corner or an edge
  // rather than a face.
  crate.gameObject().transform().SetEulerAngles({20, 0, 30});
  RunSteps(300);
  EXPECT_NEAR(crate.Position().y, 0.5f, 0.03f);
  // Resting on any face: every local axis is parallel or perpendicular to up.
  for (const Vec3& axis :
       {crate.gameObject().transform().Right(), crate.gameObject().transform().Up()}) {
    // Once Right and Up are each level or upright, the third axis, at right angles to both, must
    // be as well.
    float upness = std::fabs(axis.y);
    EXPECT_TRUE(upness < 0.02f || upness > 0.98f) << upness;
  }
  EXPECT_LT(crate.Velocity().Length(), 0.05f);
}

TEST_F(DynamicsTest, BoxOverTheEdgeTumblesOff) {
  // Centre of mass 0.3 beyond the floor's edge at x = 10.
  Rigidbody& crate = DynamicBox({10.3f, 0.5f, 0}, {1, 1, 1});
  // The box covers x = 9.8 to 10.8, so only 0.2 of its base is over the floor and gravity turns it
  // about the edge.
  RunSteps(100);
  EXPECT_LT(crate.Position().y, -1.0f);
  EXPECT_GT(crate.Position().x, 10.3f);
  // A box that merely slid off would keep its rotation.
  EXPECT_GT(Angle(crate.Rotation(), Quat::Identity()), 20.0f);
}

TEST_F(DynamicsTest, CapsuleLyingDownComesToRest) {
  GameObject& o = Object("Limb", {0, 2, 0});
  auto& capsule = o.AddComponent<CapsuleCollider>();
  // Its long axis is level from the start, so the capsule lies on its side and its centre rests
  // one radius above the floor.
  capsule.SetDirection(CapsuleDirection::X);
  capsule.SetRadius(0.25f);
  capsule.SetHeight(1.5f);
  Rigidbody& limb = Body(o, false);
  RunSteps(200);
  EXPECT_NEAR(limb.Position().y, 0.25f, 0.02f);
  // Only the long axis is checked, because rolling about it leaves a capsule looking and resting
  // the same.
  EXPECT_LT(std::fabs(o.transform().Right().y), 0.02f);
  EXPECT_LT(limb.Velocity().Length(), 0.05f);
}

TEST_F(DynamicsTest, StackedBodiesRestOnEachOther) {
  Rigidbody& bottom = DynamicBox({0, 0.5f, 0}, {2, 1, 2});
  Rigidbody& top = DynamicSphere({0.2f, 3, 0});
  RunSteps(250);
  EXPECT_NEAR(bottom.Position().y, 0.5f, 0.03f);
  // The crate's top is at y = 1 and the ball's radius adds 0.5. The tolerance is wider than the
  // crate's, since the ball also takes on the crate's own error.
  EXPECT_NEAR(top.Position().y, 1.5f, 0.05f);
  EXPECT_LT(top.Velocity().Length(), 0.1f);
}

TEST_F(DynamicsTest, ConstraintsFreezeAxes) {
  using C = RigidbodyConstraints;
  struct Case {
    const char* name;
    C constraints;
    Vec3 push;    // velocity change
    Vec3 spin;    // angular velocity change, world axes
    Vec3 frozen;  // 1 on the world axes whose position must not change
    // When false, the body must keep its rotation, even if spin was applied.
    bool mayTurn;
  };
  const Case cases[] = {
      {"free", C::None, {3, 0, 2}, {}, {}, false},
      {"x and z frozen", C::FreezePositionX | C::FreezePositionZ, {3, 0, 2}, {}, {1, 0, 1}, false},
      {"all frozen", C::FreezeAll, {3, 1, 2}, {2, 3, 1}, {1, 1, 1}, false},
      {"rotation frozen", C::FreezeRotation, {}, {2, 3, 1}, {}, false},
      {"rotation about y free", C::FreezeRotationX | C::FreezeRotationZ, {}, {0, 3, 0}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = Object(c.name, {-5, 3, 0});
    o.AddComponent<SphereCollider>();
    Rigidbody& body = Body(o, false);
    // Without gravity, only the push can move the body, so movement on an axis can be put down to
    // it.
    body.SetUseGravity(false);
    body.SetConstraints(c.constraints);
    body.AddForce(c.push, ForceMode::VelocityChange);
    body.AddTorque(c.spin, ForceMode::VelocityChange);
    Vec3 start = body.Position();
    // Over 10 steps of 0.02 a push of 3 covers about 0.6 and one of 2 about 0.4, well past the 0.1
    // asked for below.
    RunSteps(10);
    Vec3 moved = body.Position() - start;
    for (int axis = 0; axis < 3; ++axis) {
      float distance = std::fabs(physics::Component(moved, axis));
      bool frozen = physics::Component(c.frozen, axis) != 0;
      bool pushed = physics::Component(c.push, axis) != 0;
      if (frozen) {
        // Exact on purpose: a frozen axis may not pick up even rounding drift.
        EXPECT_EQ(distance, 0) << "axis " << axis;
      } else if (pushed) {
        EXPECT_GT(distance, 0.1f) << "axis " << axis;
      }
    }
    float turned = Angle(body.Rotation(), Quat::Identity());
    if (c.mayTurn) {
      // 3 radians per second over 0.2 s is about 34 degrees.
      EXPECT_GT(turned, 10.0f);
    } else {
      EXPECT_LT(turned, 1e-3f);
    }
    // The cases share one starting point, so this body has to leave the simulation before the next
    // one appears inside it.
    o.SetActive(false);
  }
}

TEST_F(DynamicsTest, RotationConstraintsHoldInTheBodysOwnAxes) {
  // Yawed by 90 degrees: the body's X axis is world -Z. Freezing local Y and Z leaves it free to
  // pitch about world Z and stops it rolling about world X.
  GameObject& o = Object("Rider", {0, 3, 0});
  o.transform().SetEulerAngles({0, 90, 0});
  o.AddComponent<BoxCollider>();
  Rigidbody& body = Body(o, false);
  body.SetUseGravity(false);
  body.SetConstraints(RigidbodyConstraints::FreezeRotationY |
                      RigidbodyConstraints::FreezeRotationZ);
  // The world X part acts about the body's Z, which is frozen, and the world Z part about its X,
  // which is free. Reading the constraints in world axes would stop the wrong one.
  body.AddTorque({2, 0, 3}, ForceMode::VelocityChange);
  RunSteps(5);
  EXPECT_NEAR(body.AngularVelocity().x, 0, 1e-4f);
  EXPECT_NEAR(body.AngularVelocity().z, 3, 0.1f);
  // Turning about an axis does not move that axis, so Right must still point along -Z.
  EXPECT_TRUE(Near(o.transform().Right(), Vec3{0, 0, -1}, 1e-3f));
}

TEST_F(DynamicsTest, ForceModesScaleWithMassAndStep) {
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // for 2 units of push on a body of mass 4
  };
  // Force is scaled by the step and divided by the mass, giving 0.01. Acceleration ignores the
  // mass, 0.04. Impulse ignores the step, 0.5. VelocityChange ignores both, 2.
  const Case cases[] = {
      {ForceMode::Force, 2 * 0.02f / 4},
      {ForceMode::Acceleration, 2 * 0.02f},
      {ForceMode::Impulse, 2.0f / 4},
      {ForceMode::VelocityChange, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // The bodies stay active from case to case, so the mode also spreads them out along Z and
    // keeps them from touching.
    GameObject& o = Object("Pushed", {0, 5, static_cast<float>(c.mode) * 4});
    o.AddComponent<SphereCollider>();
    Rigidbody& body = Body(o, false);
    body.SetUseGravity(false);
    body.SetMass(4);
    body.AddForce({2, 0, 0}, c.mode);
    RunSteps(1);
    EXPECT_NEAR(body.Velocity().x, c.expectedSpeed, 1e-5f);
    RunSteps(1);
    EXPECT_NEAR(body.Velocity().x, c.expectedSpeed, 1e-5f) << "a push acts once";
  }
}

TEST_F(DynamicsTest, DragSlowsADynamicBody) {
  Rigidbody& ball = DynamicSphere({0, 5, 0});
  ball.SetUseGravity(false);
  ball.SetDrag(2);
  ball.SetVelocity({4, 0, 0});
  RunSteps(50);
  EXPECT_GT(ball.Velocity().x, 0.0f);
  // After 1 s a drag of 2 leaves 4 * exp(-2), about 0.54, of the speed. The factor 1.2 raises the
  // limit to about 0.65, leaving room for drag applied step by step.
  EXPECT_LT(ball.Velocity().x, 4 * std::exp(-2.0f * 1.0f) * 1.2f);
}

TEST_F(DynamicsTest, KinematicBodyShovesADynamicOne) {
  Rigidbody& crate = DynamicBox({0, 0.5f, 0}, {1, 1, 1});
  GameObject& plough = Object("Plough", {-2, 0.5f, 0});
  plough.AddComponent<BoxCollider>().SetSize({1, 1, 1});
  Rigidbody& mover = Body(plough, true);
  // Sixty moves of 0.05 take the plough from -2 to 1. Its front face meets the crate at x = -0.5
  // after 20 of them.
  for (int i = 0; i < 60; ++i) {
    mover.MovePosition(mover.Position() + Vec3{0.05f, 0, 0});
    RunSteps(1);
  }
  // The tight tolerance shows that the crate does not slow the plough, which goes where it is
  // told.
  EXPECT_NEAR(mover.Position().x, 1.0f, 1e-4f);
  // The plough's front ends at 1.5, so a crate just touching it has its centre at 2. The limit of
  // 1.8 allows for some overlap while pushing.
  EXPECT_GT(crate.Position().x, 1.8f) << "pushed ahead of the plough";
  // A physics move also gives the body a velocity, here 0.05 / 0.02 = 2.5.
  EXPECT_NEAR(mover.Velocity().x, 0.05f / Step(), 1e-3f);
}

TEST_F(DynamicsTest, KinematicBodyMadeDynamicFallsAndLands) {
  GameObject& o = Object("Rider", {0, 4, 0});
  o.AddComponent<CapsuleCollider>();
  Rigidbody& rider = Body(o, true);
  // Frozen rotation keeps the capsule upright when it lands, so its centre ends half its height
  // above the floor.
  rider.SetConstraints(RigidbodyConstraints::FreezeRotation);
  RunSteps(20);
  EXPECT_EQ(rider.Position().y, 4) << "kinematic bodies ignore gravity";
  rider.SetKinematic(false);
  RunSteps(200);
  EXPECT_NEAR(rider.Position().y, 1.0f, 0.02f);
  EXPECT_LT(Angle(rider.Rotation(), Quat::Identity()), 1e-3f);
}

TEST_F(DynamicsTest, PhysicsMovesOfADynamicBodyKeepGravity) {
  // Flying straight ahead by physics moves while gravity pulls the body down onto the floor.
  GameObject& o = Object("Jumper", {-5, 3, 0});
  o.AddComponent<SphereCollider>();
  Rigidbody& body = Body(o, false);
  body.SetConstraints(RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation);
  for (int i = 0; i < 150; ++i) {
    // Each move starts from the current position and asks for no change in Y, so height is left to
    // gravity. A body set to the exact target height would hang in the air.
    body.MovePosition(body.Position() + Vec3{4 * Step(), 0, 0.1f});
    RunSteps(1);
  }
  // 150 moves of 4 * 0.02 add up to 12, ending at x = 7, still over the floor. Without the
  // constraint, Z would have gone 15 the other way.
  EXPECT_NEAR(body.Position().x, -5 + 150 * 4 * Step(), 0.01f);
  EXPECT_NEAR(body.Position().y, 0.5f, 0.02f);
  EXPECT_EQ(body.Position().z, 0) << "frozen Z holds against the moves too";
}

}  // namespace
}  // namespace engine::testing
