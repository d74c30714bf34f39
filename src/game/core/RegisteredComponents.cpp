/*
 * Finds, adds and calls components by the name their type is registered under, so callers need not
 * include those types. Registered answers for one object; SurvivingComponent repeats it down the
 * object trees of the first loaded scene, while AnyObjectHas visits the objects of the whole
 * runtime. Components found stay owned by their objects.
 */
#include "game/core/RegisteredComponents.h"

#include <functional>
#include <string>

#include "engine/Actions.h"
#include "engine/Log.h"

namespace TorvelInteractive::Varn::Generic {

namespace {

engine::Component* Registered(const engine::GameObject& object, std::string_view name) {
  const auto& registry = object.runtime().registry();
  for (const auto& c : object.Components())
    if (registry.NameOf(*c) == name) return c.get();
  return nullptr;
}

bool HasRegistered(const engine::GameObject& object, std::string_view name) {
  return Registered(object, name) != nullptr;
}

// Walks depth first, testing an object before its children, and returns the first match. At least
// one scene must be loaded, as the front entry is the one searched.
engine::Component* SurvivingComponent(engine::Runtime& runtime, std::string_view name) {
  std::function<engine::Component*(const engine::GameObject&)> find =
      [&](const engine::GameObject& o) -> engine::Component* {
    if (auto* c = Registered(o, name)) return c;
    for (const auto& child : o.Children())
      if (auto* c = find(*child)) return c;
    return nullptr;
  };
  for (const auto& root : runtime.scenes().Loaded().front()->Roots())
    if (auto* c = find(*root)) return c;
  return nullptr;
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
  // The walk has no early exit; once found is true the remaining objects skip the lookup.
  runtime.objects().ForEachObject(
      [&](engine::GameObject& o) { found = found || HasRegistered(o, name); });
  return found;
}

bool AnySurvivingObjectHas(engine::Runtime& runtime, std::string_view name) {
  return SurvivingComponent(runtime, name) != nullptr;
}

bool CallSurvivingAction(engine::Runtime& runtime, std::string_view name, std::string_view action) {
  engine::Component* component = SurvivingComponent(runtime, name);
  if (!component) return false;
  // The visitor is made for one action name and picks it out as the component lists its actions;
  // Found() then gives the callable, or tests false for an unknown name.
  engine::ActionVisitor wanted(action);
  component->VisitActions(wanted);
  if (!wanted.Found()) return false;
  wanted.Found()();
  return true;
}

}  // namespace TorvelInteractive::Varn::Generic
