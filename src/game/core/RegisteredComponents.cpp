#include "game/core/RegisteredComponents.h"

#include <functional>
#include <string>

#include "engine/Log.h"

namespace TorvelInteractive::Varn::Generic {

namespace {

bool HasRegistered(const engine::GameObject& object, std::string_view name) {
  const auto& registry = object.runtime().registry();
  for (const auto& c : object.Components())
    if (registry.NameOf(*c) == name) return true;
  return false;
}

}  // namespace

void AddRegistered(engine::GameObject& object, std::string_view name) {
  if (auto component = object.runtime().registry().Create(name)) {
    object.AttachComponent(std::move(component));
    return;
  }
  engine::Log::Error("Cannot add \"" + std::string(name) + "\" to \"" + object.Name() +
                     "\": the game's components are not registered");
}

bool AnyObjectHas(engine::Runtime& runtime, std::string_view name) {
  bool found = false;
  runtime.objects().ForEachObject(
      [&](engine::GameObject& o) { found = found || HasRegistered(o, name); });
  return found;
}

bool AnySurvivingObjectHas(engine::Runtime& runtime, std::string_view name) {
  std::function<bool(const engine::GameObject&)> has = [&](const engine::GameObject& o) {
    if (HasRegistered(o, name)) return true;
    for (const auto& child : o.Children())
      if (has(*child)) return true;
    return false;
  };
  for (const auto& root : runtime.scenes().Loaded().front()->Roots())
    if (has(*root)) return true;
  return false;
}

}  // namespace TorvelInteractive::Varn::Generic
