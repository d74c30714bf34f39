/*
 * Checks the easing curves by value: their ends and midpoints against a table, the meeting of the
 * in-out halves, the overshoot of the Back pair, and reading and writing a curve by name. Evaluate
 * and the field helpers are called directly, so no runtime or clock is needed.
 */
#include "kits/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Fields.h"

namespace kits::tween {
namespace {

struct EaseCase {
  Ease ease;
  float atHalf;
};

// Closed forms at t = 0.5; every curve is 0 at 0 and 1 at 1.
const float kBack = 1.70158f;
// The In and Out midpoints of one family add up to 1, since Out is In turned about the centre:
// InBack gives about -0.0877 and OutBack 1.0877.
const EaseCase kCases[] = {
    {Ease::Linear, 0.5f},
    {Ease::InSine, 1 - std::sqrt(2.0f) / 2},
    {Ease::OutSine, std::sqrt(2.0f) / 2},
    {Ease::InOutSine, 0.5f},
    {Ease::InQuad, 0.25f},
    {Ease::OutQuad, 0.75f},
    {Ease::InOutQuad, 0.5f},
    {Ease::InCubic, 0.125f},
    {Ease::OutCubic, 0.875f},
    {Ease::InOutCubic, 0.5f},
    {Ease::InBack, 0.125f * (kBack + 1) - 0.25f * kBack},
    {Ease::OutBack, 1 - (0.125f * (kBack + 1) - 0.25f * kBack)},
    {Ease::InOutBack, 0.5f},
};

TEST(TweenEaseTest, CurvesMatchTheirClosedForms) {
  for (const EaseCase& c : kCases) {
    std::string name(engine::EnumToString(c.ease));
    EXPECT_EQ(Evaluate(c.ease, 0), 0.0f) << name;
    EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.atHalf, 1e-6f) << name;
    EXPECT_EQ(Evaluate(c.ease, 1), 1.0f) << name;
  }
}

TEST(TweenEaseTest, InOutCurvesJoinTheirHalves) {
  // Just either side of the middle the two formulas must agree.
  for (Ease ease : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutBack})
    EXPECT_NEAR(Evaluate(ease, 0.49999f), Evaluate(ease, 0.50001f), 1e-3f)
        << engine::EnumToString(ease);
}

TEST(TweenEaseTest, BackCurvesOvershoot) {
  EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
  EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f);
}

struct EaseHolder {
  Ease ease = Ease::Linear;
  void VisitFields(engine::FieldVisitor& v) { v.Field("_moveEase", ease); }
};

TEST(TweenEaseTest, DataNamesCurvesByMemberName) {
  EaseHolder holder;
  ASSERT_TRUE(engine::ReadRecord(engine::Json::parse(R"({"_moveEase": "InOutCubic"})"), holder));
  EXPECT_EQ(holder.ease, Ease::InOutCubic);
  EXPECT_EQ(engine::WriteRecord(holder)["_moveEase"], "InOutCubic");
  engine::Status bad =
      engine::ReadRecord(engine::Json::parse(R"({"_moveEase": "Bouncy"})"), holder);
  ASSERT_FALSE(bad);
  // The message must give both the field and the rejected word, so that a mistake in a data file
  // can be found.
  EXPECT_NE(bad.message().find("_moveEase: \"Bouncy\" names no member"), std::string::npos)
      << bad.message();
}

}  // namespace
}  // namespace kits::tween
