/*
 * Turns calls named in data into actions run on live objects, and back into JSON. Reading checks
 * the shape of each entry at once but defers the binding of its target, since the object named may
 * not be built yet; the deferred step looks up component and action, so a wrong name fails the
 * load. Invoking repeats that lookup by name each time instead of keeping a pointer, so a
 * component removed later yields a warning.
 */
#include "engine/ui/UIEvent.h"

#include "engine/Actions.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace engine {

namespace {

Component* FindByTypeName(const GameObject& object, std::string_view typeName) {
  const ComponentRegistry& registry = object.runtime().registry();
  // With several components of the type, the first in the object's order is used.
  for (const auto& c : object.Components())
    if (registry.NameOf(*c) == typeName) return c.get();
  return nullptr;
}

std::function<void()> FindAction(Component& component, std::string_view action) {
  ActionVisitor finder(action);
  component.VisitActions(finder);
  return finder.Found();
}

std::string ReadText(const Json& call, const char* key, FieldVisitor& ctx) {
  auto it = call.find(key);
  if (it == call.end() || !it->is_string()) {
    // The key joins the path so the error points at it; Fail must not return, as the return below
    // reads through the iterator.
    ctx.PushPath(key);
    ctx.Fail("expected a text");
  }
  return it->get<std::string>();
}

}  // namespace

bool PersistentCall::Invoke() const {
  GameObject* object = target.Get();
  Component* component = object ? FindByTypeName(*object, this->component) : nullptr;
  std::function<void()> fn = component ? FindAction(*component, action) : nullptr;
  if (!fn) {
    Log::Warning("UI call " + this->component + "." + action + ": " +
                 (object ? "no such component or action on " + object->Path() : "target is gone"));
    return false;
  }
  fn();
  return true;
}

void ReadPersistentCalls(const Json& j, std::vector<PersistentCall>& calls, FieldVisitor& ctx) {
  if (!j.is_array()) ctx.Fail("expected a list of calls");
  if (!ctx.References()) ctx.Fail("object references are not allowed here");
  // Sized once: the deferred binders below keep references to the elements.
  calls.assign(j.size(), PersistentCall{});
  for (std::size_t i = 0; i < j.size(); ++i) {
    ctx.PushIndex(i);
    if (!j[i].is_object()) ctx.Fail("expected {\"target\", \"component\", \"action\"}");
    std::string target = ReadText(j[i], "target", ctx);
    PersistentCall& call = calls[i];
    call.component = ReadText(j[i], "component", ctx);
    call.action = ReadText(j[i], "action", ctx);
    // Without a current runtime there is no registry to ask, and an unknown name is left for the
    // binder to reject.
    if (Runtime::HasCurrent() && !Runtime::Current().registry().Has(call.component)) {
      ctx.PushPath("component");
      ctx.Fail("unknown component type \"" + call.component + "\"");
    }
    std::string field = ctx.CurrentPath();
    // Runs after the loop has moved on, so the path is captured as a copy, while call refers to
    // the element that receives the target.
    ctx.References()->Defer(std::move(target), field, [&call, field](GameObject* object) {
      Component* component = object ? FindByTypeName(*object, call.component) : nullptr;
      if (!component)
        throw LoadError(field + ": the target has no " + call.component + " component");
      if (!FindAction(*component, call.action))
        throw LoadError(field + ": " + call.component + " has no action \"" + call.action + "\"");
      call.target = Ref<GameObject>(object);
    });
    ctx.PopPath();
  }
}

Json WritePersistentCalls(const std::vector<PersistentCall>& calls) {
  Json out = Json::array();
  for (const auto& call : calls)
    out.push_back({{"target", WriteValue(call.target)},
                   {"component", call.component},
                   {"action", call.action}});
  return out;
}

}  // namespace engine
