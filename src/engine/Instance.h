// Single instances: one per runtime (tests and benchmarks run several runtimes one after
// another), each reached as T::Instance(). A class says which kind it is by its base:
//
//   class PhysicsWorld : public SingleInstance<PhysicsWorld>        // made on first use: T&
//   class FadeSystem : public Component, public ComponentInstance<FadeSystem>
//                                                                   // claimed by a component: T*
//   class SaveData : public OptionalInstance<SaveData>              // absent until created: T*
//
// Platform services (Service<I> in Services.h) are reached the same way, I::Instance().
#pragma once

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Runtime;

// The single instances of one runtime, by type; the runtime destroys them, last made first.
class InstanceStore {
 public:
  explicit InstanceStore(Runtime& owner) : owner_(owner) {}
  InstanceStore(const InstanceStore&) = delete;
  InstanceStore& operator=(const InstanceStore&) = delete;
  ~InstanceStore() { Clear(); }

  template <class T>
  T* Find() const {
    // Looked up every frame: the type's own record first, which costs a pointer comparison per
    // entry; comparing type names (a string comparison each) only if no record matched.
    for (const auto& e : entries_)
      if (e.info == &typeid(T)) return static_cast<T*>(e.object.get());
    for (const auto& e : entries_)
      if (e.type == std::type_index(typeid(T))) return static_cast<T*>(e.object.get());
    return nullptr;
  }
  template <class T>
  T& Add(std::shared_ptr<T> object) {
    T& ref = *object;
    entries_.push_back({std::type_index(typeid(T)), &typeid(T), std::move(object)});
    return ref;
  }
  template <class T>
  void Remove() {
    std::erase_if(entries_, [](const Entry& e) { return e.type == std::type_index(typeid(T)); });
  }
  void Clear() {
    // One at a time: a destructor may still read an instance made before its own.
    while (!entries_.empty()) entries_.pop_back();
  }
  Runtime& owner() const { return owner_; }

 private:
  struct Entry {
    std::type_index type;
    const std::type_info* info;
    std::shared_ptr<void> object;
  };
  Runtime& owner_;
  std::vector<Entry> entries_;
};

// The instances of this thread's live runtime.
InstanceStore& CurrentInstances();

// A plain object that lives as long as the runtime, made on first use. Its fields take their
// start values, it is stored, and then its creation step runs (T hides OnInstanceCreated; a
// private one needs `friend class engine::SingleInstance<T>;`). Stored first, so whatever the
// step calls that reads Instance() finds this one instead of making a second.
template <class T>
class SingleInstance {
 public:
  static T& Instance() {
    InstanceStore& store = CurrentInstances();
    if (T* found = store.template Find<T>()) return *found;
    T& made = store.Add(std::make_shared<T>());
    made.owner_ = &store.owner();
    made.OnInstanceCreated();
    return made;
  }

  SingleInstance() = default;
  // The runtime is not part of the value: a copy belongs to none until it is stored, and an
  // instance given a copied value stays with its own runtime.
  SingleInstance(const SingleInstance&) {}
  SingleInstance& operator=(const SingleInstance&) { return *this; }
  // Records that compare their fields still can.
  bool operator==(const SingleInstance&) const { return true; }

 protected:
  void OnInstanceCreated() {}
  // The runtime that holds this instance, from its creation step on.
  bool Stored() const { return owner_ != nullptr; }
  Runtime& OwnerRuntime() const {
    if (!owner_)
      throw std::logic_error("a single instance reached its runtime before it was stored");
    return *owner_;
  }

 private:
  Runtime* owner_ = nullptr;
};

// A record that is absent until something creates it, then lives as long as the runtime.
template <class T>
class OptionalInstance {
 public:
  static T* Instance() { return CurrentInstances().template Find<T>(); }
  // Makes the instance, or gives the existing one its start values again: either way the same
  // object is the instance afterwards, so no pointer to it is left dangling.
  static T& CreateInstance() {
    InstanceStore& store = CurrentInstances();
    if (T* found = store.template Find<T>()) {
      *found = T{};
      return *found;
    }
    return store.Add(std::make_shared<T>());
  }
  // Absent again; pointers to the old instance must not be used after this.
  static void DestroyInstance() { CurrentInstances().template Remove<T>(); }

  bool operator==(const OptionalInstance&) const = default;
};

enum class InstanceClaim {
  Claimed,  // this component is the instance now
  Held,     // it already was
  Refused,  // another live one is
};

// A component that is the instance while it lives; T must derive from Component. Instance() is
// nullptr before any claim and once the holder is destroyed (or marked for destruction).
template <class T>
class ComponentInstance {
 public:
  static T* Instance() {
    const Slot* slot = CurrentInstances().template Find<Slot>();
    return slot ? Live(*slot) : nullptr;
  }

 protected:
  // The one operation for "if a live instance exists, the newcomer stands down".
  InstanceClaim ClaimInstance() {
    T& self = static_cast<T&>(*this);
    InstanceStore& store = CurrentInstances();
    Slot* slot = store.template Find<Slot>();
    if (!slot) slot = &store.Add(std::make_shared<Slot>());
    if (T* holder = Live(*slot))
      return holder == &self ? InstanceClaim::Held : InstanceClaim::Refused;
    slot->holder = Ref<T>(&self);
    return InstanceClaim::Claimed;
  }

 private:
  struct Slot {
    Ref<T> holder;
  };
  static T* Live(const Slot& slot) {
    T* holder = slot.holder.Get();
    return holder && !holder->Destroyed() ? holder : nullptr;
  }
};

}  // namespace engine
