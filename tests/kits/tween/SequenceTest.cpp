/*
 * Drives sequences of tweens on the fixture's manual clock and compares object transforms with
 * values worked out by hand for chosen times. Legs are built as ordinary tweens and handed over
 * with Append or Join before they start; from then on the sequence decides when they play. The
 * tests cover the timeline arithmetic, restart and yoyo loops, callbacks, and what ends a sequence
 * early. Times are multiples of 1/60 s unless a test changes the frame length, because the fixture
 * runs whole frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "kits/tween/TweenFixture.h"
#include "kits/tween/Tweens.h"

namespace kits::tween {
namespace {

using engine::Vec3;

using TweenSequenceTest = TweenFixture;

TEST_F(TweenSequenceTest, RestartLoopRepeatsWithThePeriodOfItsLegs) {
  engine::GameObject& saw = Make("Saw");
  Sequence swing = MakeSequence(rt());
  swing.Append(MoveLocalZTo(saw, 4, 1.0)).Append(MoveLocalZTo(saw, 0, 0.5)).SetLoops(-1);
  // An endless sequence must not complete, so the callback fails the test if it is ever called.
  swing.OnComplete([] { FAIL(); });
  EXPECT_EQ(swing.Duration(), 1.5);

  for (int period = 0; period < 8; ++period) {
    const double start = period * 1.5;
    // Offsets within one period: up to 4 in 1 s, then back to 0 in 0.5 s. The last is one frame
    // before the wrap, where 1/30 of the way down is left, so z is 4/30. Repeating over eight
    // periods would reveal drift at the loop point.
    const std::pair<double, float> points[] = {
        {0.5, 2}, {1.0, 4}, {1.25, 2}, {1.5 - 1.0 / 60, 4.0f / 30}};
    for (const auto& [offset, z] : points) {
      RunTo(start + offset);
      EXPECT_NEAR(saw.transform().LocalPosition().z, z, 1e-3f) << "at " << start + offset;
    }
  }
  EXPECT_TRUE(swing.IsActive());
}

TEST_F(TweenSequenceTest, RestartGoesBackToTheStartValues) {
  engine::GameObject& box = Make("Box");
  int lifts = 0;
  int completions = 0;
  Sequence s = MakeSequence(rt());
  s.Append(MoveLocalYTo(box, 1, 1.0).OnComplete([&] { ++lifts; }))
      .Append(ScaleTo(box, 3, 1.0))
      .SetLoops(2)
      .OnComplete([&] { ++completions; });

  // Half a second into the second pass. The scale leg ended the first pass at 3, yet must be back
  // at 1 until its turn comes again, and the lift has completed just once so far.
  Run(2.5);
  EXPECT_NEAR(box.transform().LocalPosition().y, 0.5f, 1e-4f);
  EXPECT_EQ(box.transform().LocalScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(lifts, 1);
  Run(1.5);
  EXPECT_EQ(box.transform().LocalPosition().y, 1.0f);
  EXPECT_EQ(box.transform().LocalScale(), (Vec3{3, 3, 3}));
  // A leg's callback runs in every pass, the sequence's own once after the last.
  EXPECT_EQ(lifts, 2);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(s.IsComplete());
}

TEST_F(TweenSequenceTest, JoinRunsWithThePreviousTween) {
  engine::GameObject& a = Make("A");
  engine::GameObject& b = Make("B");
  Sequence both = MakeSequence(rt());
  // Joined tweens start together with the first leg, whatever their lengths, and the next Append
  // waits for the longest of them. The group takes 1 s although the scale needs 0.5 s, so the
  // total is 2 s.
  both.Append(MoveLocalYTo(a, 2, 1.0))
      .Join(ScaleTo(a, 3, 0.5))
      .Join(MoveLocalZTo(b, 4, 1.0))
      .Append(MoveLocalYTo(a, 0, 1.0));
  EXPECT_EQ(both.Duration(), 2.0);

  Run(0.25);
  EXPECT_NEAR(a.transform().LocalPosition().y, 0.5f, 1e-5f);
  EXPECT_NEAR(a.transform().LocalScale().x, 2.0f, 1e-5f);
  EXPECT_NEAR(b.transform().LocalPosition().z, 1.0f, 1e-5f);
  Run(0.75);
  EXPECT_EQ(a.transform().LocalScale(), (Vec3{3, 3, 3}));
  EXPECT_EQ(b.transform().LocalPosition().z, 4.0f);
  EXPECT_EQ(a.transform().LocalPosition().y, 2.0f);
  Run(0.5);
  EXPECT_NEAR(a.transform().LocalPosition().y, 1.0f, 1e-5f);
}

TEST_F(TweenSequenceTest, IntervalsDelaysAndCallbacks) {
  engine::GameObject& box = Make("Box");
  std::vector<std::string> calls;
  Sequence s = MakeSequence(rt());
  s.Append(MoveLocalYTo(box, 1, 1.0).OnComplete([&] { calls.push_back("up"); }))
      .AppendInterval(0.5)
      .Append(MoveLocalYTo(box, 0, 1.0).SetDelay(0.25).SetEase(Ease::InQuad))
      .SetDelay(0.5)
      .OnComplete([&] { calls.push_back("done"); });
  // 1 s up, 0.5 s interval, 0.25 s leg delay and 1 s down make 2.75. The sequence's own delay of
  // 0.5 is left out, so the end comes at game time 3.25.
  EXPECT_EQ(s.Duration(), 2.75);

  // The way down runs from 2.25 to 3.25. At 3.0 it is 0.75 through, which InQuad turns into
  // 0.5625, leaving y at 0.4375.
  const std::pair<double, float> points[] = {{0.5, 0},  {1.0, 0.5f},   {1.5, 1},
                                             {2.25, 1}, {2.75, 0.75f}, {3.0, 0.4375f}};
  for (const auto& [at, y] : points) {
    RunTo(at);
    EXPECT_NEAR(box.transform().LocalPosition().y, y, 1e-4f) << "at " << at;
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"up"}));
  Run(0.25);
  EXPECT_EQ(box.transform().LocalPosition().y, 0.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"up", "done"}));
}

TEST_F(TweenSequenceTest, YoyoPlaysTheLegsBackInReverseOrder) {
  engine::GameObject& box = Make("Box");
  Sequence s = MakeSequence(rt());
  s.Append(MoveTo(box, {1, 0, 0}, 1.0))
      .Append(MoveTo(box, {1, 1, 0}, 1.0))
      .SetLoops(2, LoopType::Yoyo);

  // One pass takes 2 s, so 2.5 s is half a second into the way back, halfway through the second
  // leg in reverse.
  Run(2.5);
  EXPECT_NEAR(box.transform().Position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(box.transform().Position().y, 0.5f, 1e-4f);

  // A long frame from the second leg back into the first.
  Run(0.4);
  auto* clock = dynamic_cast<engine::ManualClock*>(&rt().clock());
  ASSERT_NE(clock, nullptr);
  // The clock goes from 2.9 to 3.2 in one frame, across the turn between the legs at 3.0. The
  // second leg has to be set back to its start, y = 0, before the first is placed at 0.8;
  // otherwise y would keep a rest of about 0.1.
  clock->SetFrameSeconds(0.3);
  rt().Frame();
  clock->SetFrameSeconds(1.0 / 60);
  EXPECT_NEAR(box.transform().Position().x, 0.8f, 1e-4f);
  EXPECT_NEAR(box.transform().Position().y, 0.0f, 1e-4f);
  RunTo(4);
  EXPECT_EQ(box.transform().Position(), (Vec3{0, 0, 0}));
  EXPECT_TRUE(s.IsComplete());
}

TEST_F(TweenSequenceTest, EndsWhenAnyOfItsObjectsIsDestroyed) {
  engine::GameObject& kept = Make("Kept");
  engine::GameObject& doomed = Make("Doomed");
  int completions = 0;
  Tween first = MoveLocalYTo(kept, 1, 1.0);
  Sequence s = MakeSequence(rt());
  s.Append(first).Append(MoveLocalYTo(doomed, 1, 1.0)).SetLoops(-1);
  s.OnComplete([&] { ++completions; });
  Run(0.5);

  // The doomed object's leg has not begun yet, but losing it still ends the whole sequence,
  // including the leg in progress on the other object, which stays at 0.5.
  rt().objects().Destroy(&doomed);
  Run(1);
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(first.IsActive());
  EXPECT_NEAR(kept.transform().LocalPosition().y, 0.5f, 1e-5f);
  EXPECT_EQ(completions, 0);

  Sequence other = MakeSequence(rt());
  other.Append(MoveLocalYTo(kept, 0, 1.0)).SetLoops(-1);
  Run(0.25);
  // Killing by object also reaches a sequence through the object its leg moves, and the handle
  // shows it without another frame.
  Kill(kept);
  EXPECT_FALSE(other.IsActive());
}

TEST_F(TweenSequenceTest, OnlyUnstartedTweensJoin) {
  engine::GameObject& box = Make("Box");
  Tween started = MoveLocalYTo(box, 1, 1.0);
  Run(0.25);
  engine::LogCapture log;
  Sequence s = MakeSequence(rt());
  // A tween that has already run is refused with a warning and adds no duration. It carries on by
  // itself and completes on time.
  s.Append(started);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "sequence"));
  EXPECT_EQ(s.Duration(), 0);
  Run(0.75);
  EXPECT_TRUE(started.IsComplete());

  // A tween inside a sequence follows it.
  Tween inside = MoveLocalYTo(box, 0, 1.0);
  Sequence t = MakeSequence(rt());
  t.Append(inside);
  // Has no effect, because the sequence now controls this tween: it still reaches 0 and completes.
  inside.Kill();
  Run(1);
  EXPECT_EQ(box.transform().LocalPosition().y, 0.0f);
  EXPECT_TRUE(inside.IsComplete());
}

}  // namespace
}  // namespace kits::tween
