#include "engine/audio/AudioClip.h"

#include <array>
#include <cstdint>
#include <fstream>

#include "engine/Runtime.h"
#include "engine/audio/AudioLibrary.h"

namespace engine {

namespace {

std::uint32_t Le32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}
std::uint16_t Le16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

}  // namespace

Result<AudioClip> ReadWavHeader(const std::filesystem::path& file) {
  auto fail = [&](const std::string& problem) -> Result<AudioClip> {
    return Fail(file.string() + ": " + problem);
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot be read");
  std::array<char, 12> riff{};
  if (!in.read(riff.data(), riff.size()) || std::string_view(riff.data(), 4) != "RIFF" ||
      std::string_view(riff.data() + 8, 4) != "WAVE")
    return fail("not a WAVE file");
  AudioClip clip;
  std::uint32_t byteRate = 0;
  std::array<char, 8> chunk{};
  while (in.read(chunk.data(), chunk.size())) {
    const std::string_view id(chunk.data(), 4);
    const std::uint32_t size = Le32(chunk.data() + 4);
    if (id == "fmt ") {
      std::array<char, 16> fmt{};
      if (size < fmt.size() || !in.read(fmt.data(), fmt.size())) return fail("short format chunk");
      clip.channels = Le16(fmt.data() + 2);
      clip.frequency = static_cast<int>(Le32(fmt.data() + 4));
      byteRate = Le32(fmt.data() + 8);
      in.seekg(size - fmt.size() + (size & 1), std::ios::cur);
    } else if (id == "data") {
      if (byteRate == 0) return fail("no format before the samples");
      clip.length = static_cast<double>(size) / byteRate;
      clip.file = file;
      clip.name = file.stem().string();
      return clip;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);  // chunks are padded to even sizes
    }
  }
  return fail("no samples");
}

void ReadValue(const Json& j, std::shared_ptr<AudioClip>& v, FieldVisitor& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) ctx.Fail("expected a sound's resource path");
  if (!Runtime::HasCurrent()) ctx.Fail("sounds can only be loaded while a runtime runs");
  auto clip = AudioLibrary::Instance().LoadClip(j.get<std::string>());
  if (!clip) ctx.Fail(clip.message());
  v = std::move(*clip);
}

Json WriteValue(const std::shared_ptr<AudioClip>& v) {
  if (!v) return Json();
  return v->path.empty() ? Json(v->name) : Json(v->path);
}

}  // namespace engine
