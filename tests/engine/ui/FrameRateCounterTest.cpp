/*
 * Checks that the frame rate counter measures real time, writes its reading into the label below
 * it and does nothing while off. Each test loads the counter from scene data, runs a known number
 * of frames of fixed length and compares the label's text with frames divided by seconds.
 */
#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/TempRuntime.h"
#include "engine/ui/FrameRateCounter.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

class FrameRateCounterTest : public chainline_test::RuntimeTest {
 protected:
  // A counter on an overlay with its label below it, as data gives it.
  FrameRateCounter& Counter(const char* mode) {
    // The mode is pasted into the JSON as it is, so it has to be a plain mode name without quotes.
    PutResource("Fps", std::string(R"({"name": "Fps", "components": [
        {"type": "FrameRateCounter", "updateInterval": 0.5, "mode": ")") +
                           mode + R"("}], "children": [
        {"name": "Label", "components": [{"type": "Text"}]}]})");
    GameObject* o = rt().objects().Instantiate("Fps");
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_NE(o, nullptr);
    return *o->GetComponent<FrameRateCounter>();
  }
  Text& Label(FrameRateCounter& c) { return *c.gameObject().Find("Label")->GetComponent<Text>(); }
};

TEST_F(FrameRateCounterTest, CountsFramesOverRealTimeWhateverTheTimeScale) {
  MakeRuntime(1.0 / 30);
  FrameRateCounter& counter = Counter("Normal");
  rt().time().SetTimeScale(0);  // paused game, running frames
  // 14 frames of 1/30 s are 0.467 s, just short of the 0.5 s interval. The next 16 complete it: 15
  // frames / 0.5 s = 30.
  rt().RunFrames(14);
  EXPECT_EQ(Label(counter).text, "") << "no reading before the interval is over";
  rt().RunFrames(16);
  EXPECT_DOUBLE_EQ(counter.FramesPerSecond(), 30);
  EXPECT_EQ(Label(counter).text, "30 FPS");

  counter.SetMode(FrameRateCounterMode::Detailed);
  dynamic_cast<ManualClock&>(rt().clock()).SetFrameSeconds(0.02);
  // 25 frames of 0.02 s fill one interval: 25 / 0.5 = 50 FPS, or 20 ms a frame.
  rt().RunFrames(25);
  EXPECT_EQ(Label(counter).text, "50 FPS 20.0 ms");
}

TEST_F(FrameRateCounterTest, OffHidesTheTextAndStopsCounting) {
  FrameRateCounter& counter = Counter("Off");
  rt().RunFrames(60);
  EXPECT_FALSE(Label(counter).Enabled());
  EXPECT_EQ(counter.FramesPerSecond(), 0);
  counter.SetMode(FrameRateCounterMode::Normal);
  // Checked before any frame runs: changing the mode shows the label by itself.
  EXPECT_TRUE(Label(counter).Enabled());
  // Half a second at 60 frames a second, one full interval.
  rt().RunFrames(30);
  EXPECT_EQ(Label(counter).text, "60 FPS");
}

}  // namespace
}  // namespace engine
