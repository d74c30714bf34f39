/*
 * Writes small sound files and checks what ReadWavSamples, ReadWavInfo and the library's LoadClip
 * make of them. A WavLayout field that is left out keeps a valid default, mono 16-bit PCM at 8000
 * Hz, so each case states only what it varies. Failures come back as results whose message starts
 * with the file's path and goes on to the fault.
 */
#include "engine/audio/WavFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/TempRuntime.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/WavWriter.h"

namespace engine {
namespace {

using chainline_test::WavLayout;
using chainline_test::WriteWav;

class WavFileTest : public chainline_test::RuntimeTest {};

TEST_F(WavFileTest, MonoAndStereoSamplesReadAsWritten) {
  const auto mono = folder() / "mono.wav";
  // Includes both ends of the 16-bit range, where a mistake in sign or byte order shows.
  WriteWav(mono, {.rate = 22050, .samples = {0, 1000, -32768, 32767}});
  auto read = ReadWavSamples(mono);
  ASSERT_TRUE(read) << read.message();
  EXPECT_EQ(read->channels, 1);
  EXPECT_EQ(read->frequency, 22050);
  EXPECT_EQ(read->data, (std::vector<std::int16_t>{0, 1000, -32768, 32767}));

  const auto stereo = folder() / "stereo.wav";
  // The extra chunk has 3 bytes and a pad byte; a reader that skips only 3 would miss the data
  // chunk behind it.
  WriteWav(stereo, {.channels = 2, .samples = {1, -1, 2, -2, 3, -3}, .extraChunk = true});
  read = ReadWavSamples(stereo);
  ASSERT_TRUE(read) << read.message();
  EXPECT_EQ(read->channels, 2);
  EXPECT_EQ(read->Frames(), 3u);
  EXPECT_EQ(read->data, (std::vector<std::int16_t>{1, -1, 2, -2, 3, -3}));
  // Here the format field holds 0xFFFE and the PCM code sits in the extension, where the reader
  // has to look for it.
  WriteWav(stereo, {.channels = 2, .samples = {5, 6}, .extensible = true});
  read = ReadWavSamples(stereo);
  ASSERT_TRUE(read) << read.message();
  EXPECT_EQ(read->data, (std::vector<std::int16_t>{5, 6}));
  auto info = ReadWavInfo(stereo);
  ASSERT_TRUE(info) << info.message();
  // Frames, not samples: two samples in two channels are one frame.
  EXPECT_EQ(info->frames, 1u);
}

TEST_F(WavFileTest, BrokenFilesAreRefusedNamingTheFileAndTheFault) {
  const std::vector<std::int16_t> some(100, 7);
  struct Case {
    const char* name;
    WavLayout layout;
    const char* problem;
  };
  // 100 samples take 200 bytes, so a declared 400 runs past the end of the file. For the extended
  // float the reported format is the 3 from the extension. A data chunk that is absent and one of
  // zero size give the same message.
  const Case cases[] = {
      {"truncated", {.samples = some, .declaredDataBytes = 400}, "truncated: 400 sample bytes"},
      {"float",
       {.formatTag = 3, .bits = 32, .samples = some},
       "not 16-bit PCM (format 3, 32 bits)"},
      {"8-bit", {.bits = 8, .samples = some}, "not 16-bit PCM (format 1, 8 bits)"},
      {"extended float",
       {.formatTag = 3, .bits = 32, .samples = some, .extensible = true},
       "not 16-bit PCM (format 3, 32 bits)"},
      {"surround", {.channels = 6, .samples = some}, "6 channels; mono or stereo only"},
      {"no data chunk", {.samples = some, .withData = false}, "no samples"},
      {"empty data chunk", {}, "no samples"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = folder() / (std::string(c.name) + ".wav");
    WriteWav(file, c.layout);
    auto read = ReadWavSamples(file);
    ASSERT_FALSE(read);
    // rfind from position 0 returns 0 only if the message begins with the path.
    EXPECT_EQ(read.message().rfind(file.string() + ": ", 0), 0u) << read.message();
    EXPECT_NE(read.message().find(c.problem), std::string::npos) << read.message();
  }
  const auto text = folder() / "text.wav";
  ASSERT_TRUE(files::WriteAtomically(text, "not a sound at all"));
  EXPECT_EQ(ReadWavSamples(text).message(), text.string() + ": not a WAVE file");
  EXPECT_EQ(ReadWavSamples(folder() / "none.wav").message(),
            (folder() / "none.wav").string() + ": cannot be read");
}

TEST_F(WavFileTest, AClipFromABrokenFileIsAnErrorItsCallerSees) {
  const auto file = ResourceFile("Audio/Cut", ".wav");
  WriteWav(file, {.samples = std::vector<std::int16_t>(50, 1), .declaredDataBytes = 1000});
  auto clip = AudioLibrary::Instance().LoadClip("Audio/Cut");
  ASSERT_FALSE(clip);
  // The file exists but is damaged, which must not be reported as missing.
  EXPECT_FALSE(clip.error().missing);
  EXPECT_NE(clip.message().find(file.string() + ": truncated"), std::string::npos)
      << clip.message();

  WriteWav(file, {.rate = 4000, .samples = std::vector<std::int16_t>(1000, 1)});  // mended
  // The earlier failure must not be remembered for the path. 1000 frames at 4000 Hz last 0.25 s.
  clip = AudioLibrary::Instance().LoadClip("Audio/Cut");
  ASSERT_TRUE(clip) << clip.message();
  EXPECT_DOUBLE_EQ((*clip)->length, 0.25);
  EXPECT_EQ((*clip)->file, file);
}

}  // namespace
}  // namespace engine
