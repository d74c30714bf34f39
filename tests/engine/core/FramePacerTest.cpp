#include <gtest/gtest.h>

#include "engine/FramePacer.h"

namespace engine {
namespace {

TEST(FramePacerTest, FramesStartATargetIntervalApartWithoutCatchingUpAfterAStall) {
  FramePacer pacer;
  const double frame = 1.0 / 60;
  // A fake time line: each frame's work takes 4 ms, then the pacer's wait is slept.
  double now = 10;
  double starts[5];
  for (double& start : starts) {
    start = now;
    now += 0.004;
    now += pacer.WaitBeforeNextFrame(now, 60);
  }
  for (int i = 2; i < 5; ++i) EXPECT_NEAR(starts[i] - starts[i - 1], frame, 1e-9);

  // A frame a little long: the next starts at once and the rhythm holds.
  EXPECT_DOUBLE_EQ(pacer.WaitBeforeNextFrame(now + frame * 1.5, 60), 0);
  EXPECT_NEAR(pacer.WaitBeforeNextFrame(now + frame * 1.6, 60), frame * 0.4, 1e-9);
  // A stall of a second: no burst of frames after it, the rhythm starts again.
  now += 1;
  EXPECT_DOUBLE_EQ(pacer.WaitBeforeNextFrame(now, 60), 0);
  EXPECT_NEAR(pacer.WaitBeforeNextFrame(now + 0.001, 60), frame - 0.001, 1e-9);
}

TEST(FramePacerTest, NoTargetMeansNoWaitAndANewTargetTakesHold) {
  FramePacer pacer;
  EXPECT_EQ(pacer.WaitBeforeNextFrame(1, -1), 0);
  EXPECT_EQ(pacer.WaitBeforeNextFrame(1, 0), 0);
  EXPECT_NEAR(pacer.WaitBeforeNextFrame(2, 30), 1.0 / 30, 1e-12);
  EXPECT_NEAR(pacer.WaitBeforeNextFrame(2 + 1.0 / 30, 60), 1.0 / 60, 1e-9);
}

}  // namespace
}  // namespace engine
