/*
 * Builds mixers from JSON and looks up their parameters and groups by linear search, in the order
 * they were added. Setting, reading and clearing a parameter all go through Find, while GroupGain
 * matches names itself. Mixer fields are read through the library, so a value set on a mixer is
 * seen by everything that shares it.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/Runtime.h"
#include "engine/audio/AudioLibrary.h"

namespace engine {

// Stops at the first fault and drops the half-built mixer. Both "parameters" and "groups" may be
// left out.
Result<std::shared_ptr<AudioMixer>> AudioMixer::FromJson(const Json& j, std::string name,
                                                         std::string path) {
  auto fail = [](const std::string& problem) -> Result<std::shared_ptr<AudioMixer>> {
    return Fail(problem);
  };
  // Anything but an object gets end() here, so the next test rejects it together with a missing or
  // different type.
  auto type = j.is_object() ? j.find("type") : j.end();
  if (type == j.end() || *type != kRecordType) return fail("not an AudioMixer record");
  auto mixer = std::make_shared<AudioMixer>(std::move(name), std::move(path));
  if (auto it = j.find("parameters"); it != j.end()) {
    if (!it->is_object()) return fail("parameters: expected {\"name\": default, ...}");
    for (const auto& [key, value] : it->items()) {
      // NAN stands for "not a number at all", which lets one isfinite test reject wrong types and
      // non-finite values alike.
      const double number = value.is_number() ? value.get<double>() : NAN;
      if (!std::isfinite(number)) return fail("parameters." + key + ": expected a number");
      // A finite double can still be too large for the cast below: 1e39 passes the test above but
      // exceeds the float maximum of about 3.4e38.
      if (std::fabs(number) > std::numeric_limits<float>::max())
        return fail("parameters." + key + ": number out of range");
      mixer->AddParameter(key, static_cast<float>(number));
    }
  }
  if (auto it = j.find("groups"); it != j.end()) {
    if (!it->is_array()) return fail("groups: expected a list of names");
    for (std::size_t i = 0; i < it->size(); ++i) {
      const Json& group = (*it)[i];
      if (!group.is_string()) return fail("groups[" + std::to_string(i) + "]: expected a name");
      mixer->AddGroup(group.get<std::string>());
    }
  }
  return mixer;
}

// The pointer leads into the vector, so it must not be kept across an AddParameter call, which may
// move the elements.
const AudioMixer::Parameter* AudioMixer::Find(std::string_view name) const {
  auto it = std::find_if(parameters_.begin(), parameters_.end(),
                         [&](const Parameter& p) { return p.name == name; });
  return it == parameters_.end() ? nullptr : &*it;
}
AudioMixer::Parameter* AudioMixer::Find(std::string_view name) {
  // Dropping const is allowed because this overload is only chosen for a mixer that is not const.
  return const_cast<Parameter*>(std::as_const(*this).Find(name));
}

void AudioMixer::AddParameter(std::string name, float defaultValue) {
  // Updating in place keeps names unique, so a lookup has one possible answer.
  if (Parameter* p = Find(name)) {
    p->defaultValue = p->value = defaultValue;
    return;
  }
  parameters_.push_back({std::move(name), defaultValue, defaultValue});
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
  Parameter* p = Find(name);
  if (!p) return false;
  p->value = value;
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
  const Parameter* p = Find(name);
  if (!p) return false;
  value = p->value;
  return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
  Parameter* p = Find(name);
  if (!p) return false;
  p->value = p->defaultValue;
  return true;
}

std::vector<std::string> AudioMixer::ParameterNames() const {
  std::vector<std::string> names;
  for (const auto& p : parameters_) names.push_back(p.name);
  return names;
}

float AudioMixer::VolumeGain(float value) {
  // Tested first because NaN compares false with both bounds and would pass through the clamp.
  if (std::isnan(value)) return 1;
  const float level = std::clamp(value, 0.0f, 1.0f);
  return level * level;
}

float AudioMixer::GroupGain(std::string_view group) const {
  constexpr std::string_view kSuffix = "Volume";
  // Without this, an empty group would match a parameter called just "Volume".
  if (group.empty()) return 1;
  // Matched in place: this runs for every playing source each frame and must not allocate.
  auto it = std::find_if(parameters_.begin(), parameters_.end(), [&](const Parameter& p) {
    const std::string_view name = p.name;
    // The length test makes prefix and suffix meet exactly. For "Music" it wants 5 + 6 = 11
    // characters, so "MusicVolume" matches and "MusicLowVolume" does not, although it starts and
    // ends the same way.
    return name.size() == group.size() + kSuffix.size() && name.starts_with(group) &&
           name.ends_with(kSuffix);
  });
  return it == parameters_.end() ? 1.0f : VolumeGain(it->value);
}

void AudioMixer::AddGroup(std::string name) {
  if (!HasGroup(name)) groups_.push_back(std::move(name));
}

bool AudioMixer::HasGroup(std::string_view name) const {
  return std::find(groups_.begin(), groups_.end(), name) != groups_.end();
}

void ReadValue(const Json& j, std::shared_ptr<AudioMixer>& v, FieldVisitor& ctx) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  if (!j.is_string()) ctx.Fail("expected a mixer's resource path");
  if (!Runtime::HasCurrent()) ctx.Fail("mixers can only be loaded while a runtime runs");
  auto mixer = AudioLibrary::Instance().LoadMixer(j.get<std::string>());
  if (!mixer) ctx.Fail(mixer.message());
  v = std::move(*mixer);
}

Json WriteValue(const std::shared_ptr<AudioMixer>& v) {
  return v ? Json(v->Path()) : Json();
}

}  // namespace engine
