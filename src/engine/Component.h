// Base of everything that acts on a scene object. Lifecycle: created -> awake (when its object is
// first active) -> enabled (it and all its parents active) -> started (once, before its first
// per-frame hook) -> per-frame / physics-step hooks while enabled -> disabled -> destroyed.
#pragma once

#include <array>
#include <cstdint>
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

// The runtime's per-frame calls; each has its own list of the components that take it.
enum class ComponentHook : std::uint8_t { Start, Update, FixedUpdate, LateUpdate };
inline constexpr std::size_t kComponentHooks = 4;

class Component : public std::enable_shared_from_this<Component> {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *object_; }
  // On an object (a sample made from data to check its fields is not).
  bool Attached() const { return object_ != nullptr; }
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
  // The base versions do nothing, so once one runs the component leaves that hook's list: a
  // component that does not override a hook costs nothing per frame.
  virtual void Update() { SkipHook(ComponentHook::Update); }
  virtual void FixedUpdate() { SkipHook(ComponentHook::FixedUpdate); }
  virtual void LateUpdate() { SkipHook(ComponentHook::LateUpdate); }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class ObjectWorld;
  friend class ContentLoader;

  void SkipHook(ComponentHook hook);
  static constexpr std::size_t kNoSlot = SIZE_MAX;

  GameObject* object_ = nullptr;  // the owner; it outlives its components
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool receiving_ = false;  // enabled and in an active hierarchy
  bool destroy_marked_ = false;
  bool has_routines_ = false;  // spares the scheduler a search when none were started
  std::array<bool, kComponentHooks> skips_{};  // hooks found empty
  // Place in each of the object world's hook lists, or kNoSlot.
  std::array<std::size_t, kComponentHooks> slots_{kNoSlot, kNoSlot, kNoSlot, kNoSlot};
};

}  // namespace engine
