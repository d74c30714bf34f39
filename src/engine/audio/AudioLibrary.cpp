/*
 * Turns a resource path into a shared clip or mixer, reading files on the first request and
 * answering later ones from one map per kind. An entry is stored only after its load has
 * succeeded. Clips come from a JSON record or, where there is none, from a sound file's header.
 */
#include "engine/audio/AudioLibrary.h"

#include "engine/Runtime.h"

namespace engine {

namespace {

// "Audio/Hit" gives "Hit"; a path without a slash is returned whole.
std::string LastPart(std::string_view path) {
  auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

Result<std::shared_ptr<AudioClip>> AudioLibrary::LoadClip(std::string_view resourcePath) {
  if (auto it = clips_.find(resourcePath); it != clips_.end()) return it->second;
  Resources& resources = OwnerRuntime().resources();
  auto clip = resources.LoadRecord<AudioClip>(resourcePath);
  if (clip && clip->length < 0)
    return Fail(resources.File(resourcePath, ".json")->string() + ": length: must not be negative");
  // Only an absent record falls back to the sound file. A malformed one keeps its error, so a .wav
  // of the same name cannot hide it.
  if (!clip && clip.error().missing) {
    // No record: the header of a sound file of that name, if there is one.
    auto wav = resources.File(resourcePath, ".wav");
    if (!wav || !std::filesystem::exists(*wav))
      return Missing("no sound \"" + std::string(resourcePath) + "\"");
    clip = ReadWavHeader(*wav);
  }
  if (!clip) return clip.error();
  clip->name = LastPart(resourcePath);
  clip->path = std::string(resourcePath);
  auto shared = std::make_shared<AudioClip>(std::move(*clip));
  clips_.emplace(std::string(resourcePath), shared);
  return shared;
}

Result<std::shared_ptr<AudioMixer>> AudioLibrary::LoadMixer(std::string_view resourcePath) {
  if (auto it = mixers_.find(resourcePath); it != mixers_.end()) return it->second;
  Resources& resources = OwnerRuntime().resources();
  auto json = resources.LoadJson(resourcePath);
  if (!json && json.error().missing)
    return Missing("no mixer \"" + std::string(resourcePath) + "\"");
  if (!json) return json.error();
  auto mixer = AudioMixer::FromJson(**json, LastPart(resourcePath), std::string(resourcePath));
  // The mixer's error names just the field, so the file is put in front here.
  if (!mixer) return Fail(resources.File(resourcePath, ".json")->string() + ": " + mixer.message());
  mixers_.emplace(std::string(resourcePath), *mixer);
  return mixer;
}

}  // namespace engine
