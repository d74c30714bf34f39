#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Runtime.h"
#include "engine/audio/AudioLibrary.h"

namespace engine {

std::shared_ptr<AudioMixer> AudioMixer::FromJson(const Json& j, std::string name, std::string path,
                                                 std::string* error) {
  auto fail = [&](const std::string& problem) -> std::shared_ptr<AudioMixer> {
    if (error) *error = problem;
    return nullptr;
  };
  if (!j.is_object() || j.value("type", "") != kRecordType) return fail("not an AudioMixer record");
  auto mixer = std::make_shared<AudioMixer>(std::move(name), std::move(path));
  if (auto it = j.find("parameters"); it != j.end()) {
    if (!it->is_object()) return fail("parameters: expected {\"name\": default, ...}");
    for (const auto& [key, value] : it->items()) {
      if (!value.is_number() || !std::isfinite(value.get<double>()))
        return fail("parameters." + key + ": expected a number");
      mixer->AddParameter(key, value.get<float>());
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

const AudioMixer::Parameter* AudioMixer::Find(std::string_view name) const {
  auto it = std::find_if(parameters_.begin(), parameters_.end(),
                         [&](const Parameter& p) { return p.name == name; });
  return it == parameters_.end() ? nullptr : &*it;
}
AudioMixer::Parameter* AudioMixer::Find(std::string_view name) {
  return const_cast<Parameter*>(std::as_const(*this).Find(name));
}

void AudioMixer::AddParameter(std::string name, float defaultValue) {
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
  std::string error;
  auto mixer = AudioLibrary::Instance().LoadMixer(j.get<std::string>(), &error);
  if (!mixer) ctx.Fail(error);
  v = std::move(mixer);
}

Json WriteValue(const std::shared_ptr<AudioMixer>& v) {
  return v ? Json(v->Path()) : Json();
}

}  // namespace engine
