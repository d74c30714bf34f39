// Named float parameters with defaults, and the output groups sources are routed to.
//
// Group volumes: the parameter "<group>Volume" ("MusicVolume" for the group "Music", "SFXVolume"
// for "SFX") is that group's volume, a loudness setting from 0 (silent) to 1 (as recorded): the
// range of the settings sliders, which pass their values on unchanged, and of the volumes kept in
// the save file. The audio output multiplies the group's samples by the square of the value, so
// that equal slider steps sound like roughly equal steps of loudness (0.5 is about -12 dB, 0.1 is
// -40 dB). Below 0 counts as 0, above 1 as 1, and a value that is not a number as 1. Any other
// parameter is the set-up's own; the model only holds it.
//
// Loaded from Resources/<path>.json
//   {"type": "AudioMixer", "parameters": {"MusicVolume": 0}, "groups": ["Master", "Music"]}
// once per runtime and shared by everything that names it (AudioLibrary).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Fields.h"
#include "engine/Result.h"

namespace engine {

class AudioMixer {
 public:
  static constexpr std::string_view kRecordType = "AudioMixer";

  explicit AudioMixer(std::string name = {}, std::string path = {})
      : name_(std::move(name)), path_(std::move(path)) {}
  // A mixer from its JSON; an error naming the field when malformed.
  static Result<std::shared_ptr<AudioMixer>> FromJson(const Json& j, std::string name,
                                                      std::string path);

  const std::string& Name() const { return name_; }
  const std::string& Path() const { return path_; }

  // Adds a parameter, or gives an existing one a new default and value.
  void AddParameter(std::string name, float defaultValue);
  // False, with nothing changed, for a name the mixer does not have.
  bool SetFloat(std::string_view name, float value);
  bool GetFloat(std::string_view name, float& value) const;
  // Back to the default.
  bool ClearFloat(std::string_view name);
  bool HasParameter(std::string_view name) const { return Find(name) != nullptr; }
  std::vector<std::string> ParameterNames() const;

  // The amplitude factor of a group volume `value`, as described at the top.
  static float VolumeGain(float value);
  // The factor for sources routed to `group`: VolumeGain of its volume parameter; 1 for no group
  // or a group without a volume parameter.
  float GroupGain(std::string_view group) const;

  void AddGroup(std::string name);
  bool HasGroup(std::string_view name) const;
  const std::vector<std::string>& Groups() const { return groups_; }

 private:
  struct Parameter {
    std::string name;
    float defaultValue = 0;
    float value = 0;
  };
  const Parameter* Find(std::string_view name) const;
  Parameter* Find(std::string_view name);

  std::string name_;
  std::string path_;
  std::vector<Parameter> parameters_;
  std::vector<std::string> groups_;
};

// A resource path, loaded once per runtime (AudioLibrary); null clears; a missing mixer is a load
// error.
void ReadValue(const Json& j, std::shared_ptr<AudioMixer>& v, FieldVisitor& ctx);
Json WriteValue(const std::shared_ptr<AudioMixer>& v);

}  // namespace engine
