// The game's packaged sounds, as tools/gen_sounds.py writes them at build time: each loads as a
// clip, is audible without clipping, ends on silence or loops without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "../GameTest.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/WavFile.h"

namespace TorvelInteractive::Varn::GamePlay {
namespace {

using engine::AudioLibrary;
using engine::PcmSamples;

class PackagedSoundsTest : public chainline_test::GameTest {};

// One channel of a clip.
std::vector<int> Channel(const PcmSamples& pcm, int channel) {
  std::vector<int> out;
  for (std::size_t i = channel; i < pcm.data.size(); i += pcm.channels) out.push_back(pcm.data[i]);
  return out;
}

double Rms(const std::vector<int>& x, double from, double seconds, int rate) {
  const auto begin = static_cast<std::size_t>(from * rate);
  const auto end = std::min(x.size(), begin + static_cast<std::size_t>(seconds * rate));
  double sum = 0;
  for (std::size_t i = begin; i < end; ++i) sum += static_cast<double>(x[i]) * x[i];
  return std::sqrt(sum / static_cast<double>(end - begin));
}

// A loop neither dies away before its end (what rings there goes on at its start) nor jumps where
// its end meets its start: a clip cut off mid-note jumps far beyond almost every step of the
// sound itself.
void ExpectSeamless(const std::vector<int>& x, int rate) {
  const double seconds = static_cast<double>(x.size()) / rate;
  EXPECT_GT(Rms(x, seconds - 0.01, 0.01, rate), 0.1 * Rms(x, 0, seconds, rate));
  std::vector<int> steps;
  for (std::size_t i = 1; i < x.size(); ++i) steps.push_back(std::abs(x[i] - x[i - 1]));
  const auto usual = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000);
  std::nth_element(steps.begin(), usual, steps.end());
  EXPECT_LE(std::abs(x.front() - x.back()), *usual);
}

TEST_F(PackagedSoundsTest, EveryClipLoadsIsAudibleAndEndsOrLoopsCleanly) {
  struct Clip {
    const char* path;
    bool loops;
    double minSeconds, maxSeconds;
  };
  const Clip clips[] = {
      {"Audio/GameSplash", false, 1.5, 3.0}, {"Audio/MenusMusic", true, 8, 40},
      {"Audio/GamePlayMusic", true, 8, 40},  {"Audio/ButtonPress", false, 0.03, 0.3},
      {"Audio/CountDown", false, 3.2, 4.0},  {"Audio/LevelComplete", false, 1, 4},
      {"Audio/LevelFailed", false, 1, 4},    {"Audio/VirtualItemPurchase", false, 0.2, 1.5},
      {"Audio/BikeEngine", true, 0.2, 2},
  };
  for (const Clip& c : clips) {
    SCOPED_TRACE(c.path);
    auto clip = AudioLibrary::Instance().LoadClip(c.path);
    ASSERT_TRUE(clip) << clip.message();
    EXPECT_GE((*clip)->length, c.minSeconds);
    EXPECT_LE((*clip)->length, c.maxSeconds);
    auto pcm = engine::ReadWavSamples((*clip)->file);
    ASSERT_TRUE(pcm) << pcm.message();
    EXPECT_EQ(pcm->frequency, 44100);
    const auto [low, high] = std::minmax_element(pcm->data.begin(), pcm->data.end());
    EXPECT_GT(std::max(-*low, +*high), 32768 / 5);       // clearly audible
    EXPECT_LT(std::max(-*low, +*high), 32768 * 9 / 10);  // headroom for what plays with it
    for (int ch = 0; ch < pcm->channels; ++ch) {
      const std::vector<int> x = Channel(*pcm, ch);
      if (c.loops) {
        ExpectSeamless(x, pcm->frequency);
      } else {
        EXPECT_LT(std::abs(x.front()), 100);
        EXPECT_LT(std::abs(x.back()), 100);
      }
    }
  }
}

TEST_F(PackagedSoundsTest, TheCountdownBeatsOnTheWholeSeconds) {
  auto clip = AudioLibrary::Instance().LoadClip("Audio/CountDown");
  ASSERT_TRUE(clip) << clip.message();
  auto pcm = engine::ReadWavSamples((*clip)->file);
  ASSERT_TRUE(pcm) << pcm.message();
  const std::vector<int> x = Channel(*pcm, 0);
  for (int second = 0; second < 4; ++second) {
    SCOPED_TRACE(second);
    const double beat = Rms(x, second, 0.05, pcm->frequency);
    if (second > 0) {
      EXPECT_GT(beat, 10 * Rms(x, second - 0.3, 0.05, pcm->frequency)) << "before";
    }
    if (second < 3) {
      EXPECT_GT(beat, 10 * Rms(x, second + 0.5, 0.05, pcm->frequency)) << "between";
    }
  }
}

TEST_F(PackagedSoundsTest, TheMixerHasBothGroupVolumesAtFull) {
  auto mixer = AudioLibrary::Instance().LoadMixer("Audio/SoundMixer");
  ASSERT_TRUE(mixer) << mixer.message();
  for (const char* group : {"Music", "SFX"}) {
    SCOPED_TRACE(group);
    EXPECT_TRUE((*mixer)->HasGroup(group));
    float volume = 0;
    EXPECT_TRUE((*mixer)->GetFloat(std::string(group) + "Volume", volume));
    EXPECT_EQ(volume, 1);
    EXPECT_EQ((*mixer)->GroupGain(group), 1);
  }
}

}  // namespace
}  // namespace TorvelInteractive::Varn::GamePlay
