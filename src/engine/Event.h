// Multicast events. Subscribers are called synchronously in subscription order and removed by
// identity (object + member function), one subscription per Remove (the earliest), so
// "unsubscribe yourself" is exact even when a handler is subscribed twice. Adding or removing
// during a raise is safe: removed subscribers are skipped, added ones wait for the next raise.
//
// No subscription outlives its subscriber:
//   component.Event.Add<&Screen::OnReady>(this);    // components (anything shared-owned) are held
//                                                   // weakly: once destroyed, never called again
//   engine::Connection c = event.Add([&] { ... });  // functions and plain objects get a scoped
//   engine::Connection c = event.Add<&P::On>(&p);   // connection that ends the subscription
//
// The owner raises; subscribers are given a Sink, the connect view, so none can raise it.
#pragma once

#include <algorithm>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "engine/Connection.h"

namespace engine {

namespace detail {
// Objects owned through std::enable_shared_from_this (components, scene objects).
template <class T>
concept SharedOwned = requires(T* t) {
  t->weak_from_this();
};
// Owners that can be marked destroyed before they are freed (Component::Destroyed()).
template <class T>
concept MarkedDestroyed = requires(const T& t) {
  { t.Destroyed() } -> std::convertible_to<bool>;
};
}  // namespace detail

template <class... Args>
class Event {
 public:
  Event() = default;
  // Connections point at the event: it stays where it was made.
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Subscribes obj->*Method; a second identical subscription is allowed, as with any multicast.
  // A shared-owned subscriber (a component) is held weakly and dropped once it is destroyed.
  template <auto Method, class T>
  requires detail::SharedOwned<T>
  void Add(T* obj) { subscribers_.push_back(Watched<Method>(obj)); }
  // Any other object: the subscription lasts while the returned connection does.
  template <auto Method, class T>
  requires(!detail::SharedOwned<T>) Connection Add(T* obj) { return Attach(Make<Method>(obj)); }
  // A subscription that lasts while the returned connection does, for any subscriber; a
  // shared-owned one is still dropped once it is destroyed. For a subscriber that subscribes for
  // a while (a video it waits on), so that ending it needs no hand-written Remove.
  template <auto Method, class T>
  Connection Connect(T* obj) {
    if constexpr (detail::SharedOwned<T>)
      return Attach(Watched<Method>(obj));
    else
      return Attach(Make<Method>(obj));
  }
  template <auto Method, class T>
  void Remove(T* obj) {
    RemoveFirst(
        [&](const Subscriber& s) { return s.object == obj && s.thunk == &Thunk<Method, T>; });
  }
  template <auto Method, class T>
  bool Contains(T* obj) const {
    return std::any_of(subscribers_.begin(), subscribers_.end(), [&](const Subscriber& s) {
      return Live(s) && s.object == obj && s.thunk == &Thunk<Method, T>;
    });
  }

  // Free functions and lambdas, for as long as the returned connection lasts.
  Connection Add(std::function<void(Args...)> fn) {
    Subscriber s;
    s.fn = std::move(fn);
    return Attach(std::move(s));
  }

  void Clear() {
    for (auto& s : subscribers_) s.removed = true;
    if (raising_ == 0) Compact();
  }

  bool HasSubscribers() const {
    return std::any_of(subscribers_.begin(), subscribers_.end(),
                       [](const Subscriber& s) { return Live(s); });
  }

  void Raise(Args... args) {
    ++raising_;
    const std::size_t count = subscribers_.size();
    for (std::size_t i = 0; i < count; ++i) {
      // A deque keeps this reference valid while subscribers are added during the call.
      Subscriber& s = subscribers_[i];
      if (s.removed) continue;
      if (!s.watched) {
        Call(s, args...);
        continue;
      }
      // Held for the call, so a subscriber destroying itself returns into a live object.
      std::shared_ptr<const void> owner = s.owner.lock();
      if (!owner || (s.destroyed && s.destroyed(s.object))) {
        s.removed = true;
        continue;
      }
      Call(s, args...);
    }
    if (--raising_ == 0) Compact();
  }
  void operator()(Args... args) { Raise(args...); }

