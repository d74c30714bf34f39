// Contact points and ray hits between world shapes.
#include "engine/physics/Narrowphase.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace engine::physics {
namespace {

// Builds WorldShape values by hand and passes them straight to Collide, Overlap, Raycast and the
// bounds functions, so no runtime or components are needed. Most tests walk a table of cases whose
// expected normals, depths and distances follow from plain geometry. The overlap test has no such
// table of answers: it takes Collide with zero margin as the reference and demands the same answer
// from Overlap. Normals in the contact tests point from the first shape to the second, so swapping
// the arguments flips the expected sign.
WorldShape BoxShape(const Vec3& center, const Vec3& half, const Quat& rotation = {}) {
  WorldShape s;
  s.kind = ShapeKind::Box;
  s.center = center;
  s.halfExtents = half;
  s.rotation = rotation;
  return s;
}
// A half length of 0 leaves a sphere; a larger one stretches it into a capsule along the local
// axis, where 0 is X, 1 is Y and 2 is Z. The rotation then turns that axis.
WorldShape Rounded(const Vec3& center, float radius, float halfLength = 0, int axis = 1,
                   const Quat& rotation = {}) {
  WorldShape s;
  s.kind = ShapeKind::Rounded;
  s.center = center;
  s.radius = radius;
  s.halfLength = halfLength;
  s.localAxis = UnitAxis(axis);
  s.rotation = rotation;
  return s;
}

bool Near(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
  return Distance(a, b) <= tolerance;
}
std::string Text(const Vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

TEST(NarrowphaseTest, BoxOnBoxTouchesAtItsFourCorners) {
  WorldShape floor = BoxShape({0, -0.5f, 0}, {5, 0.5f, 5});
  WorldShape crate = BoxShape({1, 0.49f, 2}, {0.5f, 0.5f, 0.5f});
  Manifold m;
  ASSERT_TRUE(Collide(floor, crate, 0.05f, m));
  ASSERT_EQ(m.count, 4);
  for (int i = 0; i < m.count; ++i) {
    const ContactPoint& p = m.points[i];
    EXPECT_TRUE(Near(p.normal, {0, 1, 0})) << Text(p.normal);
    EXPECT_NEAR(p.depth, 0.01f, 1e-4f);
    EXPECT_NEAR(std::fabs(p.point.x - 1), 0.5f, 1e-4f);
    EXPECT_NEAR(std::fabs(p.point.z - 2), 0.5f, 1e-4f);
    EXPECT_NEAR(p.point.y, -0.005f, 1e-4f);
  }
}

// Neighbours on this unit circle are 2 sin(22.5°) = 0.77 apart and points two steps apart are
// 1.41, so a pairwise distance above 1 allows only every second point. With the deepest at i = 5
// that means 1, 3, 5 and 7, and the deepest must come first.
TEST(NarrowphaseTest, SpanningPointsKeepTheDeepestAndTheCornersOfAnOctagon) {
  Manifold m;
  for (int i = 0; i < 8; ++i) {
    const float angle = static_cast<float>(i) * 3.14159265f / 4;
    m.Add({{std::cos(angle), 0, std::sin(angle)}, {0, 1, 0}, i == 5 ? 0.2f : 0.01f});
  }
  ASSERT_EQ(m.count, 8);
  const Manifold kept = m.Spanning();
  ASSERT_EQ(kept.count, 4);
  EXPECT_FLOAT_EQ(kept.points[0].depth, 0.2f);
  // Four points that span the octagon: no two neighbours, so each pair is far apart.
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j)
      EXPECT_GT(Distance(kept.points[i].point, kept.points[j].point), 1.0f) << i << " " << j;

  // With fewer than four points there is nothing to choose between, so both must survive.
  Manifold few;
  few.Add({{0, 0, 0}, {0, 1, 0}, 0.1f});
  few.Add({{1, 0, 0}, {0, 1, 0}, 0.1f});
  EXPECT_EQ(few.Spanning().count, 2);
}

TEST(NarrowphaseTest, ShapePairsMeetWithTheRightNormalAndDepth) {
  // Turned by 45 degrees, a cube of half size 0.5 stands on an edge that lies sqrt(0.5) = 0.707
  // below its centre.
  const Quat tiltZ = Quat::Euler(0, 0, 45);
  struct Case {
    const char* name;
    WorldShape a, b;
    bool meets;
    Vec3 normal;  // of the deepest point, from a to b
    float depth;
    int points;  // 0: do not check
  };
  // Depth is the overlap along the normal. A sphere centre 0.2 below the box top with radius 0.5
  // needs 0.2 + 0.5 = 0.7 to get out. The sphere at (1.5, 1.5, 0) is nearest to (1, 1, 0),
  // sqrt(0.5) away, which leaves 1 - 0.707. Parallel capsules and an edge lying on a face touch
  // along a line and give two points; crossed capsules and crossed edges give one.
  const Case cases[] = {
      {"spheres", Rounded({0, 0, 0}, 1), Rounded({1.8f, 0, 0}, 1), true, {1, 0, 0}, 0.2f, 1},
      {"spheres apart", Rounded({0, 0, 0}, 1), Rounded({2.1f, 0, 0}, 1), false, {}, 0, 0},
      {"sphere on box",
       Rounded({0, 0.9f, 0}, 1),
       BoxShape({0, -0.5f, 0}, {3, 0.5f, 3}),
       true,
       {0, -1, 0},
       0.1f,
       1},
      {"box under sphere",
       BoxShape({0, -0.5f, 0}, {3, 0.5f, 3}),
       Rounded({0, 0.9f, 0}, 1),
       true,
       {0, 1, 0},
       0.1f,
       1},
      {"sphere centre inside box",
       Rounded({0, -0.2f, 0}, 0.5f),
       BoxShape({0, -1, 0}, {3, 1, 3}),
       true,
       {0, -1, 0},
       0.7f,
       1},
      {"sphere off a box corner", Rounded({1.5f, 1.5f, 0}, 1), BoxShape({0, 0, 0}, {1, 1, 1}), true,
       Vec3{-1, -1, 0}.Normalized(), 1 - std::sqrt(0.5f), 1},
      {"capsule lying on box",
       Rounded({0, 0.24f, 0}, 0.25f, 1, 0),
       BoxShape({0, -1, 0}, {3, 1, 3}),
       true,
       {0, -1, 0},
       0.01f,
       2},
      {"capsule standing on box",
       Rounded({0, 1.2f, 0}, 0.25f, 1, 1),
       BoxShape({0, -1, 0}, {3, 1, 3}),
       true,
       {0, -1, 0},
       0.05f,
       1},
      {"capsules crossed",
       Rounded({0, 0, 0}, 0.5f, 2, 0),
       Rounded({0, 0.9f, 0}, 0.5f, 2, 2),
       true,
       {0, 1, 0},
       0.1f,
       1},
      {"capsules side by side",
       Rounded({0, 0, 0}, 0.5f, 1, 0),
       Rounded({0, 0.95f, 0}, 0.5f, 1, 0),
       true,
       {0, 1, 0},
       0.05f,
       2},
      {"box edge into a face",
       BoxShape({0, -1, 0}, {3, 1, 3}),
       BoxShape({0, std::sqrt(0.5f) - 0.05f, 0}, {0.5f, 0.5f, 0.5f}, tiltZ),
       true,
       {0, 1, 0},
       0.05f,
       2},
      {"boxes edge to edge",
       BoxShape({0, 0, 0}, {0.5f, 0.5f, 0.5f}, Quat::Euler(45, 0, 0)),
       BoxShape({0, 2 * std::sqrt(0.5f) - 0.1f, 0}, {0.5f, 0.5f, 0.5f}, tiltZ),
       true,
       {0, 1, 0},
       0.1f,
       1},
      {"boxes apart",
       BoxShape({0, 0, 0}, {1, 1, 1}),
       BoxShape({2.5f, 0, 0}, {1, 1, 1}),
       false,
       {},
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Manifold m;
    // The margin of 0.01 lets Collide look a little past the surfaces, so a true result alone does
    // not prove overlap; the deepest point must also have positive depth. Deepest is only asked
    // once Collide has returned true.
    bool met = Collide(c.a, c.b, 0.01f, m) && m.Deepest().depth > 0;
    ASSERT_EQ(met, c.meets);
    EXPECT_EQ(Overlap(c.a, c.b), c.meets);
    // Cases that stay apart carry placeholder normals and depths, so nothing below applies to
    // them.
    if (!c.meets) continue;
    const ContactPoint& deepest = m.Deepest();
    EXPECT_TRUE(Near(deepest.normal, c.normal)) << Text(deepest.normal);
    EXPECT_NEAR(deepest.depth, c.depth, 2e-3f);
    if (c.points) {
      EXPECT_EQ(m.count, c.points);
    }
  }
}

// Overlap answers apart boxes without the exact test; it must still agree with the exact test on
// every pair, above all on shapes that barely touch or barely miss, near the origin and far away.
TEST(NarrowphaseTest, OverlapAgreesWithTheExactTestOnTouchingShapes) {
  // The reference answer: zero margin and positive depth, so surfaces that meet with depth 0 count
  // as apart.
  auto exact = [](const WorldShape& a, const WorldShape& b) {
    Manifold m;
    return Collide(a, b, 0, m) && m.Deepest().depth > 0;
  };
  const Quat turned = Quat::Euler({23, 41, 67});
  // A turn of 0.004 degrees makes the cross product of matching edges only about 0.00007 long,
  // where rounding has the most influence.
  const Quat nearlyFlat = Quat::Euler({0, 0.004f, 0});
  struct Case {
    const char* name;
    WorldShape fixed;
    WorldShape moving;
  };
  const Case cases[] = {
      {"box, box", BoxShape({}, {1, 0.5f, 2}), BoxShape({}, {0.5f, 0.5f, 0.5f}, turned)},
      {"box, nearly parallel box", BoxShape({}, {3, 0.5f, 3}),
       BoxShape({}, {3, 0.5f, 3}, nearlyFlat)},
      {"capsule, box", Rounded({}, 0.4f, 0.8f, 0, turned), BoxShape({}, {1, 0.25f, 1})},
      {"box, sphere", BoxShape({}, {1, 2, 0.5f}, turned), Rounded({}, 0.3f)},
      {"capsule, capsule", Rounded({}, 0.5f, 1, 1), Rounded({}, 0.2f, 0.6f, 2, turned)},
  };
  const Vec3 directions[] = {
      {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, Vec3{1, 1, 0}.Normalized(), Vec3{-1, 2, 3}.Normalized()};
  // Negative gaps push the shapes together, positive ones part them. Around 2500 neighbouring
  // floats are about 0.00024 apart, so the smallest gaps can round away there; the expected answer
  // is therefore asked of the exact test and not read from the sign of the gap.
  const float gaps[] = {-1e-2f, -1e-4f, -1e-6f, 0, 1e-6f, 1e-4f, 1e-3f, 1e-2f};
  for (const Case& c : cases)
    for (const Vec3& far : {Vec3{}, Vec3{2500, -40, 1800}})
      for (const Vec3& d : directions) {
        WorldShape fixed = c.fixed;
        fixed.center = far;
        // Walk the moving shape in from far away until the exact test first says they meet:
        // that distance is where their surfaces touch along d.
        float lo = 0, hi = 20;
        WorldShape moving = c.moving;
        // Bisection: lo is a distance where the shapes meet, since at 0 their centres coincide,
        // and hi one where they are apart, since 20 exceeds the reach of every pair. Sixty
        // halvings are more than a float can resolve, so both ends close in on the touching
        // distance.
        for (int i = 0; i < 60; ++i) {
          const float mid = (lo + hi) / 2;
          moving.center = far + d * mid;
          (exact(fixed, moving) ? lo : hi) = mid;
        }
        int met = 0;
        for (float gap : gaps) {
          moving.center = far + d * (hi + gap);
          const bool expected = exact(fixed, moving);
          met += expected;
          EXPECT_EQ(Overlap(fixed, moving), expected)
              << c.name << " at " << Text(far) << " along " << Text(d) << " gap " << gap;
          // The swapped pair is compared with the exact test in the same swapped order, because
          // rounding at the touching distance may differ between the two orders.
          EXPECT_EQ(Overlap(moving, fixed), exact(moving, fixed)) << c.name << " swapped";
        }
        // If no gap gave a meeting, the agreement above would have been checked on separated
        // shapes only.
        EXPECT_GT(met, 0) << c.name << ": the walk never reached the touching distance";
      }
  // Comparisons with NaN are false, so bounds holding one cannot be shown to be apart and must not
  // settle the answer early.
  WorldShape lost = BoxShape({std::numeric_limits<float>::quiet_NaN(), 0, 0}, {1, 1, 1});
  WorldShape box = BoxShape({}, {1, 1, 1});
  EXPECT_EQ(Overlap(lost, box), exact(lost, box)) << "NaN goes to the exact test";
  EXPECT_FALSE(BoundsApart(BoundsOf(lost), BoundsOf(box)));
  EXPECT_TRUE(BoundsApart(BoundsOf(BoxShape({3.1f, 0, 0}, {1, 1, 1})), BoundsOf(box)));
  // These boxes are 0.0001 apart, yet their bounds must not say so: the bounds test leaves slack
  // for rounding, and a false result only means that the exact test has to decide.
  EXPECT_FALSE(BoundsApart(BoundsOf(BoxShape({2.0001f, 0, 0}, {1, 1, 1})), BoundsOf(box)));
}

TEST(NarrowphaseTest, RaysEnterShapesWhereTheyShould) {
  const Quat yaw45 = Quat::Euler(0, 45, 0);
  struct Case {
    const char* name;
    WorldShape shape;
    Vec3 origin, direction;
    float maxDistance;
    bool hits;
    float distance;
    Vec3 normal;
  };
  // The turned box shows its vertical edge to the ray, at 5 - sqrt(2); two faces join there and
  // the table pins the normal of one. For the sphere 1.5 off the ray, half the chord is sqrt(4 -
  // 2.25) = sqrt(1.75), so the hit is at 5 - 1.32 = 3.68, and the normal is the hit point minus
  // the centre, divided by radius 2. Rays that start inside a shape report no hit, and an infinite
  // limit must not turn a miss into one.
  const Case cases[] = {
      {"box face", BoxShape({5, 0, 0}, {1, 1, 1}), {0, 0, 0}, {1, 0, 0}, 100, true, 4, {-1, 0, 0}},
      {"turned box",
       BoxShape({5, 0, 0}, {1, 1, 1}, yaw45),
       {0, 0, 0},
       {1, 0, 0},
       100,
       true,
       5 - std::sqrt(2.0f),
       Vec3{-1, 0, 1}.Normalized()},
      {"box from above",
       BoxShape({0, 0, 0}, {2, 0.5f, 2}),
       {1, 10, 1},
       {0, -1, 0},
       100,
       true,
       9.5f,
       {0, 1, 0}},
      {"box missed", BoxShape({5, 3, 0}, {1, 1, 1}), {0, 0, 0}, {1, 0, 0}, 100, false, 0, {}},
      {"box too far", BoxShape({5, 0, 0}, {1, 1, 1}), {0, 0, 0}, {1, 0, 0}, 3.9f, false, 0, {}},
      {"box behind", BoxShape({-5, 0, 0}, {1, 1, 1}), {0, 0, 0}, {1, 0, 0}, 100, false, 0, {}},
      {"from inside a box",
       BoxShape({0, 0, 0}, {1, 1, 1}),
       {0, 0, 0},
       {1, 0, 0},
       100,
       false,
       0,
       {}},
      {"sphere", Rounded({0, 0, 5}, 2), {0, 0, 0}, {0, 0, 1}, 100, true, 3, {0, 0, -1}},
      {"sphere off centre",
       Rounded({0, 1.5f, 5}, 2),
       {0, 0, 0},
       {0, 0, 1},
       100,
       true,
       5 - std::sqrt(1.75f),
       Vec3{0, -1.5f, -std::sqrt(1.75f)} / 2},
      {"sphere passed by", Rounded({0, 2.5f, 5}, 2), {0, 0, 0}, {0, 0, 1}, 100, false, 0, {}},
      {"from inside a sphere", Rounded({0, 0, 0}, 2), {0.5f, 0, 0}, {1, 0, 0}, 100, false, 0, {}},
      {"capsule side",
       Rounded({4, 0, 0}, 0.5f, 1),
       {0, 0.5f, 0},
       {1, 0, 0},
       100,
       true,
       3.5f,
       {-1, 0, 0}},
      {"capsule end",
       Rounded({0, 5, 0}, 0.5f, 1),
       {0, 0, 0},
       {0, 1, 0},
       100,
       true,
       3.5f,
       {0, -1, 0}},
      {"capsule along its axis from above",
       Rounded({0, 0, 0}, 0.5f, 1, 0),
       {0, 5, 0},
       {0, -1, 0},
       100,
       true,
       4.5f,
       {0, 1, 0}},
      {"capsule missed", Rounded({4, 0, 0}, 0.5f, 1), {0, 2, 0}, {1, 0, 0}, 100, false, 0, {}},
      {"sphere missed by an unbounded ray",
       Rounded({0, 2.5f, 5}, 2),
       {0, 0, 0},
       {0, 0, 1},
       std::numeric_limits<float>::infinity(),
       false,
       0,
       {}},
      {"capsule missed by an unbounded ray",
       Rounded({4, 0, 0}, 0.5f, 1),
       {0, 2, 0},
       {1, 0, 0},
       std::numeric_limits<float>::infinity(),
       false,
       0,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = Raycast(c.shape, c.origin, c.direction, c.maxDistance);
    ASSERT_EQ(hit.has_value(), c.hits);
    if (!hit) continue;
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_TRUE(Near(hit->normal, c.normal)) << Text(hit->normal);
  }
}

}  // namespace
}  // namespace engine::physics
