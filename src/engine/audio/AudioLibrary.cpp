#include "engine/audio/AudioLibrary.h"

#include "engine/Runtime.h"

namespace engine {

namespace {

std::string LastPart(std::string_view path) {
  auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::shared_ptr<AudioClip> AudioLibrary::LoadClip(std::string_view resourcePath,
                                                  std::string* error) {
  if (auto it = clips_.find(resourcePath); it != clips_.end()) return it->second;
  Resources& resources = Runtime::Current().resources();
  std::string problem;
  std::optional<AudioClip> clip;
  auto record = resources.LoadRecord<AudioClip>(resourcePath);
  if (record.record) {
    clip = std::move(record.record);
    if (clip->length < 0)
      problem = resources.File(resourcePath, ".json")->string() + ": length: must not be negative";
  } else if (!record.missing) {
    problem = record.error;
  } else if (auto wav = resources.File(resourcePath, ".wav");
             wav && std::filesystem::exists(*wav)) {
    clip = ReadWavHeader(*wav, &problem);
  } else {
    problem = "no sound \"" + std::string(resourcePath) + "\"";
  }
  if (!clip || !problem.empty()) {
    if (error) *error = problem;
    return nullptr;
  }
  clip->name = LastPart(resourcePath);
  clip->path = std::string(resourcePath);
  auto shared = std::make_shared<AudioClip>(std::move(*clip));
  clips_.emplace(std::string(resourcePath), shared);
  return shared;
}

std::shared_ptr<AudioMixer> AudioLibrary::LoadMixer(std::string_view resourcePath,
                                                    std::string* error) {
  if (auto it = mixers_.find(resourcePath); it != mixers_.end()) return it->second;
  Resources& resources = Runtime::Current().resources();
  auto file = resources.File(resourcePath, ".json");
  if (!file || !std::filesystem::exists(*file)) {
    if (error) *error = "no mixer \"" + std::string(resourcePath) + "\"";
    return nullptr;
  }
  std::string problem;
  auto json = resources.LoadJson(resourcePath, &problem);
  auto mixer = json ? AudioMixer::FromJson(*json, LastPart(resourcePath), std::string(resourcePath),
                                           &problem)
                    : nullptr;
  if (!mixer) {
    if (error) *error = json ? file->string() + ": " + problem : problem;
    return nullptr;
  }
  mixers_.emplace(std::string(resourcePath), mixer);
  return mixer;
}

}  // namespace engine