 private:
  using ThunkFn = void (*)(void*, Args...);
  struct Subscriber {
    void* object = nullptr;  // identity for Remove; null for functions
    ThunkFn thunk = nullptr;
    std::function<void(Args...)> fn;
    std::weak_ptr<const void> owner;  // watched subscribers only
    bool (*destroyed)(const void*) = nullptr;
    std::size_t id = 0;  // connected subscriptions only
    bool watched = false;
    bool removed = false;
  };

  template <auto Method, class T>
  static void Thunk(void* obj, Args... args) {
    (static_cast<T*>(obj)->*Method)(args...);
  }
  template <class T>
  static bool IsMarked(const void* obj) {
    return static_cast<const T*>(obj)->Destroyed();
  }
  template <auto Method, class T>
  static Subscriber Make(T* obj) {
    Subscriber s;
    s.object = obj;
    s.thunk = &Thunk<Method, T>;
    return s;
  }
  template <auto Method, class T>
  static Subscriber Watched(T* obj) {
    Subscriber s = Make<Method>(obj);
    s.owner = obj->weak_from_this();
    assert(!s.owner.expired() && "subscribe components once they are owned by their object");
    if constexpr (detail::MarkedDestroyed<T>) s.destroyed = &IsMarked<T>;
    s.watched = true;
    return s;
  }
  static void Call(const Subscriber& s, Args&... args) {
    if (s.thunk)
      s.thunk(s.object, args...);
    else
      s.fn(args...);
  }

  // Not removed, and its subscriber (if watched) neither freed nor marked destroyed.
  static bool Live(const Subscriber& s) {
    if (s.removed) return false;
    if (!s.watched) return true;
    return !s.owner.expired() && !(s.destroyed && s.destroyed(s.object));
  }

  Connection Attach(Subscriber s) {
    if (!link_)
      link_ = std::make_shared<const detail::EventLink>(
          detail::EventLink{this, &DisconnectId, &HoldsId});
    s.id = next_id_++;
    const std::size_t id = s.id;
    subscribers_.push_back(std::move(s));
    return Connection(link_, id);
  }
  static void DisconnectId(void* event, std::size_t id) {
    static_cast<Event*>(event)->RemoveFirst([&](const Subscriber& s) { return s.id == id; });
  }
  static bool HoldsId(const void* event, std::size_t id) {
    const auto& subscribers = static_cast<const Event*>(event)->subscribers_;
    return std::any_of(subscribers.begin(), subscribers.end(),
                       [&](const Subscriber& s) { return !s.removed && s.id == id; });
  }

  template <class Pred>
  void RemoveFirst(Pred pred) {
    for (auto& s : subscribers_) {
      if (s.removed) continue;
      // A dead subscriber is dropped, never matched: a new object at its address is not it.
      if (!Live(s)) {
        s.removed = true;
        continue;
      }
      if (pred(s)) {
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
  std::shared_ptr<const detail::EventLink> link_;  // made with the first connection
  std::size_t next_id_ = 1;
  int raising_ = 0;
};

// The side of an event its subscribers see (the owner keeps the event and alone raises it):
//   private: Event<int, int> resized_;
//   public:  Sink<int, int> Resized{resized_};      // screen.Resized.Add(...)
template <class... Args>
class Sink {
 public:
  explicit Sink(Event<Args...>& event) : event_(event) {}

  template <auto Method, class T>
  decltype(auto) Add(T* obj) {
    return event_.template Add<Method>(obj);
  }
  Connection Add(std::function<void(Args...)> fn) { return event_.Add(std::move(fn)); }
  template <auto Method, class T>
  Connection Connect(T* obj) {
    return event_.template Connect<Method>(obj);
  }
  template <auto Method, class T>
  bool Contains(T* obj) const {
    return event_.template Contains<Method>(obj);
  }
  bool HasSubscribers() const { return event_.HasSubscribers(); }

 private:
  Event<Args...>& event_;
};

}  // namespace engine
