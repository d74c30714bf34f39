#include "present/SdlAudioOutput.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>

#include "engine/TempRuntime.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavWriter.h"

namespace present {
namespace {

class SdlAudioOutputTest : public chainline_test::RuntimeTest {};

// The dummy driver asks for samples like a sound card but plays nothing.
TEST_F(SdlAudioOutputTest, TheDummyDeviceTakesTheRuntimesSounds) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto opened = SdlAudioOutput::Open();
  ASSERT_TRUE(opened) << opened.message();
  auto& output = rt().services().Provide<engine::AudioOutput>(std::move(*opened));

  const auto file = ResourceFile("Audio/Hum", ".wav");
  chainline_test::WriteWav(file, {.rate = 22050, .samples = std::vector<std::int16_t>(2205, 900)});
  PutResource("Audio/Speaker", R"({"name": "Speaker", "components": [
      {"type": "AudioSource", "clip": "Audio/Hum", "loop": true, "pitch": 1.5}]})");
  ASSERT_NE(rt().objects().Instantiate("Audio/Speaker"), nullptr);
  // The device runs on its own thread in real time: frames go on until it has mixed a buffer.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (output.FramesMixed() < SdlAudioOutput::kDeviceFrames &&
         std::chrono::steady_clock::now() < giveUp) {
    rt().Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GE(output.FramesMixed(), static_cast<std::uint64_t>(SdlAudioOutput::kDeviceFrames));
}

}  // namespace
}  // namespace present
