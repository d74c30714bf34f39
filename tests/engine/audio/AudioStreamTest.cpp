/*
 * Checks the way from playing sources to output samples: Present gives an AudioStream the current
 * sounds, and Fill pulls stereo floats with volume, mute and group volume applied. The clips hold
 * a constant level, so once the fades are over the output divided by that level is the gain. The
 * stream is used alone, and also as the AudioOutput of a runtime, where components and a mixer
 * loaded from data drive it. The last test damages a clip's file after its header was read.
 */
#include "engine/audio/AudioStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/TempRuntime.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavWriter.h"

namespace engine {
namespace {

constexpr int kRate = 8000;  // the test clips' rate too: one clip frame per output frame
constexpr std::size_t kFrames = 2 * AudioRenderer::kRampFrames;  // past every fade-in

using chainline_test::WavLayout;
using chainline_test::WriteWav;

class AudioStreamTest : public chainline_test::RuntimeTest {
 protected:
  // A clip of `frames` stereo frames holding `left` and `right` throughout.
  AudioClip ConstantClip(const std::string& name, std::int16_t left, std::int16_t right) {
    const auto file = ResourceFile("Audio/" + name, ".wav");
    std::vector<std::int16_t> samples;
    for (int i = 0; i < kRate; ++i) samples.insert(samples.end(), {left, right});
    WriteWav(file, {.channels = 2, .rate = kRate, .samples = samples});
    // Only the header is read back here. The clip keeps the path of its file, so the file must
    // stay in place until a stream has read the samples.
    return *ReadWavHeader(file);
  }
  // The last frame after enough frames for every fade to settle.
  static std::pair<float, float> Settled(AudioStream& stream) {
    // Each call moves the stream on by kFrames frames; the last two floats are the left and right
    // of the final frame.
    std::vector<float> out(2 * kFrames);
    stream.Fill(out);
    return {out[out.size() - 2], out.back()};
  }
};

TEST_F(AudioStreamTest, GroupVolumesScaleTheirSourcesAsTheMixerDocumentsThem) {
  const AudioClip clip = ConstantClip("Tone", 16384, 16384);  // half of full scale
  AudioMixer mixer("Mixer");
  // A group finds its volume by name: "Music" uses "MusicVolume", while "Master" has no such
  // parameter here and leaves the level alone.
  mixer.AddParameter("MusicVolume", 1);
  mixer.AddGroup("Music");
  mixer.AddGroup("Master");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float volume;
    float musicVolume;
    bool mute;
    const char* group;
    float factor;
  };
  // The group's volume is limited to 0..1 and squared, the source's own volume is not squared: 0.8
  // * 0.5 * 0.5 = 0.2. Above 1 counts as 1, below 0 as 0, and NaN as 1.
  const Case cases[] = {
      {1, 1, false, "Music", 1},           {0.8f, 0.5f, false, "Music", 0.2f},
      {1, 0, false, "Music", 0},           {1, 0.1f, false, "Music", 0.01f},
      {1, 1.5f, false, "Music", 1},        {1, -3, false, "Music", 0},
      {1, nan, false, "Music", 1},         {0.5f, 0.5f, true, "Music", 0},
      {0.5f, 0.5f, false, "Master", 0.5f},  // a group without a volume parameter
      {0.5f, 0.5f, false, "", 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << ", MusicVolume " << c.musicVolume
                                    << ", group \"" << c.group << "\"");
    ASSERT_TRUE(mixer.SetFloat("MusicVolume", c.musicVolume));
    PlayingSound sound{.source = 1,
                       .clip = &clip,
                       .volume = c.volume,
                       .mute = c.mute,
                       .playCount = 1,
                       .mixer = &mixer,
                       .outputGroup = c.group};
    // A new stream for each case keeps the voice and gain of the previous one out of the result.
    AudioStream stream(kRate);
    stream.Present({&sound, 1});
    const auto [left, right] = Settled(stream);
    EXPECT_FLOAT_EQ(left, 0.5f * c.factor);
    EXPECT_FLOAT_EQ(right, 0.5f * c.factor);
  }
}

// The output a runtime is given, with the device's side left to the test.
class StreamOutput final : public AudioOutput {
 public:
  void Present(std::span<const PlayingSound> sounds) override { stream.Present(sounds); }
  AudioStream stream{kRate};
};

TEST_F(AudioStreamTest, SourcesOfAScenePlayThroughTheirMixerGroups) {
  // With one clip per side, a single output frame shows both groups separately.
  ConstantClip("Music", 8192, 0);  // left only
  ConstantClip("Click", 0, 8192);  // right only
  PutResource("Audio/Mixer", R"({"type": "AudioMixer",
      "parameters": {"MusicVolume": 1, "SFXVolume": 1}, "groups": ["Master", "Music", "SFX"]})");
  PutResource("Audio/Speakers", R"({"name": "Speakers", "components": [
      {"type": "AudioSource", "clip": "Audio/Music", "loop": true, "volume": 0.5,
       "mixer": "Audio/Mixer", "outputGroup": "Music"},
      {"type": "AudioSource", "clip": "Audio/Click", "loop": true, "pitch": 2,
       "mixer": "Audio/Mixer", "outputGroup": "SFX"}]})");
  // The output has to be in place before Frame runs, since that is when the playing sources are
  // presented to it. The returned reference gives the test access to `stream`.
  auto& output = rt().services().Provide<AudioOutput>(std::make_unique<StreamOutput>());
  ASSERT_NE(rt().objects().Instantiate("Audio/Speakers"), nullptr);
  // The same mixer object the two sources hold, so values set on it reach them.
  auto mixer = *AudioLibrary::Instance().LoadMixer("Audio/Mixer");

  rt().Frame();
  auto [left, right] = Settled(output.stream);
  // 8192 / 32768 = 0.25, halved on the left by the source's volume. Pitch 2 changes nothing in a
  // constant clip.
  EXPECT_FLOAT_EQ(left, 0.25f * 0.5f);
  EXPECT_FLOAT_EQ(right, 0.25f);

  mixer->SetFloat("MusicVolume", 0.5f);  // as a settings slider passes it on
  mixer->SetFloat("SFXVolume", 0);
  // New group volumes reach the stream with the next Present, so a frame must run before the
  // levels are read.
  rt().Frame();
  std::tie(left, right) = Settled(output.stream);
  // 0.5 squared gives the last factor, 0.25.
  EXPECT_FLOAT_EQ(left, 0.25f * 0.5f * 0.25f);
  EXPECT_FLOAT_EQ(right, 0);
}

