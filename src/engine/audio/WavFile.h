// RIFF/WAVE files of 16-bit PCM samples (plain or in the extensible format chunk), mono or
// stereo: the one sample format the game ships.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/Result.h"

namespace engine {

// What a WAVE file holds, read from its header; the sample bytes are checked to be all there.
struct WavInfo {
  int channels = 0;
  int frequency = 0;             // frames per second
  std::size_t frames = 0;        // one sample per channel each
  std::uint64_t dataOffset = 0;  // where the samples start in the file
};

// Decoded samples, interleaved by channel, as the file holds them.
struct PcmSamples {
  int channels = 0;
  int frequency = 0;
  std::vector<std::int16_t> data;

  std::size_t Frames() const { return channels > 0 ? data.size() / channels : 0; }
};

// An error naming the file and what is wrong: unreadable, not WAVE, not 16-bit PCM, more than two
// channels, no samples, or fewer sample bytes than the header promises.
Result<WavInfo> ReadWavInfo(const std::filesystem::path& file);
Result<PcmSamples> ReadWavSamples(const std::filesystem::path& file);

}  // namespace engine
