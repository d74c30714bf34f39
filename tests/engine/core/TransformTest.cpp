/*
 * Checks how transforms combine along a chain of parents, how the cached world pose keeps up with
 * changes, and the rotation maths underneath. Most tests set local values, read world values and
 * compare them with hand-worked results within a tolerance; the cache test alone asks for exact
 * equality. Rotations are compared by what they do to vectors, not by their components. The
 * examples share one convention: angles are in degrees, +Z is forward, and a yaw of 90 turns +Z to
 * +X and +X to -Z.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/Runtime.h"
#include "engine/TempRuntime.h"

namespace engine {
namespace {

void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}
// Same rotation: the same images of two axes.
void ExpectSameRotation(const Quat& actual, const Quat& expected) {
  // A quaternion and its negation are the same rotation, so comparing components would fail equal
  // ones. One axis would not be enough, as a turn about that axis would go unseen.
  ExpectNear(actual * Vec3{1, 0, 0}, expected * Vec3{1, 0, 0});
  ExpectNear(actual * Vec3{0, 0, 1}, expected * Vec3{0, 0, 1});
}

class TransformTest : public chainline_test::RuntimeTest {};

TEST_F(TransformTest, ChildWorldPoseComposesTheParents) {
  auto& parent = rt().objects().CreateObject("Parent");
  auto& child = rt().objects().CreateObject("Child", &parent);
  parent.transform().SetLocalPosition({1, 2, 3});
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  child.transform().SetLocalPosition({1, 0, 0});
  child.transform().SetLocalEulerAngles({0, 0, 30});
  child.transform().SetLocalScale({1, 3, 1});

  // In numbers: (1, 0, 0) scaled by 2 is (2, 0, 0), the yaw makes it (0, 0, -2), and adding (1, 2,
  // 3) gives (1, 2, 1).
  ExpectNear(child.transform().Position(), {1, 2, 1});  // +X turned to -Z, doubled
  ExpectSameRotation(child.transform().Rotation(), Quat::Euler(0, 90, 30));
  ExpectNear(child.transform().LossyScale(), {2, 6, 2});
  ExpectNear(child.transform().Forward(), Quat::Euler(0, 90, 30) * Vec3{0, 0, 1});
  // The point is scaled before it is turned: 1 along Y times the child's 3 and the parent's 2 is
  // 6.
  ExpectNear(child.transform().TransformPoint({0, 1, 0}),
             child.transform().Position() + Quat::Euler(0, 90, 30) * Vec3{0, 6, 0});
}

TEST_F(TransformTest, SettingWorldValuesUnderARotatedScaledParent) {
  auto& parent = rt().objects().CreateObject("Parent");
  auto& child = rt().objects().CreateObject("Child", &parent);
  parent.transform().SetLocalPosition({5, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 1, 4});

  child.transform().SetPosition({5, 1, -4});
  // The parent's steps are undone in reverse. Less its position the target is (0, 1, -4), turning
  // back gives (4, 1, 0), and dividing by the scale (2, 1, 4) gives (2, 1, 0).
  ExpectNear(child.transform().LocalPosition(), {2, 1, 0});  // parent +X points to world -Z
  ExpectNear(child.transform().Position(), {5, 1, -4});
  child.transform().SetRotation(Quat::Euler(0, 0, 0));
  // A world rotation of identity needs a local one that cancels the parent's yaw.
  ExpectSameRotation(child.transform().LocalRotation(), Quat::Euler(0, -90, 0));
  ExpectNear(child.transform().InverseTransformPoint(child.transform().TransformPoint({1, 2, 3})),
             {1, 2, 3});

  // Reparenting keeps the world pose.
  auto& other = rt().objects().CreateObject("Other");
  other.transform().SetLocalEulerAngles({30, 0, 0});
  // With one argument SetParent recomputes the local values so that the world pose stays; passing
  // false, as a later test does, keeps the local values instead.
  child.SetParent(&other);
  ExpectNear(child.transform().Position(), {5, 1, -4});
  ExpectSameRotation(child.transform().Rotation(), Quat::Identity());
  child.SetParent(nullptr);
  ExpectNear(child.transform().LocalPosition(), {5, 1, -4});
}

TEST_F(TransformTest, GrandchildOfAStretchedParentFollowsTheFullTransform) {
  // Parent stretched along its X; the child turns, so the grandchild's offset runs along the
  // parent's Z and must not be stretched.
  auto& parent = rt().objects().CreateObject("Parent");
  auto& child = rt().objects().CreateObject("Child", &parent);
  auto& grandchild = rt().objects().CreateObject("Grandchild", &child);
  parent.transform().SetLocalScale({2, 1, 1});
  child.transform().SetLocalEulerAngles({0, 90, 0});
  grandchild.transform().SetLocalPosition({1, 0, 0});
  // The child's yaw turns the offset (1, 0, 0) to (0, 0, -1) before the parent's stretch applies,
  // and a stretch along X leaves that as it is. Applying the combined scales first and turning
  // afterwards would give -2.
  ExpectNear(grandchild.transform().Position(), {0, 0, -1});

  // The way back must undo the same full transform: -3 along Z comes back as 3 along the
  // grandchild's own X.
  grandchild.transform().SetPosition({0, 0, -3});
  ExpectNear(grandchild.transform().LocalPosition(), {3, 0, 0});
  ExpectNear(grandchild.transform().Position(), {0, 0, -3});
}

// World values are cached: every change above a transform, and a new parent, must reach it.
TEST_F(TransformTest, CachedWorldPoseFollowsEveryChangeAbove) {
  auto& root = rt().objects().CreateObject("Root");
  auto& middle = rt().objects().CreateObject("Middle", &root);
  auto& leaf = rt().objects().CreateObject("Leaf", &middle);
  leaf.transform().SetLocalPosition({1, 0, 0});
  ExpectNear(leaf.transform().Position(), {1, 0, 0});
  const auto version = leaf.transform().WorldVersion();
  EXPECT_EQ(leaf.transform().WorldVersion(), version) << "nothing changed";

  root.transform().SetLocalPosition({0, 5, 0});
  // A change two levels up must show in the leaf's version, so a reader that keeps the number can
  // tell that the pose moved.
  EXPECT_NE(leaf.transform().WorldVersion(), version);
  ExpectNear(leaf.transform().Position(), {1, 5, 0});
  middle.transform().SetLocalEulerAngles({0, 90, 0});
  ExpectNear(leaf.transform().Position(), {0, 5, -1});
  ExpectSameRotation(leaf.transform().Rotation(), Quat::Euler(0, 90, 0));
  root.transform().SetLocalScale({3, 3, 3});
  // The root's scale stretches the offset below it, from -1 to -3, but not its own position, so Y
  // stays 5.
  ExpectNear(leaf.transform().Position(), {0, 5, -3});
  ExpectNear(leaf.transform().LossyScale(), {3, 3, 3});

  // Read the middle first, then change the root: the leaf, read after, must not be stale.
  ExpectNear(middle.transform().Position(), {0, 5, 0});
  // The middle's cache was refreshed just before this. The leaf must still notice the root's
  // change and not take the middle's stored pose as current.
  root.transform().SetLocalPosition({0, 0, 0});
  ExpectNear(leaf.transform().Position(), {0, 0, -3});

  auto& other = rt().objects().CreateObject("Other");
  other.transform().SetLocalPosition({10, 0, 0});
  middle.SetParent(&other, false);
  // Passing false keeps the middle's local values, so the leaf loses the old root's scale of 3 and
  // sits one unit from the new parent, at 10 along X.
  ExpectNear(leaf.transform().Position(), {10, 0, -1});
  other.transform().SetLocalEulerAngles({0, 0, 90});
  ExpectNear(leaf.transform().Position(),
             Vec3{10, 0, 0} + Quat::Euler(0, 0, 90) * (Quat::Euler(0, 90, 0) * Vec3{1, 0, 0}));
}
// What a cached pose gives must be what deriving it afresh gives, to the last bit: the race is
// replayed from seeds and must not drift with the order things were read in.
TEST_F(TransformTest, CachedPoseIsBitForBitAFreshOne) {
  // Builds root, middle and leaf and returns them in that order, so an index stands for the same
  // level in both chains.
  auto chain = [this](const char* name) {
    auto& root = rt().objects().CreateObject(name);
    auto& middle = rt().objects().CreateObject("Middle", &root);
    auto& leaf = rt().objects().CreateObject("Leaf", &middle);
    return std::array<GameObject*, 3>{&root, &middle, &leaf};
  };
  const auto cached = chain("Cached");
  // The last value set at each level. They are all the fresh chain is given, so every slot must be
  // written, which the first three rounds already do.
  Vec3 position[3], euler[3], scale[3];
  // Changes read back in between, so each read comes from a cache refreshed part way.
  for (int k = 1; k <= 20; ++k) {
    // Each round changes one property on each level, a different one per level: for k = 1 the
    // middle's position, the leaf's angles and the root's scale. The scales stay above zero, the
    // smallest being 2 - 20 * 0.07 = 0.6.
    const float f = static_cast<float>(k);
    position[k % 3] = {f * 0.37f, -f * 1.1f, f * 0.013f};
    euler[(k + 1) % 3] = {f * 7.1f, f * 13.3f, -f * 3.7f};
    scale[(k + 2) % 3] = {1 + f * 0.1f, 0.5f + f * 0.05f, 2 - f * 0.07f};
    cached[k % 3]->transform().SetLocalPosition(position[k % 3]);
    cached[(k + 1) % 3]->transform().SetLocalEulerAngles(euler[(k + 1) % 3]);
    cached[(k + 2) % 3]->transform().SetLocalScale(scale[(k + 2) % 3]);
    (void)cached[2]->transform().Position();
    (void)cached[k % 2]->transform().Rotation();
  }
  const auto fresh = chain("Fresh");
  for (int i = 0; i < 3; ++i) {
    // Set once and not read until the comparison, so this chain has no history of partly refreshed
    // caches.
    fresh[i]->transform().SetLocalPosition(position[i]);
    fresh[i]->transform().SetLocalEulerAngles(euler[i]);
    fresh[i]->transform().SetLocalScale(scale[i]);
  }
  const Transform& a = cached[2]->transform();
  const Transform& b = fresh[2]->transform();
  // Compared with == on purpose, since a tolerance would hide the small rounding drift this test
  // looks for.
  EXPECT_TRUE(a.Position() == b.Position());
  EXPECT_TRUE(a.Rotation() == b.Rotation());
  EXPECT_TRUE(a.LossyScale() == b.LossyScale());
  EXPECT_TRUE(a.TransformPoint({0.3f, -2, 5}) == b.TransformPoint({0.3f, -2, 5}));
}

TEST(EulerTest, ConventionAppliesZThenXThenY) {
  // A rider faces +X after a 90 degree yaw.
  ExpectNear(Quat::Euler(0, 90, 0) * Vec3{0, 0, 1}, {1, 0, 0});
  // Positive pitch tips forward down, positive roll turns +X to +Y.
  ExpectNear(Quat::Euler(90, 0, 0) * Vec3{0, 0, 1}, {0, -1, 0});
  ExpectNear(Quat::Euler(0, 0, 90) * Vec3{1, 0, 0}, {0, 1, 0});
  // Order: roll, then pitch, then yaw, each about the parent's axes.
  ExpectNear(Quat::Euler(90, 90, 0) * Vec3{0, 0, 1}, {0, -1, 0});
  // The roll takes +X to +Y, which the yaw leaves alone. Yaw first would give -Z, so the result
  // depends on the order.
  ExpectNear(Quat::Euler(0, 90, 90) * Vec3{1, 0, 0}, {0, 1, 0});
  // The roll takes +X to +Y and the pitch then takes +Y to +Z. Pitch first would leave +X alone
  // and end at +Y.
  ExpectNear(Quat::Euler(90, 0, 90) * Vec3{1, 0, 0}, {0, 0, 1});
}

TEST(EulerTest, RoundTripsWithinTheDocumentedRanges) {
  // Every pitch lies strictly between -90 and 90, where yaw and roll are unique, so the same three
  // numbers must come back. The entries with 180 check that it does not return as -180.
  const Vec3 angles[] = {
      {0, 0, 0},        {30, 0, 0},      {0, 90, 0},      {0, 0, 45},  {10, 20, 30},
      {-45, 170, -120}, {89, -10, 20},   {-89, 135, 179}, {0, 180, 0}, {0, 0, 180},
      {60, -179, 90},   {-30, -90, -60}, {45, 180, 180},
  };
  for (const Vec3& a : angles) {
    SCOPED_TRACE(testing::Message() << a.x << ", " << a.y << ", " << a.z);
    ExpectNear(Quat::Euler(a).ToEuler(), a, 2e-3f);
  }
}

TEST(EulerTest, GimbalLockKeepsTheRotation) {
  // At a pitch of 90 or -90 yaw and roll turn about the same line, so only their combination
  // survives. (90, 30, 20) amounts to a yaw of 30 - 20 = 10, and (-90, 30, 20) to 30 + 20 = 50.
  const Vec3 angles[] = {{90, 30, 20}, {-90, 30, 20}, {90, -170, 45}};
  for (const Vec3& a : angles) {
    SCOPED_TRACE(testing::Message() << a.x << ", " << a.y << ", " << a.z);
    Quat q = Quat::Euler(a);
    Vec3 e = q.ToEuler();
    EXPECT_NEAR(e.x, a.x, 2e-3f);
    EXPECT_NEAR(e.z, 0, 2e-3f);  // folded into the yaw
    ExpectSameRotation(Quat::Euler(e), q);
  }
}

TEST(EulerTest, ResultsStayInRange) {
  // The inputs go beyond a pitch of 90, so many must come back as another triple for the same
  // rotation: (180, 0, 0) equals (0, 180, 180).
  for (float x = -180; x <= 180; x += 15)
    for (float y = -180; y <= 180; y += 15)
      for (float z = -180; z <= 180; z += 15) {
        Quat q = Quat::Euler(x, y, z);
        Vec3 e = q.ToEuler();
        SCOPED_TRACE(testing::Message()
                     << x << ", " << y << ", " << z << " -> " << e.x << ", " << e.y << ", " << e.z);
        ASSERT_TRUE(e.x >= -90 && e.x <= 90);
        ASSERT_TRUE(e.y > -180 && e.y <= 180);
        ASSERT_TRUE(e.z > -180 && e.z <= 180);
        ExpectSameRotation(Quat::Euler(e), q);
        // ExpectSameRotation records a failure without ending the test, so this stops at the first
        // bad triple instead of reporting thousands.
        if (HasFailure()) return;
      }
}

TEST(MathTest, LookRotationTurnsForwardOntoTheDirection) {
  // Includes directions that are not of unit length, the exact opposite of forward, and straight
  // up, where the usual upward reference is parallel to the direction and gives no sideways axis.
  const Vec3 directions[] = {{0, 0, 1}, {1, 0, 0},      {0, 0, -1}, {-1, 0, 0},
                             {1, 1, 1}, {0, -1, 0.01f}, {0, 1, 0},  {3, -2, 0.5f}};
  for (const Vec3& d : directions) {
    SCOPED_TRACE(testing::Message() << d.x << ", " << d.y << ", " << d.z);
    Quat q = LookRotation(d);
    ExpectNear(q * Vec3{0, 0, 1}, d.Normalized());
    // Looking straight up leaves the up vector level, with a Y of about 0, so the bound allows for
    // a little rounding below zero.
    EXPECT_GE((q * Vec3{0, 1, 0}).y, -1e-4f);  // never upside down
    EXPECT_NEAR(Dot(q, q), 1.0f, 1e-5f);
  }
}

TEST(MathTest, SlerpAndAngle) {
  Quat a = Quat::Euler(0, 0, 0);
  Quat b = Quat::Euler(0, 90, 0);
  EXPECT_NEAR(Angle(a, b), 90, 1e-3f);
  ExpectSameRotation(Slerp(a, b, 0.5f), Quat::Euler(0, 45, 0));
  ExpectSameRotation(Slerp(a, b, 0), a);
  ExpectSameRotation(Slerp(a, b, 1), b);
  // The same rotation written negated still takes the short way.
  Quat negated{-b.x, -b.y, -b.z, -b.w};
  // Taken as written, the negated value lies on the far side and halfway would be a yaw of -135;
  // Slerp must go the short way and give 45.
  ExpectSameRotation(Slerp(a, negated, 0.5f), Quat::Euler(0, 45, 0));
  EXPECT_NEAR(Angle(b, negated), 0, 0.1f);
}

}  // namespace
}  // namespace engine
