// The sounds and mixers of one runtime, each loaded once per resource path and then shared.
// Reach it with AudioLibrary::Instance().
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Instance.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

class AudioLibrary : public SingleInstance<AudioLibrary> {
 public:
  // An error naming the file and the field when absent or malformed; failures are not cached, so
  // a fixed file loads on the next try.
  Result<std::shared_ptr<AudioClip>> LoadClip(std::string_view resourcePath);
  Result<std::shared_ptr<AudioMixer>> LoadMixer(std::string_view resourcePath);

 private:
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
  std::map<std::string, std::shared_ptr<AudioMixer>, std::less<>> mixers_;
};

}  // namespace engine
