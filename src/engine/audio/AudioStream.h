// The two halves of an audio output around a device. The main thread hands in each frame's
// playing sounds (Present): their samples found, their gains worked out from the source's volume
// and its mixer group (AudioMixer.h says what the group volumes mean). The device's thread takes
// the latest of them and mixes (Fill). The hand-over copies a small fixed array under a lock the
// device side only tries, so the device never waits and neither side allocates once every clip
// has been read. Each clip's WAV file is read the first time it plays and kept while the stream
// lives, which also keeps it alive for the device.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <span>

#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioRenderer.h"
#include "engine/audio/WavFile.h"

namespace engine {

class AudioStream {
 public:
  explicit AudioStream(int outputRate) : renderer_(outputRate) {}

  // Main thread, once per frame. A clip whose file cannot be read is not heard; the warning
  // naming the file is logged once.
  void Present(std::span<const PlayingSound> sounds);
  // Device thread: fills interleaved left/right frames.
  void Fill(std::span<float> stereo);

 private:
  using Sounds = std::array<MixSound, AudioRenderer::kMaxSounds>;

  const PcmSamples* SamplesOf(const AudioClip& clip);

  // Main thread only; null for a file that could not be read.
  std::map<std::filesystem::path, std::unique_ptr<const PcmSamples>> samples_;
  Sounds staged_{};

  std::mutex handOver_;  // guards the three below
  Sounds pending_{};
  std::size_t pendingCount_ = 0;
  std::uint64_t pendingSerial_ = 0;

  // Device thread only.
  Sounds taken_{};
  std::uint64_t takenSerial_ = 0;
  AudioRenderer renderer_;
};

}  // namespace engine
