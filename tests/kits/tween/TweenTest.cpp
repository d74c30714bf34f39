/*
 * Exercises single tweens from creation to completion, on a runtime whose clock advances 1/60 s
 * per frame. A factory such as MoveTo returns a handle whose chained setters configure the tween;
 * the frames then advance it and write to the target object. The tests pin down when a tween
 * starts, which value it starts from, how it lands on its target, and what pausing, killing or
 * destroying objects does to it. Exact comparisons are used where a tween must land on its end
 * value, tolerances on the way there.
 */
#include "kits/tween/Tweens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/Component.h"
#include "kits/tween/TweenFixture.h"

namespace kits::tween {
namespace {

using engine::Color;
using engine::Quat;
using engine::Vec3;

using TweenTest = TweenFixture;

TEST_F(TweenTest, MoveEndsExactlyAtItsDurationAndCompletesOnce) {
  engine::GameObject& box = Make("Box");
  int completions = 0;
  Tween move = MoveTo(box, {1, 2, 3}, 1.0).OnComplete([&] { ++completions; });

  rt().RunFrames(30);
  EXPECT_NEAR(box.transform().Position().x, 0.5f, 1e-5f);
  // Frame 59 of 60: one step short, so neither the end value nor the callback may have come yet.
  rt().RunFrames(29);
  EXPECT_LT(box.transform().Position().x, 1.0f);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(move.IsActive());

  rt().Frame();
  // Compared exactly: sixty steps of 1/60 may not add up to precisely 1.0, yet the tween must
  // finish in this frame and on the target itself.
  EXPECT_EQ(box.transform().Position(), (Vec3{1, 2, 3}));
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(move.IsComplete());
  EXPECT_FALSE(move.IsActive());

  // A finished tween has let go of its object, so a position set afterwards must stay.
  box.transform().SetPosition({9, 9, 9});
  rt().RunFrames(30);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(box.transform().Position(), (Vec3{9, 9, 9}));
  EXPECT_EQ(TweenManager::Instance().ActiveCount(), 0u);
}

// Makes its tween when it starts, as obstacles do.
class Lifter : public engine::Component {
 public:
  void Start() override { MoveLocalYTo(gameObject(), 1, 1.0); }
};

// Start runs within the first frame, which must not count towards the tween. It therefore takes 61
// frames to finish: one to create it and sixty to move.
TEST_F(TweenTest, TweenMadeDuringAFrameStartsInTheNext) {
  engine::GameObject& box = Make("Box");
  box.AddComponent<Lifter>();
  rt().Frame();
  EXPECT_EQ(box.transform().LocalPosition().y, 0.0f);
  rt().RunFrames(59);
  EXPECT_LT(box.transform().LocalPosition().y, 1.0f);
  rt().Frame();
  EXPECT_EQ(box.transform().LocalPosition().y, 1.0f);
}

TEST_F(TweenTest, StartDelayWaitsAndReadsTheStartValueAfterIt) {
  engine::GameObject& lift = Make("Lift", {5, 1, 7});
  MoveLocalYTo(lift, 4, 1.0).SetDelay(0.5);

  Run(0.25);
  // Moved by someone else during the delay: the tween starts from there.
  lift.transform().SetLocalPosition({5, 2, 7});
  Run(0.25);
  EXPECT_EQ(lift.transform().LocalPosition().y, 2.0f);
  Run(0.5);
  // Halfway from 2 to 4. Had the start value been taken at creation, when y was 1, this would be
  // 2.5.
  EXPECT_NEAR(lift.transform().LocalPosition().y, 3.0f, 1e-5f);
  Run(0.5);
  // Just y is driven, so x and z keep the values set from outside.
  EXPECT_EQ(lift.transform().LocalPosition(), (Vec3{5, 4, 7}));
}

TEST_F(TweenTest, RunsInScaledGameTime) {
  engine::GameObject& saw = Make("Saw");
  MoveLocalZTo(saw, 10, 1.0);

  rt().time().SetTimeScale(0);
  Run(2);
  EXPECT_EQ(saw.transform().LocalPosition().z, 0.0f);

  rt().time().SetTimeScale(0.5);
  // Run counts frames, not game time: 60 frames at half scale are 0.5 s of game time, half the way
  // to 10. RunTo would not suit here, as it assumes scale 1.
  Run(1);
  EXPECT_NEAR(saw.transform().LocalPosition().z, 5.0f, 1e-4f);

  rt().time().SetTimeScale(1);
  Run(0.5);
  EXPECT_EQ(saw.transform().LocalPosition().z, 10.0f);
}

struct TurnCase {
  float fromYaw, toYaw, middleYaw;
};

TEST_F(TweenTest, RotationTakesTheShortestWay) {
  // The middle yaw shows which way was taken: 350 to 10 passes through 0, and -170 to 170 through
  // 180, each a turn of 20 degrees. Interpolating the plain numbers would go through 180 and 0
  // instead.
  const TurnCase cases[] = {{350, 10, 0}, {90, 360, 45}, {-170, 170, 180}, {0, 90, 45}};
  for (const TurnCase& c : cases) {
    engine::GameObject& blade = Make("Blade");
    blade.transform().SetEulerAngles({0, c.fromYaw, 0});
    RotateTo(blade, {0, c.toYaw, 0}, 1.0);
    float widest = 0;
    for (int frame = 1; frame <= 60; ++frame) {
      rt().Frame();
      Quat now = blade.transform().Rotation();
      // Tracks the greatest distance from the start over all frames, so a detour is caught even if
      // the middle and the end are right.
      widest = std::max(widest, engine::Angle(now, Quat::Euler(0, c.fromYaw, 0)));
      if (frame == 30) {
        EXPECT_LT(engine::Angle(now, Quat::Euler(0, c.middleYaw, 0)), 0.05f) << c.fromYaw;
      }
    }
    const float way = engine::Angle(Quat::Euler(0, c.fromYaw, 0), Quat::Euler(0, c.toYaw, 0));
    EXPECT_LT(widest, way + 0.05f) << c.fromYaw << " never turns further than the short way";
    EXPECT_LT(engine::Angle(blade.transform().Rotation(), Quat::Euler(0, c.toYaw, 0)), 0.01f);
  }
}

TEST_F(TweenTest, UniformScaleFromAnyScale) {
  engine::GameObject& hurdle = Make("Hurdle");
  hurdle.transform().SetLocalScale({1, 2, 1});
  ScaleTo(hurdle, 3, 0.5);
  Run(0.25);
  // Each axis runs from its own start value to the common target: halfway, x is between 1 and 3, y
  // between 2 and 3.
  EXPECT_NEAR(hurdle.transform().LocalScale().x, 2.0f, 1e-5f);
  EXPECT_NEAR(hurdle.transform().LocalScale().y, 2.5f, 1e-5f);
  Run(0.25);
  EXPECT_EQ(hurdle.transform().LocalScale(), (Vec3{3, 3, 3}));
}

// Stands in for a material component: the colour belongs to it, not to the tween.
class Tint : public engine::Component {
 public:
  ColorAccess Access() {
    // Both functions hold a Ref, not a plain pointer, and test it on each call. Once the component
    // is destroyed, reading gives a default colour and writing does nothing, so a tween may
    // outlive the component.
    engine::Ref<Tint> self(this);
    return {[self] { return self ? self->color : Color{}; },
            [self](Color c) {
              if (self) self->color = c;
            }};
  }
  Color color{1, 1, 1, 1};
};

TEST_F(TweenTest, ColourThroughItsOwner) {
  engine::GameObject& hurdle = Make("Hurdle");
  Tint& tint = hurdle.AddComponent<Tint>();
  ColorTo(hurdle, tint.Access(), {1, 0, 0, 0.5f}, 1.0).SetEase(Ease::InQuad);
  Run(0.5);
  // InQuad at half time gives 0.25: green falls from 1 to 0.75, and alpha covers a quarter of the
  // way from 1 to 0.5, which is 0.875.
  EXPECT_NEAR(tint.color.g, 0.75f, 1e-5f);
  EXPECT_NEAR(tint.color.a, 0.875f, 1e-5f);
  Run(0.5);
  EXPECT_EQ(tint.color, (Color{1, 0, 0, 0.5f}));

  // The owner destroyed while the object lives on: the tween carries on harmlessly.
  Tint& gone = hurdle.AddComponent<Tint>();
  Tween fade = ColorTo(hurdle, gone.Access(), {0, 0, 0, 0}, 1.0);
  // Destroys the component alone. The tween is tied to the object, which still exists, so it runs
  // to completion.
  rt().objects().Destroy(&gone);
  Run(1);
  EXPECT_TRUE(fade.IsComplete());
}

TEST_F(TweenTest, EaseShapesTheWay) {
  engine::GameObject& box = Make("Box");
  MoveLocalYTo(box, 1, 1.0).SetEase(Ease::OutCubic);
  Run(0.5);
  // A linear tween would be at 0.5 here; OutCubic is already at 1 - 0.5 cubed.
  EXPECT_NEAR(box.transform().LocalPosition().y, 0.875f, 1e-5f);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  engine::GameObject& restart = Make("Restart");
  engine::GameObject& yoyo = Make("Yoyo");
  int completions = 0;
  MoveLocalYTo(restart, 1, 1.0).SetLoops(3).OnComplete([&] { ++completions; });
  MoveLocalYTo(yoyo, 1, 1.0).SetLoops(2, LoopType::Yoyo);

  // A quarter into the second pass: the restarting tween is at 0.25 again, the yoyo one on its way
  // back at 0.75.
  Run(1.25);
  EXPECT_NEAR(restart.transform().LocalPosition().y, 0.25f, 1e-5f);
  EXPECT_NEAR(yoyo.transform().LocalPosition().y, 0.75f, 1e-5f);
  Run(0.75);
  // An even number of yoyo passes ends at the start value, not at the target.
  EXPECT_EQ(yoyo.transform().LocalPosition().y, 0.0f);
  EXPECT_EQ(completions, 0);
  Run(1);
  EXPECT_EQ(restart.transform().LocalPosition().y, 1.0f);
  // Three passes, but one completion, after the last.
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, EndlessLoopNeverCompletes) {
  engine::GameObject& box = Make("Box");
  Tween spin = MoveLocalZTo(box, 2, 0.5).SetLoops(-1).OnComplete([] { FAIL(); });
  // 100.25 s are 200 whole passes of 0.5 s and half of another, so z is 1. The tolerance is wider
  // because time has been summed over 6015 frames.
  Run(100.25);
  EXPECT_TRUE(spin.IsActive());
  EXPECT_NEAR(box.transform().LocalPosition().z, 1.0f, 1e-3f);
}

// A leg started from the completion of the one before, with a pause before each: the legs keep
// their exact timing.
TEST_F(TweenTest, ChainedLegsStartedFromCallbacksKeepTime) {
  engine::GameObject& hurdle = Make("Hurdle", {3, 1, 5});
  // The function refers to itself by reference, so it has to stay in scope while frames run. Each
  // completion starts the next leg, alternating between 4 and 1.
  std::function<void(float)> leg = [&](float y) {
    float next = y == 4 ? 1 : 4;
    MoveLocalYTo(hurdle, y, 1.0).SetDelay(0.5).OnComplete([&leg, next] { leg(next); });
  };
  leg(4);

  // A leg takes 1.5 s with its pause, and the next counts from the moment the last one ended. If
  // each handover lost a frame, the second leg would lag by 1/60 s and at 2.5 s y would be 2.55
  // instead of 2.5, far outside the tolerance.
  const struct {
    double at;
    float y;
  } expected[] = {{0.5, 1}, {1.0, 2.5}, {1.5, 4}, {2.0, 4}, {2.5, 2.5},
                  {3.0, 1}, {3.5, 1},   {4.5, 4}, {6.0, 1}};
  for (const auto& e : expected) {
    RunTo(e.at);
    EXPECT_NEAR(hurdle.transform().LocalPosition().y, e.y, 1e-4f) << "at " << e.at;
    EXPECT_EQ(hurdle.transform().LocalPosition().x, 3.0f);
    EXPECT_EQ(hurdle.transform().LocalPosition().z, 5.0f);
  }
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
  engine::GameObject& box = Make("Box");
  int completions = 0;
  Tween move = MoveLocalZTo(box, 1, 1.0).OnComplete([&] { ++completions; });
  Run(0.25);
  move.Pause();
  // A paused tween still counts as active; IsPlaying tells the two states apart.
  EXPECT_TRUE(move.IsActive());
  EXPECT_FALSE(move.IsPlaying());
  Run(1);
  EXPECT_NEAR(box.transform().LocalPosition().z, 0.25f, 1e-5f);
  move.Play();
  // The second spent paused does not count: 0.25 s before and 0.75 s after make up the duration.
  Run(0.75);
  EXPECT_EQ(box.transform().LocalPosition().z, 1.0f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KilledTweensStopWithoutCallbacks) {
  engine::GameObject& a = Make("A");
  engine::GameObject& b = Make("B");
  int completions = 0;
  auto count = [&] { ++completions; };
  Tween byHandle = MoveLocalZTo(a, 1, 1.0).OnComplete(count);
  Tween ofA = MoveLocalYTo(a, 1, 1.0).OnComplete(count);
  Tween ofB = MoveLocalYTo(b, 1, 1.0).OnComplete(count);
  Run(0.5);

  byHandle.Kill();
  // Ends the tweens that move this object and leaves the one on b alone, which later supplies the
  // single completion.
  Kill(a);
  EXPECT_FALSE(byHandle.IsActive());
  EXPECT_FALSE(ofA.IsActive());
  EXPECT_TRUE(ofB.IsActive());
  Run(1);
  EXPECT_NEAR(a.transform().LocalPosition().z, 0.5f, 1e-5f);
  EXPECT_NEAR(a.transform().LocalPosition().y, 0.5f, 1e-5f);
  EXPECT_EQ(b.transform().LocalPosition().y, 1.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(byHandle.IsComplete());
  // Play resumes a paused tween but cannot revive a killed one.
  byHandle.Play();
  EXPECT_FALSE(byHandle.IsActive());
}

TEST_F(TweenTest, DestroyingTheTargetKillsItsTweensSilently) {
  engine::GameObject& doomed = Make("Doomed");
  engine::GameObject& other = Make("Other");
  int completions = 0;
  Tween move = MoveLocalYTo(doomed, 1, 1.0).OnComplete([&] { ++completions; });
  // Still waiting out its delay when the object goes, to show that tweens not yet moving are
  // dropped too.
  Tween delayed = ScaleTo(doomed, 2, 1.0).SetDelay(5);
  MoveLocalYTo(other, 1, 1.0);
  Run(0.5);

  rt().objects().Destroy(&doomed);
  Run(1);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(move.IsComplete());
  EXPECT_FALSE(delayed.IsActive());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(other.transform().LocalPosition().y, 1.0f);
  // The manager must hold nothing more: two tweens died with their object and the third has
  // finished.
  EXPECT_EQ(TweenManager::Instance().ActiveCount(), 0u);
}

TEST_F(TweenTest, EmptyHandlesDoNothing) {
  Tween tween;
  Sequence sequence;
  tween.SetEase(Ease::InBack).SetDelay(1).SetLoops(-1).OnComplete([] {});
  tween.Pause();
  tween.Kill();
  // Chaining works on empty handles as well, and an interval added to an empty sequence leaves its
  // duration at 0.
  sequence.Append(tween).AppendInterval(1).SetLoops(2);
  EXPECT_FALSE(tween.IsActive());
  EXPECT_FALSE(sequence.IsComplete());
  EXPECT_EQ(sequence.Duration(), 0);
}

}  // namespace
}  // namespace kits::tween
