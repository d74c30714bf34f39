// The windowed game's audio output: SDL's default audio device, fed by an engine::AudioStream
// with the sounds the runtime hands over each frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/Result.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioStream.h"

namespace present {

class SdlAudioOutput final : public engine::AudioOutput {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kDeviceFrames = 1024;  // per callback: about 23 ms

  // Starts SDL's audio and opens the default device, stereo at kRate (SDL converts for devices
  // that differ); SDL_AUDIODRIVER=dummy runs without a sound card. An error with SDL's reason
  // when no device opens.
  static engine::Result<std::unique_ptr<SdlAudioOutput>> Open();
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  void Present(std::span<const engine::PlayingSound> sounds) override;
  // Frames the device has taken so far.
  std::uint64_t FramesMixed() const { return mixed_.load(std::memory_order_relaxed); }

 private:
  SdlAudioOutput() = default;
  static void Mix(void* self, std::uint8_t* bytes, int length);

  engine::AudioStream stream_{kRate};
  std::uint32_t device_ = 0;
  bool audio_started_ = false;
  std::atomic<std::uint64_t> mixed_{0};
};

}  // namespace present