TEST_F(AudioStreamTest, AClipWhoseFileBreaksAfterLoadingIsSilentAndNamedOnce) {
  AudioClip broken = ConstantClip("Broken", 100, 100);
  broken.path = "Audio/Broken";
  // The header was read while the file was whole, so the clip still looks valid. Now the file
  // holds 4 sample bytes but declares 99, which shows only when the samples are read.
  WriteWav(broken.file, {.samples = {1, 2}, .declaredDataBytes = 99});
  const AudioClip fine = ConstantClip("Fine", 16384, 16384);
  PlayingSound sounds[2];
  sounds[0].source = 1;
  sounds[0].clip = &broken;
  sounds[1].source = 2;
  sounds[1].clip = &fine;
  AudioStream stream(kRate);
  LogCapture log;
  stream.Present(sounds);
  // The second Present must not repeat the warning.
  stream.Present(sounds);
  const auto [left, right] = Settled(stream);
  // The other sound plays on undisturbed: the broken clip's old samples would have lifted this to
  // about 0.503.
  EXPECT_FLOAT_EQ(left, 0.5f);
  int warnings = 0;
  for (const auto& [level, line] : log.Lines())
    warnings += level == LogLevel::Warning && line.find("\"Audio/Broken\"") != std::string::npos &&
                line.find(broken.file.string() + ": truncated") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace engine
