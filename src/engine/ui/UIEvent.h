// Events of widgets: listeners added in code, plus calls set up in data that name an action
// (Component::VisitActions) of a component on some object of the same file:
//
//   "onClick": [{"target": "Panel/Menu", "component": "Varn_MainMenu", "action": "PlayGame"}]
#pragma once

#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Fields.h"
#include "engine/Ref.h"

namespace engine {

struct PersistentCall {
  Ref<GameObject> target;
  std::string component;  // registered type name
  std::string action;
  // Calls the action; false, with a warning, when the target, its component or the action is gone.
  bool Invoke() const;
};

template <class... Args>
class UIEvent : public Event<Args...> {
 public:
  // Data calls first (they belong to the set-up), then code listeners in subscription order.
  void Invoke(Args... args) {
    if (!calls_.empty()) {
      const auto calls = calls_;  // a call may clear or replace the list
      for (const auto& call : calls) call.Invoke();
    }
    this->Raise(args...);
  }
  void RemoveAllListeners() {
    calls_.clear();
    this->Clear();
  }
  void AddPersistentCall(PersistentCall call) { calls_.push_back(std::move(call)); }
  const std::vector<PersistentCall>& PersistentCalls() const { return calls_; }
  std::vector<PersistentCall>& MutablePersistentCalls() { return calls_; }

 private:
  std::vector<PersistentCall> calls_;
};

// Reads the list of calls; targets are bound once the whole file is built, and a target without
// the named component or action is a load error.
void ReadPersistentCalls(const Json& j, std::vector<PersistentCall>& calls, FieldVisitor& ctx);
Json WritePersistentCalls(const std::vector<PersistentCall>& calls);

template <class... Args>
void ReadValue(const Json& j, UIEvent<Args...>& v, FieldVisitor& ctx) {
  ReadPersistentCalls(j, v.MutablePersistentCalls(), ctx);
}
template <class... Args>
Json WriteValue(const UIEvent<Args...>& v) {
  return WritePersistentCalls(v.PersistentCalls());
}

}  // namespace engine
