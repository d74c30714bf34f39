/*
 * Fills clips from WAV headers and converts clip fields to and from JSON. Reading a field goes
 * through the runtime's library, so fields naming the same path share one clip.
 */
#include "engine/audio/AudioClip.h"

#include "engine/Runtime.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/WavFile.h"

namespace engine {

Result<AudioClip> ReadWavHeader(const std::filesystem::path& file) {
  auto info = ReadWavInfo(file);
  if (!info) return info.error();
  AudioClip clip;
  clip.channels = info->channels;
  clip.frequency = info->frequency;
  // The cast makes this a floating-point division: 66150 frames at 44100 per second give 1.5
  // seconds.
  clip.length = static_cast<double>(info->frames) / info->frequency;
  clip.file = file;
  clip.name = file.stem().string();
  return clip;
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
  // Read back, a name written here is taken as a resource path.
  return v->path.empty() ? Json(v->name) : Json(v->path);
}

}  // namespace engine
