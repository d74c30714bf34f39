// Base of everything that acts on a scene object. Lifecycle: created -> awake (when its object is
// first active) -> enabled (it and all its parents active) -> started (once, before its first
// per-frame hook) -> per-frame / physics-step hooks while enabled -> disabled -> destroyed.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {

class ActionVisitor;
class FieldVisitor;
class GameObject;
class Runtime;
class Time;

class Component : public std::enable_shared_from_this<Component> {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *object_; }
  Runtime& runtime() const;
  const Time& time() const;

  // The component's own switch; it runs only while this and its object's hierarchy are active.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool IsActiveAndEnabled() const { return receiving_; }
  bool Destroyed() const { return destroy_marked_; }

  // Designer fields, declared once: loading from data, dumping and animation all use this.
  virtual void VisitFields(FieldVisitor&) {}
  // Operations that buttons and animation events may call by name.
  virtual void VisitActions(ActionVisitor&) {}

  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();
  // Calls fn once after `seconds` of game time, unless this component stops its routines first.
  RoutineHandle Invoke(std::function<void()> fn, double seconds);

 protected:
  Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Runtime;
  friend class ContentLoader;

  GameObject* object_ = nullptr;  // the owner; it outlives its components
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool receiving_ = false;  // enabled and in an active hierarchy
  bool destroy_marked_ = false;
  bool has_routines_ = false;  // spares the scheduler a search when none were started
  std::size_t slot_ = 0;    // place in the runtime's list of enabled components
};

}  // namespace engine
