// The platform services of one runtime, each behind a small interface: the clock, audio output,
// and the kits' dialogs, share sheet, review prompt, notifications, mediation SDK and analytics
// sink. They are given before start (RuntimeOptions::services) or replaced later by a test; what
// nobody provided is made from the interface's own default on first use. An interface names its
// default (the headless or scripted form) with
//
//   static std::unique_ptr<I> CreateDefault(Runtime& runtime);
//
// and is reached as runtime.services().Get<I>(), or I::Instance() when it derives from
// Service<I>. Nothing asks which implementation runs.
#pragma once

#include <cassert>
#include <concepts>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class Runtime;

class Services {
 public:
  Services() = default;
  Services(Services&&) = default;
  Services& operator=(Services&&) = default;
  ~Services() { Clear(); }

  // The provided implementation, or the interface's default, made now if it is the first use.
  template <class I>
  I& Get() {
    if (I* found = Find<I>()) return *found;
    assert(runtime_ && "defaults are made once the runtime runs");
    std::shared_ptr<I> made = I::CreateDefault(*runtime_);
    I& ref = *made;
    entries_.push_back({std::type_index(typeid(I)), std::move(made)});
    return ref;
  }
  // Replaces whatever served as I (destroying it) with `impl`, which is returned.
  template <class I, class Impl>
  requires std::derived_from<Impl, I> Impl& Provide(std::unique_ptr<Impl> impl) {
    Impl& ref = *impl;
    std::shared_ptr<void> service = std::shared_ptr<I>(std::move(impl));
    for (auto& e : entries_)
      if (e.type == std::type_index(typeid(I))) {
        std::swap(e.service, service);
        return ref;  // the old one goes as `service` leaves
      }
    entries_.push_back({std::type_index(typeid(I)), std::move(service)});
    return ref;
  }
  template <class I>
  bool Has() const {
    return Find<I>() != nullptr;
  }

 private:
  friend class Runtime;
  struct Entry {
    std::type_index type;
    std::shared_ptr<void> service;
  };

  template <class I>
  I* Find() const {
    for (const auto& e : entries_)
      if (e.type == std::type_index(typeid(I))) return static_cast<I*>(e.service.get());
    return nullptr;
  }
  // Last made, first gone: a service may use one made before it.
  void Clear() {
    while (!entries_.empty()) entries_.pop_back();
  }

  Runtime* runtime_ = nullptr;  // set by the runtime that adopts these services
  std::vector<Entry> entries_;
};

// The services of the live runtime.
Services& CurrentServices();

// Gives a service interface I::Instance(): the live runtime's implementation of I.
template <class I>
class Service {
 public:
  static I& Instance() { return CurrentServices().template Get<I>(); }
};

}  // namespace engine
