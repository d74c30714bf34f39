/*
 * Forwards a component's requests to the runtime reached through its owning object, so none of
 * these calls works before object_ is set; routines are started with the component as owner, which
 * lets StopAllRoutines find them.
 */
#include "engine/Component.h"

#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace engine {

Runtime& Component::runtime() const {
  return object_->runtime();
}
const Time& Component::time() const {
  return object_->runtime().time();
}

void Component::SkipHook(ComponentHook hook) {
  skips_[static_cast<std::size_t>(hook)] = true;
  runtime().objects().LeaveHook(hook, *this);
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  // Stored before the refresh, which is handed only the component and not the new value.
  enabled_ = on;
  object_->RefreshComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  has_routines_ = true;
  return runtime().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(const RoutineHandle& handle) {
  runtime().routines().Stop(handle);
}

void Component::StopAllRoutines() {
  if (has_routines_) runtime().routines().StopAll(this);
}

namespace {
// Parameters are taken by value: the coroutine frame must own fn across the wait, since a
// reference would dangle once Invoke returns.
Routine CallAfter(double seconds, std::function<void()> fn) {
  co_await WaitSeconds(seconds);
  fn();
}
}  // namespace

RoutineHandle Component::Invoke(std::function<void()> fn, double seconds) {
  return StartRoutine(CallAfter(seconds, std::move(fn)));
}

}  // namespace engine
