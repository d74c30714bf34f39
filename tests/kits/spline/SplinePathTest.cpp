#include "kits/spline/SplinePath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "SplineTestRuntime.h"
#include "engine/Math.h"

namespace kits::spline {
namespace {

using engine::Quat;
using engine::Vec3;
using testing::Near;

constexpr Vec3 kForward{0, 0, 1};
constexpr Vec3 kUp{0, 1, 0};

// A winding track with climbs and drops that never comes back near itself.
const std::vector<Vec3> kTrack{{0, 0, 0},  {10, 1, 3},  {20, 3, -2},
                               {30, 2, 5}, {38, 0, 12}, {45, -1, 20}};

std::vector<Vec3> Circle(float radius, int count) {
  std::vector<Vec3> points;
  for (int i = 0; i < count; ++i) {
    float angle = 2 * engine::kPi * static_cast<float>(i) / static_cast<float>(count);
    points.push_back({radius * std::cos(angle), 0, radius * std::sin(angle)});
  }
  return points;
}

// Straight in along +X, once round a vertical loop of radius 5 that drifts `sideways` along Z so
// the exit clears the entry, and straight out.
std::vector<Vec3> VerticalLoop(float sideways) {
  std::vector<Vec3> points{{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
  const Vec3 centre{15, 5, 0};
  for (int step = 0; step <= 8; ++step) {
    float angle = (-90.0f + 45.0f * static_cast<float>(step)) * engine::kDegToRad;
    float drift = sideways * static_cast<float>(step) / 8.0f;
    points.push_back(centre + Vec3{5 * std::cos(angle), 5 * std::sin(angle), drift});
  }
  for (float x : {20.0f, 25.0f, 30.0f}) points.push_back({x, 0, sideways});
  return points;
}

using SplinePathTest = testing::SplineRuntimeTest;

TEST_F(SplinePathTest, StraightLineIsMeasuredAndPlacedInWorldSpace) {
  // Unevenly spaced points on one line; the object is moved, turned and doubled in size.
  SplinePath& path = MakePath({{0, 0, 0}, {1, 0, 0}, {5, 0, 0}});
  engine::Transform& transform = path.gameObject().transform();
  transform.SetLocalPosition({1, 2, 3});
  transform.SetLocalEulerAngles({0, 90, 0});  // local +X becomes world -Z
  transform.SetLocalScale({2, 2, 2});

  EXPECT_NEAR(path.Length(), 10.0f, 1e-3f);
  EXPECT_TRUE(Near(path.FirstPoint(), {1, 2, 3}, 1e-5f));
  for (float d : {0.0f, 0.5f, 2.0f, 3.7f, 6.0f, 9.99f, 10.0f}) {
    SCOPED_TRACE(d);
    EXPECT_TRUE(Near(path.PointAtDistance(d, EndOfPath::Stop), Vec3{1, 2, 3 - d}, 1e-4f));
    EXPECT_TRUE(Near(path.TangentAtDistance(d, EndOfPath::Stop), {0, 0, -1}, 1e-4f));
  }
}

TEST_F(SplinePathTest, ClosedCircleIsSmoothAndAboutTwoPiRLong) {
  const float radius = 5;
  SplinePath& path = MakePath(Circle(radius, 12), true);

  const float length = path.Length();
  EXPECT_NEAR(length, 2 * engine::kPi * radius, 0.005f * length);
  EXPECT_TRUE(Near(path.FirstPoint(), {radius, 0, 0}, 1e-5f));
  EXPECT_TRUE(Near(path.PointAtDistance(length), path.PointAtDistance(0), 1e-4f));
  for (int i = 0; i < 100; ++i) {
    float d = length * static_cast<float>(i) / 100.0f;
    Vec3 p = path.PointAtDistance(d);
    EXPECT_NEAR(std::hypot(p.x, p.z), radius, 0.01f * radius) << d;
    EXPECT_NEAR(p.y, 0, 1e-5f) << d;
    // Level all the way round: the rider stays upright.
    EXPECT_TRUE(Near(path.RotationAtDistance(d) * kUp, kUp, 1e-4f)) << d;
  }
}

TEST_F(SplinePathTest, ClosestDistanceFindsTheTravelledDistanceBack) {
  SplinePath& path = MakePath(kTrack);
  const float length = path.Length();
  for (int i = 0; i <= 200; ++i) {
    float d = length * static_cast<float>(i) / 200.0f;
    SCOPED_TRACE(d);
    EXPECT_NEAR(path.ClosestDistance(path.PointAtDistance(d)), d, 1e-3f);
    // Half a unit off the path, across it: still the same distance.
    Vec3 beside = path.PointAtDistance(d) + path.RotationAtDistance(d) * Vec3{0.5f, 0.5f, 0};
    EXPECT_NEAR(path.ClosestDistance(beside), d, 2e-3f);
  }
  // The curve runs through every control point.
  for (const Vec3& point : kTrack)
    EXPECT_TRUE(Near(path.PointAtDistance(path.ClosestDistance(point)), point, 1e-3f));
  // Off the ends of an open path: the ends themselves.
  EXPECT_NEAR(path.ClosestDistance({-5, 0, -2}), 0.0f, 1e-3f);
  EXPECT_NEAR(path.ClosestDistance({60, -2, 40}), length, 1e-3f);
}

TEST_F(SplinePathTest, ClosestDistanceOnAClosedPathWorksAcrossTheSeam) {
  SplinePath& path = MakePath(Circle(5, 12), true);
  const float length = path.Length();
  for (float d : {0.0f, 0.01f, 0.5f, length - 0.5f, length - 0.01f}) {
    SCOPED_TRACE(d);
    Vec3 outside = path.PointAtDistance(d) + path.RotationAtDistance(d) * Vec3{0.5f, 0, 0};
    float found = path.ClosestDistance(outside);
    EXPECT_GE(found, 0.0f);
    EXPECT_LT(found, length);
    // Measured round the loop, so just before the seam and just after it are both near.
    float apart = std::fabs(found - d);
    EXPECT_LT(std::fmin(apart, length - apart), 2e-3f);
  }
}

TEST_F(SplinePathTest, EndOfPathOptionsFoldDistancesOntoThePath) {
  SplinePath& path = MakePath({{0, 0, 0}, {10, 0, 0}});
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    EndOfPath end;
    float travelled;
    float x;        // where the rider is
    float heading;  // +1 riding towards the end, -1 back towards the start
  };
  const Case cases[] = {
      {EndOfPath::Loop, 4, 4, 1},       {EndOfPath::Loop, 12, 2, 1},
      {EndOfPath::Loop, 25, 5, 1},      {EndOfPath::Loop, -3, 7, 1},
      {EndOfPath::Loop, -13, 7, 1},     {EndOfPath::Reverse, 4, 4, 1},
      {EndOfPath::Reverse, 12, 8, -1},  {EndOfPath::Reverse, 19, 1, -1},
      {EndOfPath::Reverse, 23, 3, 1},   {EndOfPath::Reverse, -3, 3, -1},
      {EndOfPath::Reverse, -17, 3, 1},  {EndOfPath::Stop, 4, 4, 1},
      {EndOfPath::Stop, 12, 10, 1},     {EndOfPath::Stop, -3, 0, 1},
      {EndOfPath::Stop, nan, 0, 1},     {EndOfPath::Loop, inf, 0, 1},
      {EndOfPath::Reverse, -inf, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::EnumToString(c.end));
    SCOPED_TRACE(c.travelled);
    EXPECT_TRUE(Near(path.PointAtDistance(c.travelled, c.end), {c.x, 0, 0}, 1e-4f));
    Vec3 heading{c.heading, 0, 0};
    EXPECT_TRUE(Near(path.TangentAtDistance(c.travelled, c.end), heading, 1e-4f));
    EXPECT_TRUE(Near(path.RotationAtDistance(c.travelled, c.end) * kForward, heading, 1e-4f));
    EXPECT_TRUE(Near(path.RotationAtDistance(c.travelled, c.end) * kUp, kUp, 1e-4f));
    const SplinePath::Pose pose = path.PoseAtDistance(c.travelled, c.end);
    EXPECT_EQ(pose.point, path.PointAtDistance(c.travelled, c.end));
    EXPECT_EQ(pose.rotation, path.RotationAtDistance(c.travelled, c.end));
  }
}

TEST_F(SplinePathTest, RotationFacesAlongThePathAndStaysUpright) {
  // A path laid along +X gives the rider the same pose as its start turn of 90 degrees of yaw.
  SplinePath& straight = MakePath({{0, 0, 0}, {10, 0, 0}});
  EXPECT_LT(engine::Angle(straight.RotationAtDistance(5), Quat::Euler(0, 90, 0)), 0.01f);

  SplinePath& path = MakePath(kTrack);
  const float length = path.Length();
  const float h = 0.01f;
  for (int i = 1; i < 300; ++i) {
    float d = length * static_cast<float>(i) / 300.0f;
    SCOPED_TRACE(d);
    Vec3 along = (path.PointAtDistance(d + h) - path.PointAtDistance(d - h)).Normalized();
    Quat rotation = path.RotationAtDistance(d);
    EXPECT_TRUE(Near(rotation * kForward, along, 2e-3f));
    EXPECT_TRUE(Near(path.TangentAtDistance(d), along, 2e-3f));
    // No roll: the rider's right stays level and its up leans only with the slope.
    EXPECT_NEAR((rotation * Vec3{1, 0, 0}).y, 0.0f, 1e-4f);
    EXPECT_GT((rotation * kUp).y, 0.8f);
  }
}

TEST_F(SplinePathTest, VerticalLoopTurnsTheRiderOverWithoutAFlip) {
  for (float sideways : {0.0f, 2.0f}) {
    SCOPED_TRACE(sideways);
    SplinePath& path = MakePath(VerticalLoop(sideways));
    const float length = path.Length();
    const float step = 0.05f;
    Quat previous = path.RotationAtDistance(0, EndOfPath::Stop);
    float topDistance = 0, topHeight = -1;
    for (float d = step; d <= length; d += step) {
      Quat rotation = path.RotationAtDistance(d, EndOfPath::Stop);
      ASSERT_LT(engine::Angle(previous, rotation), 3.0f) << "at " << d;
      previous = rotation;
      if (float y = path.PointAtDistance(d, EndOfPath::Stop).y; y > topHeight) {
        topHeight = y;
        topDistance = d;
      }
    }
    // Upside down at the top, heading back, and upright again on the way out.
    Quat top = path.RotationAtDistance(topDistance, EndOfPath::Stop);
    EXPECT_LT((top * kUp).y, -0.95f);
    EXPECT_LT((top * kForward).x, -0.95f);
    Quat out = path.RotationAtDistance(length - 1, EndOfPath::Stop);
    EXPECT_TRUE(Near(out * kUp, kUp, 1e-3f));
    EXPECT_TRUE(Near(out * kForward, {1, 0, 0}, 1e-3f));
  }
}

TEST_F(SplinePathTest, EditsRaisePathUpdatedAndRebuildTheTable) {
  SplinePath& path = MakePath({{0, 0, 0}, {10, 0, 0}});
  int raised = 0;
  engine::Connection counted = path.PathUpdated.Add([&] { ++raised; });
  EXPECT_NEAR(path.Length(), 10.0f, 1e-4f);

  path.SetControlPoints({{0, 0, 0}, {0, 0, 4}});
  EXPECT_EQ(raised, 1);
  EXPECT_NEAR(path.Length(), 4.0f, 1e-4f);
  EXPECT_TRUE(Near(path.PointAtDistance(3), {0, 0, 3}, 1e-4f));

  path.SetControlPoints(Circle(5, 12));
  path.SetClosed(true);
  EXPECT_EQ(raised, 3);
  EXPECT_NEAR(path.Length(), 2 * engine::kPi * 5, 0.2f);

  // Moving the object moves the path but is no edit of it.
  path.gameObject().transform().SetLocalPosition({0, 7, 0});
  EXPECT_TRUE(Near(path.PointAtDistance(0), {5, 7, 0}, 1e-4f));
  EXPECT_EQ(raised, 3);
}

TEST_F(SplinePathTest, TooFewPointsGiveAPathOfNoLength) {
  SplinePath& empty = MakePath({});
  empty.gameObject().transform().SetLocalPosition({1, 2, 3});
  EXPECT_EQ(empty.Length(), 0.0f);
  EXPECT_TRUE(Near(empty.FirstPoint(), {1, 2, 3}, 0));
  EXPECT_TRUE(Near(empty.PointAtDistance(5), {1, 2, 3}, 0));
  EXPECT_EQ(empty.ClosestDistance({9, 9, 9}), 0.0f);

  // Repeats of one point are one point.
  SplinePath& single = MakePath({{4, 0, 0}, {4, 0, 0}, {4, 0, 0}}, true);
  EXPECT_EQ(single.Length(), 0.0f);
  EXPECT_TRUE(Near(single.PointAtDistance(2, EndOfPath::Reverse), {4, 0, 0}, 0));
  EXPECT_TRUE(Near(single.RotationAtDistance(2) * kForward, kForward, 1e-6f));
}

}  // namespace
}  // namespace kits::spline
