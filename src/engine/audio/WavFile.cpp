/*
 * Walks the chunks of a WAVE file until it reaches the samples, checking everything it later
 * relies on. ReadInfo does the walk on a stream its caller opened: ReadWavInfo returns the facts
 * as they are, and ReadWavSamples goes on with the same stream to load the data. The format chunk
 * has to come before the data chunk, because the frame count is derived from the channels. Each
 * failure comes back as an error that starts with the file's path.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

namespace {

std::uint32_t Le32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  // The top byte is widened first, since shifting a byte of 128 or more by 24 would not fit a
  // signed int.
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}
std::uint16_t Le16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

constexpr std::uint16_t kPcmTag = 1;
constexpr std::uint16_t kExtensibleTag = 0xFFFE;  // the real format code is in the extension
constexpr std::size_t kPlainFormat = 16;
using FormatChunk = std::array<char, 40>;

Error FileError(const std::filesystem::path& file, const std::string& problem) {
  return Fail(file.string() + ": " + problem);
}

// The format chunk's facts, or what is wrong with them.
Result<WavInfo> ReadFormat(const std::filesystem::path& file, const FormatChunk& fmt,
                           std::uint32_t size) {
  std::uint16_t tag = Le16(fmt.data());
  // The code sits at bytes 24 and 25, so the chunk must hold at least 26 bytes for it to be
  // present.
  if (tag == kExtensibleTag && size >= 26) tag = Le16(fmt.data() + 24);
  const std::uint16_t bits = Le16(fmt.data() + 14);
  if (tag != kPcmTag || bits != 16)
    return FileError(file, "not 16-bit PCM (format " + std::to_string(tag) + ", " +
                               std::to_string(bits) + " bits)");
  WavInfo info;
  info.channels = Le16(fmt.data() + 2);
  // A rate too large for an int turns negative here and is refused by the check below.
  info.frequency = static_cast<int>(Le32(fmt.data() + 4));
  if (info.channels < 1 || info.channels > 2)
    return FileError(file, std::to_string(info.channels) + " channels; mono or stereo only");
  if (info.frequency <= 0) return FileError(file, "no sample rate");
  // Bytes per frame: 2 for mono, 4 for stereo.
  if (Le16(fmt.data() + 12) != info.channels * 2)
    return FileError(file, "block size does not match the channels");
  return info;
}

Result<WavInfo> ReadInfo(const std::filesystem::path& file, std::ifstream& in) {
  if (!in) return FileError(file, "cannot be read");
  in.seekg(0, std::ios::end);
  const auto fileSize = static_cast<std::uint64_t>(in.tellg());
  in.seekg(0);
  std::array<char, 12> riff{};
  if (!in.read(riff.data(), riff.size()) || std::string_view(riff.data(), 4) != "RIFF" ||
      std::string_view(riff.data() + 8, 4) != "WAVE")
    return FileError(file, "not a WAVE file");
  std::optional<WavInfo> info;
  std::array<char, 8> chunk{};
  while (in.read(chunk.data(), chunk.size())) {
    const std::string_view id(chunk.data(), 4);
    const std::uint32_t size = Le32(chunk.data() + 4);
    if (id == "fmt ") {
      FormatChunk fmt{};
      // A longer chunk is read only as far as the buffer goes; the seek below skips the rest.
      const std::uint32_t taken = std::min<std::uint32_t>(size, fmt.size());
      if (size < kPlainFormat || !in.read(fmt.data(), taken))
        return FileError(file, "short format chunk");
      auto read = ReadFormat(file, fmt, size);
      if (!read) return read.error();
      info = *read;
      // With 18 bytes nothing is left to skip; with 41, 40 were read, so the last byte and its
      // padding byte are skipped.
      in.seekg(size - taken + (size & 1), std::ios::cur);
    } else if (id == "data") {
      if (!info) return FileError(file, "no format before the samples");
      info->dataOffset = static_cast<std::uint64_t>(in.tellg());
      const std::uint64_t there = fileSize - info->dataOffset;
      if (there < size)
        return FileError(file, "truncated: " + std::to_string(size) + " sample bytes promised, " +
                                   std::to_string(there) + " there");
      // Rounds down to whole frames: 10 bytes of stereo give 2 frames, and the last 2 bytes are
      // ignored.
      info->frames = size / (2u * info->channels);
      if (info->frames == 0) return FileError(file, "no samples");
      return *info;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);  // chunks are padded to even sizes
    }
  }
  return FileError(file, "no samples");
}

}  // namespace

Result<WavInfo> ReadWavInfo(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return ReadInfo(file, in);
}

Result<PcmSamples> ReadWavSamples(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  auto info = ReadInfo(file, in);
  if (!info) return info.error();
  PcmSamples samples;
  samples.channels = info->channels;
  samples.frequency = info->frequency;
  samples.data.resize(info->frames * info->channels);
  in.seekg(static_cast<std::streamoff>(info->dataOffset));
  if (!in.read(reinterpret_cast<char*>(samples.data.data()),
               static_cast<std::streamsize>(samples.data.size() * 2)))
    return FileError(file, "cannot be read");
  // The file stores the low byte first, so a big-endian machine has to reassemble each sample.
  if constexpr (std::endian::native == std::endian::big)
    for (auto& s : samples.data)
      s = static_cast<std::int16_t>(Le16(reinterpret_cast<const char*>(&s)));
  return samples;
}

}  // namespace engine
