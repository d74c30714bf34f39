/*
 * Tests the model side of audio: AudioLibrary loads clips and mixers, AudioSource components keep
 * play state and position, and the runtime hands the playing ones to its AudioOutput each frame.
 * No samples are rendered; positions move only as frames run, a quarter of a second at a time.
 * Sources are built in code around a clip that is just a length, or instantiated from JSON
 * resources. Recording outputs then show what a real one would be given.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/TempRuntime.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 0.25;  // exact in binary, so positions compare exactly

class AudioTest : public chainline_test::RuntimeTest {
 protected:
  // Fixes the length of a frame, so RunFrames(2) moves a playing source on by 0.5 s at pitch 1.
  void SetUp() override { MakeRuntime(kFrame); }
  AudioLibrary& library() { return AudioLibrary::Instance(); }
  // The clip has a length but no file or samples, which is all that position keeping needs. Each
  // call makes another object, so two sources never share one.
  AudioSource& SourceWith(double clipLength) {
    auto clip = std::make_shared<AudioClip>();
    clip->length = clipLength;
    auto& source = rt().objects().CreateObject("Speaker").AddComponent<AudioSource>();
    source.SetClip(clip);
    return source;
  }
};

// Writes silence as 16-bit PCM. The clip lasts dataBytes / (sampleRate * channels * 2) seconds.
void WriteWav(const fs::path& file, std::uint32_t sampleRate, std::uint16_t channels,
              std::uint32_t dataBytes) {
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  // Counts everything after this field: "WAVE", the format chunk with its 8-byte header, the extra
  // chunk with its own, and the data chunk. With 8000 data bytes that is 8048. A chunk added or
  // resized below must be added here too.
  u32(4 + 8 + 16 + 8 + 4 + 8 + dataBytes);
  out << "WAVE";
  out << "fmt ";
  u32(16);
  u16(1);  // PCM
  u16(channels);
  u32(sampleRate);
  u32(sampleRate * channels * 2);
  u16(static_cast<std::uint16_t>(channels * 2));
  u16(16);
  out << "LIST";  // an extra chunk the reader must skip
  u32(4);
  out << "INFO";
  out << "data";
  u32(dataBytes);
  out << std::string(dataBytes, '\0');
}

TEST_F(AudioTest, ClipsLoadFromRecordsOrWaveHeadersOncePerPath) {
  PutResource("Audio/Jingle", R"({"type": "AudioClip", "length": 2.5})");
  // 8000 data bytes at 4 bytes a frame are 2000 frames, or 0.25 s at 8000 Hz.
  WriteWav(ResourceFile("Audio/Beep", ".wav"), 8000, 2, 8000 * 2 * 2 / 4);

  auto jingle = library().LoadClip("Audio/Jingle");
  ASSERT_TRUE(jingle) << jingle.message();
  EXPECT_EQ((*jingle)->name, "Jingle");
  EXPECT_DOUBLE_EQ((*jingle)->length, 2.5);
  // Compares pointers: a second load of a path returns the same clip object.
  EXPECT_EQ(*library().LoadClip("Audio/Jingle"), *jingle);

  auto beep = library().LoadClip("Audio/Beep");
  ASSERT_TRUE(beep) << beep.message();
  EXPECT_DOUBLE_EQ((*beep)->length, 0.25);
  EXPECT_EQ((*beep)->channels, 2);
  EXPECT_EQ((*beep)->frequency, 8000);

  auto missing = library().LoadClip("Audio/Missing");
  ASSERT_FALSE(missing);
  // `missing` tells an absent resource from one that is there but malformed, as the next case is.
  EXPECT_TRUE(missing.error().missing);
  EXPECT_NE(missing.message().find("Audio/Missing"), std::string::npos);
  const fs::path bad = PutResource("Audio/Bad", R"({"type": "AudioClip", "length": "long"})");
  auto malformed = library().LoadClip("Audio/Bad");
  ASSERT_FALSE(malformed);
  EXPECT_FALSE(malformed.error().missing);
  // The message has to lead to the fault: the file, then the field.
  EXPECT_NE(malformed.message().find(bad.string() + ": length"), std::string::npos)
      << malformed.message();
}

TEST_F(AudioTest, PositionAdvancesInRealTimeAndStopsAtTheEnd) {
  AudioSource& source = SourceWith(1.0);
  source.Play();
  rt().RunFrames(2);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_DOUBLE_EQ(source.Time(), 0.5);

  source.Pause();
  rt().RunFrames(3);
  // A paused source counts as not playing, yet keeps its position to resume from.
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(source.IsPaused());
  EXPECT_DOUBLE_EQ(source.Time(), 0.5);

  source.UnPause();
  rt().time().SetTimeScale(0);  // a paused game does not pause sound
  rt().Frame();
  EXPECT_DOUBLE_EQ(source.Time(), 0.75);
  // 0.75 + 0.25 reaches the clip's length of 1.0, so the source stops by itself and goes back to
  // 0.
  rt().Frame();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_DOUBLE_EQ(source.Time(), 0);

  source.Play();
  rt().Frame();
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_DOUBLE_EQ(source.Time(), 0);
  rt().Frame();
  EXPECT_DOUBLE_EQ(source.Time(), 0);
}

TEST_F(AudioTest, LoopingWrapsAndPlayRestartsFromTheStart) {
  AudioSource& source = SourceWith(1.0);
  source.loop = true;
  source.Play();
  // Five frames are 1.25 s, which wraps to 0.25 in a one-second clip.
  rt().RunFrames(5);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_DOUBLE_EQ(source.Time(), 0.25);

  const auto plays = source.PlayCount();
  // Play on a source that is already playing starts it over. The raised count is how an output can
  // tell this from the same play going on.
  source.Play();
  EXPECT_DOUBLE_EQ(source.Time(), 0);
  EXPECT_EQ(source.PlayCount(), plays + 1);

  source.SetClip(nullptr);  // a new clip stops the old one
  EXPECT_FALSE(source.IsPlaying());
  // Without a clip, Play has no effect.
  source.Play();
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, PitchIsThePlaybackSpeedWithinItsRange) {
  AudioSource& source = SourceWith(10.0);
  source.SetPitch(2);
  source.Play();
  rt().RunFrames(3);
  // Three frames at double speed: 3 * 2 * 0.25 = 1.5 s.
  EXPECT_DOUBLE_EQ(source.Time(), 3 * 2 * kFrame);
  // Values outside the range are moved to its nearer end, so zero and negatives both give the
  // minimum. NaN has no nearer end and becomes 1.
  const std::pair<float, float> cases[] = {{0.5f, 0.5f},
                                           {0, AudioSource::kMinPitch},
                                           {-2, AudioSource::kMinPitch},
                                           {100, AudioSource::kMaxPitch},
                                           {std::numeric_limits<float>::quiet_NaN(), 1}};
  for (const auto& [given, kept] : cases) {
    source.SetPitch(given);
    EXPECT_EQ(source.Pitch(), kept) << given;
  }
}

TEST_F(AudioTest, MixerIsSharedAndRejectsUnknownParameters) {
  PutResource("Audio/Mixer",
              R"({"type": "AudioMixer", "parameters": {"MusicVolume": 0, "SFXVolume": -5},
                         "groups": ["Master", "Music", "SFX"]})");
  auto loaded = library().LoadMixer("Audio/Mixer");
  ASSERT_TRUE(loaded) << loaded.message();
  std::shared_ptr<AudioMixer> mixer = *loaded;
  EXPECT_EQ(*library().LoadMixer("Audio/Mixer"), mixer);

  // A failed GetFloat must leave its argument alone; 42 is in neither parameter, so a stray write
  // would show.
  float value = 42;
  EXPECT_FALSE(mixer->SetFloat("Volume", 1));
  EXPECT_FALSE(mixer->GetFloat("Volume", value));
  EXPECT_EQ(value, 42);
  EXPECT_TRUE(mixer->GetFloat("SFXVolume", value));
  EXPECT_EQ(value, -5);
  EXPECT_TRUE(mixer->SetFloat("MusicVolume", 1));
  // Loading the path again gives the same mixer, including the value just set on it.
  EXPECT_TRUE((*library().LoadMixer("Audio/Mixer"))->GetFloat("MusicVolume", value));
  EXPECT_EQ(value, 1);
  // Clearing does not remove the parameter: it goes back to the value from the data, 0.
  EXPECT_TRUE(mixer->ClearFloat("MusicVolume"));
  EXPECT_TRUE(mixer->GetFloat("MusicVolume", value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(mixer->HasGroup("SFX"));
  EXPECT_FALSE(mixer->HasGroup("Voice"));

  const fs::path bad =
      PutResource("Audio/BadMixer", R"({"type": "AudioMixer", "parameters": {"A": "x"}})");
  auto malformed = library().LoadMixer("Audio/BadMixer");
  ASSERT_FALSE(malformed);
  // The place of the fault is given as a path within the record, here down to the single
  // parameter.
  EXPECT_EQ(malformed.message(), bad.string() + ": parameters.A: expected a number");
}

TEST_F(AudioTest, SourcesFromDataShareTheMixerAndPlayOnAwake) {
  PutResource("Audio/Menu", R"({"type": "AudioClip", "length": 4})");
  PutResource("Audio/Mixer", R"({"type": "AudioMixer", "parameters": {"MusicVolume": 0},
                         "groups": ["Master", "Music"]})");
  // The first source leaves out playOnAwake and is expected to play, so true is the default. Its
  // volume of 1.5 is brought down to 1.
  PutResource("Audio/Player", R"({"name": "Player", "components": [
      {"type": "AudioSource", "clip": "Audio/Menu", "volume": 1.5, "loop": true,
       "mixer": "Audio/Mixer", "outputGroup": "Music"},
      {"type": "AudioSource", "playOnAwake": false, "mixer": "Audio/Mixer"}]})");
  GameObject* player = rt().objects().Instantiate("Audio/Player");
  ASSERT_NE(player, nullptr);
  auto sources = player->GetComponents<AudioSource>();
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_TRUE(sources[0]->IsPlaying());
  EXPECT_FALSE(sources[1]->IsPlaying());
  EXPECT_FLOAT_EQ(sources[0]->Volume(), 1);
  EXPECT_EQ(sources[0]->mixer, sources[1]->mixer);
  EXPECT_EQ(sources[0]->Clip(), *library().LoadClip("Audio/Menu"));

  player->SetActive(false);  // disabling silences it
  EXPECT_FALSE(sources[0]->IsPlaying());

  struct Case {
    const char* fields;
    const char* problem;
  };
  // Each case spoils one reference: a group the mixer lacks, then a clip and a mixer that do not
  // exist. One bad field makes the whole Instantiate fail with null, and the error names file,
  // object and field.
  const Case cases[] = {
      {R"("mixer": "Audio/Mixer", "outputGroup": "Voice")", "AudioSource.outputGroup: mixer"},
      {R"("clip": "Audio/None")", "AudioSource.clip: no sound \"Audio/None\""},
      {R"("mixer": "Audio/None")", "AudioSource.mixer: no mixer \"Audio/None\""},
  };
  int serial = 0;  // parsed files are cached by path: each case gets its own
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    const std::string path = "Audio/Broken" + std::to_string(++serial);
    // The case's fields are spliced into the component's JSON between two raw strings.
    const fs::path file = PutResource(path, std::string(R"({"name": "Broken", "components": [
        {"type": "AudioSource", )") + c.fields + "}]}");
    LogCapture log;
    EXPECT_EQ(rt().objects().Instantiate(path), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string() + ": Broken: "));
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.problem));
  }
}

// Keeps a copy of what it is handed each frame.
class RecordingOutput final : public AudioOutput {
 public:
  // `group` is a string of its own, so a record does not depend on the sound's data after Present
  // returns. `clip` is only a pointer, kept for comparing.
  struct Heard {
    std::uint64_t source;
    const AudioClip* clip;
    double time;
    float volume;
    bool mute;
    std::uint64_t playCount;
    std::string group;
  };
  void Present(std::span<const PlayingSound> sounds) override {
    // Adds an entry even when no sound is playing, so frames[n] is the n-th Present counted from 0
    // and an idle frame shows as an empty list.
    frames.emplace_back();
    for (const auto& s : sounds)
      frames.back().push_back(
          {s.source, s.clip, s.time, s.volume, s.mute, s.playCount, std::string(s.outputGroup)});
  }
  std::vector<std::vector<Heard>> frames;
};

TEST_F(AudioTest, TheAudioOutputIsHandedThePlayingSourcesEachFrame) {
  auto& output = rt().services().Provide<AudioOutput>(std::make_unique<RecordingOutput>());
  AudioSource& music = SourceWith(1.0);
  AudioSource& click = SourceWith(10);
  music.SetVolume(0.5f);
  music.outputGroup = "Music";
  click.mute = true;
  music.Play();
  click.Play();
  rt().RunFrames(2);
  ASSERT_EQ(output.frames.size(), 2u);
  // The checks below rely on the order within a frame: music at 0, click at 1.
  ASSERT_EQ(output.frames[0].size(), 2u);
  const auto& first = output.frames[0][0];
  EXPECT_EQ(first.clip, music.Clip().get());
  // The first frame already reports 0.25: positions move on before the output is called.
  EXPECT_DOUBLE_EQ(first.time, kFrame);
  EXPECT_FLOAT_EQ(first.volume, 0.5f);
  EXPECT_EQ(first.group, "Music");
  EXPECT_FALSE(first.mute);
  EXPECT_TRUE(output.frames[0][1].mute);  // muted sources still run, for the output to skip
  EXPECT_NE(first.source, output.frames[0][1].source);
  // The source number stays the same from frame to frame and differs between sources, which lets
  // an output follow one sound.
  EXPECT_EQ(output.frames[1][0].source, first.source);
  EXPECT_DOUBLE_EQ(output.frames[1][0].time, 2 * kFrame);

  music.Play();  // a restart shows in the play count
  rt().Frame();
  EXPECT_EQ(output.frames[2][0].playCount, first.playCount + 1);
  // Play went back to 0 and the frame then added 0.25; without the restart this would be 0.75.
  EXPECT_DOUBLE_EQ(output.frames[2][0].time, kFrame);
  // From 0.25 these frames reach 0.5, 0.75 and 1.0. At 1.0 the music ends, so the last of them,
  // frames[5], holds the click alone.
  rt().RunFrames(3);  // the one-second clip ended
  ASSERT_EQ(output.frames[5].size(), 1u);
  EXPECT_EQ(output.frames[5][0].source, output.frames[0][1].source);
  click.gameObject().SetActive(false);
  rt().Frame();
  EXPECT_TRUE(output.frames[6].empty());
}

TEST_F(AudioTest, HeadlessTheDefaultOutputHearsNothingButIsHandedEachFrame) {
  SourceWith(1).Play();
  rt().RunFrames(3);
  // No output was provided, so this is the runtime's own default; the cast gives null if it is of
  // another type.
  auto* silent = dynamic_cast<SilentAudioOutput*>(&rt().services().Get<AudioOutput>());
  ASSERT_NE(silent, nullptr);
  EXPECT_EQ(silent->Frames(), 3);
  // After three frames the source is at 0.75 of its one second, so it is still handed over.
  EXPECT_EQ(silent->LastSoundCount(), 1u);
}

}  // namespace
}  // namespace engine
