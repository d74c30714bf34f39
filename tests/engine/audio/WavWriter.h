// Writes small WAVE files for tests, good and deliberately broken.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace chainline_test {

struct WavLayout {
  std::uint16_t formatTag = 1;  // PCM
  std::uint16_t channels = 1;
  std::uint32_t rate = 8000;
  std::uint16_t bits = 16;
  std::vector<std::int16_t> samples;    // interleaved
  std::int64_t declaredDataBytes = -1;  // the data chunk's size field; -1 for the true size
  bool extraChunk = false;  // an odd-sized chunk before the samples, which readers must skip
  bool withData = true;
  bool extensible = false;  // the format code goes in the extended format chunk
};

inline void WriteWav(const std::filesystem::path& file, const WavLayout& layout) {
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint32_t v) {
    out.put(static_cast<char>(v));
    out.put(static_cast<char>(v >> 8));
  };
  const auto dataBytes = static_cast<std::uint32_t>(layout.samples.size() * 2);
  out << "RIFF";
  u32(36 + dataBytes);
  out << "WAVE"
      << "fmt ";
  u32(layout.extensible ? 40 : 16);
  u16(layout.extensible ? 0xFFFE : layout.formatTag);
  u16(layout.channels);
  u32(layout.rate);
  u32(layout.rate * layout.channels * layout.bits / 8);
  u16(layout.channels * layout.bits / 8);
  u16(layout.bits);
  if (layout.extensible) {
    u16(22);  // extension size
    u16(layout.bits);
    u32(layout.channels == 2 ? 3 : 4);  // speaker positions
    u16(layout.formatTag);              // the sub-format's GUID begins with the format code
    out << std::string(14, '\x01');
  }
  if (layout.extraChunk) {
    out << "note";
    u32(3);
    out << "abc" << '\0';  // padded to an even size
  }
  if (!layout.withData) return;
  out << "data";
  u32(layout.declaredDataBytes < 0 ? dataBytes
                                   : static_cast<std::uint32_t>(layout.declaredDataBytes));
  for (std::int16_t s : layout.samples) u16(static_cast<std::uint16_t>(s));
}

}  // namespace chainline_test
