/*
 * Feeds an AudioRenderer by hand: Update hands in the sounds of a frame, Render pulls interleaved
 * stereo frames, and the result is compared with values worked out from the clip's own data. Clips
 * are ramps where the place in the clip matters and constants where only the level does. Renders
 * within a test carry on from one another, so the order of calls and the frame counts decide which
 * clip frame an assertion meets. Levels of a sounding voice are checked once its fade-in is over.
 */
#include "engine/audio/AudioRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace engine {
namespace {

constexpr int kRate = 1000;  // output frames per second, so frames and milliseconds agree
constexpr std::size_t kSettled = AudioRenderer::kRampFrames;  // the fade-in is over from here

// Samples 0, 10, 20, ...: every frame tells where in the clip it came from.
PcmSamples Ramp(std::size_t frames, int channels = 1, int frequency = kRate) {
  PcmSamples pcm{channels, frequency, {}};
  // Samples are 16 bits wide, so 10 * i fits for up to 3277 frames; the longest clip here, 3000
  // frames, ends at 29990. The second channel is negated, which makes swapped or merged channels
  // show.
  for (std::size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      pcm.data.push_back(static_cast<std::int16_t>((c == 0 ? 10 : -10) * static_cast<int>(i)));
  return pcm;
}

// 16-bit samples map to floats by dividing by 32768: sample 3990 at gain 0.5 is heard as about
// 0.0609.
float Heard(double sample, float gain) {
  return static_cast<float>(sample) * gain / 32768.0f;
}

class AudioRendererTest : public ::testing::Test {
 protected:
  // Interleaved left/right.
  std::vector<float> Render(std::size_t frames) {
    // 99 is far outside the output range, so a frame that Render leaves unwritten fails its check,
    // even where silence is expected.
    std::vector<float> out(2 * frames, 99.0f);
    renderer.Render(out);
    return out;
  }
  MixSound Sound(const PcmSamples& pcm, float gain = 0.5f) {
    // The sound points at `pcm`, so the clip has to outlive its use. Source and play count are
    // fixed, so a second simultaneous sound needs a source number of its own.
    return {.source = 1, .playCount = 1, .samples = &pcm, .gain = gain};
  }

  AudioRenderer renderer{kRate};
};

TEST_F(AudioRendererTest, LoopsWrapSampleExactlyAndMonoPlaysOnBothSides) {
  const PcmSamples pcm = Ramp(100);
  MixSound sound = Sound(pcm);
  sound.loop = true;
  renderer.Update({&sound, 1});
  const auto out = Render(1000);
  // Output frame 250 must hear clip frame 50, sample 500. A wrap that is off by one frame would
  // drift further with each pass.
  for (std::size_t k = kSettled; k < 1000; ++k) {
    ASSERT_FLOAT_EQ(out[2 * k], Heard(10.0 * (k % 100), 0.5f)) << "frame " << k;
    ASSERT_FLOAT_EQ(out[2 * k + 1], out[2 * k]) << "frame " << k;
  }
}

TEST_F(AudioRendererTest, PitchAndClipRateSetTheSpeedThroughTheClip) {
  struct Case {
    int clipRate;
    float pitch;
    double clipFramesPerFrame;
  };
  // The step is clip rate / output rate * pitch, as in 2000 / 1000 * 0.75 = 1.5.
  const Case cases[] = {{kRate, 2.0f, 2.0}, {kRate / 2, 1.0f, 0.5}, {kRate * 2, 0.75f, 1.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clipRate << " Hz at pitch " << c.pitch);
    const PcmSamples pcm = Ramp(3000, 2, c.clipRate);
    MixSound sound = Sound(pcm, 1.0f);
    sound.pitch = c.pitch;
    // The cases share source and play count, so a used renderer would take the next case for a
    // sound it already knows.
    AudioRenderer fresh(kRate);
    fresh.Update({&sound, 1});
    std::vector<float> out(2 * 600);
    fresh.Render(out);
    for (std::size_t k = kSettled; k < 600; ++k) {
      // At step 0.5, frame 301 falls on 150.5 and must give 1505, midway between samples 1500 and
      // 1510.
      const double at = static_cast<double>(k) * c.clipFramesPerFrame;  // between two frames: both
      ASSERT_NEAR(out[2 * k], Heard(10 * at, 1), 1e-6) << "frame " << k;
      ASSERT_NEAR(out[2 * k + 1], Heard(-10 * at, 1), 1e-6) << "frame " << k;
    }
  }
}

TEST_F(AudioRendererTest, AnEndedSoundStaysSilentUntilItsSourcePlaysAgain) {
  const PcmSamples pcm = Ramp(400);
  MixSound sound = Sound(pcm);
  renderer.Update({&sound, 1});
  auto out = Render(500);
  EXPECT_FLOAT_EQ(out[2 * 399], Heard(3990, 0.5f));
  EXPECT_EQ(out[2 * 400], 0.0f);
  sound.time = 0.45;  // the model still has it playing: no second start
  renderer.Update({&sound, 1});
  out = Render(100);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(renderer.SoundingVoices(), 0u);

  ++sound.playCount;  // Play again
  // 0.02 s would be clip frame 20, but the check below expects the count to begin at frame 0.
  sound.time = 0.02;  // heard from its start: it began during the frame just run
  renderer.Update({&sound, 1});
  out = Render(300);
  EXPECT_FLOAT_EQ(out[2 * kSettled], Heard(10.0 * kSettled, 0.5f));
}

TEST_F(AudioRendererTest, ASoundNoLongerHandedInFadesOutWithoutAJump) {
  const PcmSamples pcm{1, kRate, std::vector<std::int16_t>(5000, 16384)};
  MixSound sound = Sound(pcm, 1.0f);
  renderer.Update({&sound, 1});
  const float steady = Render(300)[2 * 299];
  ASSERT_FLOAT_EQ(steady, 0.5f);
  renderer.Update({});
  const auto out = Render(300);
  float previous = steady;
  // The level may never rise, and may drop by no more than an even fade over kRampFrames would,
  // with 1 percent spare for rounding.
  for (std::size_t k = 0; k < 300; ++k) {
    ASSERT_LE(out[2 * k], previous) << "frame " << k;
    ASSERT_LE(previous - out[2 * k], steady / AudioRenderer::kRampFrames * 1.01f) << "frame " << k;
    previous = out[2 * k];
  }
  EXPECT_EQ(previous, 0.0f);
  EXPECT_EQ(renderer.SoundingVoices(), 0u);
}

TEST_F(AudioRendererTest, VoicesRunOnTheirOwnClockAndFollowTheModelOnlyAfterASeek) {
  const PcmSamples pcm = Ramp(3000);
  MixSound sound = Sound(pcm);
  sound.time = 1.0;  // first handed in well into the clip (a resumed source): starts there
  renderer.Update({&sound, 1});
  auto out = Render(400);
  EXPECT_FLOAT_EQ(out[2 * 300], Heard(10.0 * 1300, 0.5f));

  // The voice has played 1000 + 400 frames; following the model would jump back to frame 1380.
  sound.time = 1.38;  // the model's frame steps are a little off what was heard: no jump
  renderer.Update({&sound, 1});
  out = Render(1);
  EXPECT_FLOAT_EQ(out[0], Heard(10.0 * 1400, 0.5f));

  // About 0.8 s apart is too far for drift. By frame 500 the old voice has faded out, leaving one
  // voice at frame 2700.
  sound.time = 2.2;  // a seek: the voice crosses over to the model's place
  renderer.Update({&sound, 1});
  out = Render(600);
  EXPECT_FLOAT_EQ(out[2 * 500], Heard(10.0 * (2200 + 500), 0.5f));
  EXPECT_EQ(renderer.SoundingVoices(), 1u);
}

TEST_F(AudioRendererTest, SoundsAddUpAndTheSumIsKeptWithinFullScale) {
  const PcmSamples loud{1, kRate, std::vector<std::int16_t>(2000, 30000)};
  MixSound a = Sound(loud, 1.0f), b = Sound(loud, 0.5f);
  b.source = 2;
  const MixSound both[] = {a, b};
  renderer.Update(both);
  auto out = Render(300);
  EXPECT_FLOAT_EQ(out[2 * 299], 1.0f);  // 1.37 of full scale, clipped
  // Same sources and play counts, so the running voices move to the new gains. After 300 + 600
  // frames both are still inside the 2000-frame clip.
  const MixSound quiet[] = {Sound(loud, 0.25f),
                            MixSound{.source = 2, .playCount = 1, .samples = &loud, .gain = 0.25f}};
  renderer.Update(quiet);
  out = Render(600);
  EXPECT_FLOAT_EQ(out[2 * 599], Heard(2 * 30000, 0.25f));
}

}  // namespace
}  // namespace engine
