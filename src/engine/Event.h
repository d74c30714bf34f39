// Multicast events. Subscribers are called synchronously in subscription order and removed by
// identity (object + member function), one subscription per Remove (the earliest), so
// "unsubscribe yourself" is exact even when a handler is subscribed twice. Adding or removing
// during a raise is safe: removed subscribers are skipped, added ones wait for the next raise.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>

namespace engine {

template <class... Args>
class Event {
 public:
  // Subscribe obj->*Method; a second identical subscription is allowed, as with any multicast.
  template <auto Method, class T>
  void Add(T* obj) {
    subscribers_.push_back({obj, &Thunk<Method, T>, {}, next_id_++});
  }
  template <auto Method, class T>
  void Remove(T* obj) {
    RemoveFirst(
        [&](const Subscriber& s) { return s.object == obj && s.thunk == &Thunk<Method, T>; });
  }
  template <auto Method, class T>
  bool Contains(T* obj) const {
    return std::any_of(subscribers_.begin(), subscribers_.end(), [&](const Subscriber& s) {
      return s.alive() && s.object == obj && s.thunk == &Thunk<Method, T>;
    });
  }

  // Free functions and lambdas; the returned id removes them.
  std::size_t Add(std::function<void(Args...)> fn) {
    subscribers_.push_back({nullptr, nullptr, std::move(fn), next_id_});
    return next_id_++;
  }
  void Remove(std::size_t id) {
    RemoveFirst([&](const Subscriber& s) { return s.id == id; });
  }
  void Clear() {
    for (auto& s : subscribers_) s.removed = true;
    if (raising_ == 0) Compact();
  }

  bool HasSubscribers() const {
    return std::any_of(subscribers_.begin(), subscribers_.end(),
                       [](const Subscriber& s) { return s.alive(); });
  }

  void Raise(Args... args) {
    ++raising_;
    const std::size_t count = subscribers_.size();
    for (std::size_t i = 0; i < count; ++i) {
      // A deque keeps this reference valid while subscribers are added during the call.
      const Subscriber& s = subscribers_[i];
      if (!s.alive()) continue;
      if (s.thunk)
        s.thunk(s.object, args...);
      else
        s.fn(args...);
    }
    if (--raising_ == 0) Compact();
  }
  void operator()(Args... args) { Raise(args...); }

 private:
  using ThunkFn = void (*)(void*, Args...);
  struct Subscriber {
    void* object;
    ThunkFn thunk;
    std::function<void(Args...)> fn;
    std::size_t id;
    bool removed = false;
    bool alive() const { return !removed; }
  };

  template <auto Method, class T>
  static void Thunk(void* obj, Args... args) {
    (static_cast<T*>(obj)->*Method)(args...);
  }

  template <class Pred>
  void RemoveFirst(Pred pred) {
    for (auto& s : subscribers_) {
      if (!s.removed && pred(s)) {
        s.removed = true;
        break;
      }
    }
    if (raising_ == 0) Compact();
  }
  void Compact() {
    std::erase_if(subscribers_, [](const Subscriber& s) { return s.removed; });
  }

  std::deque<Subscriber> subscribers_;
  std::size_t next_id_ = 1;
  int raising_ = 0;
};

}  // namespace engine
