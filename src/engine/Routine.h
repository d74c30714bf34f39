// Timed routines: C++20 coroutines resumed by the runtime once per frame until their wait is over.
//
//   Routine Countdown() {
//     co_await WaitRealtime(1.0);   // real seconds, unaffected by the time scale
//     co_await WaitSeconds(0.5);    // game seconds
//     co_await NextFrame();
//     co_await WaitUntil(ready);    // a named std::function<bool()> local
//     co_await OtherRoutine();      // runs the child to its end
//   }
//
// Rules that keep g++ 12 happy: routines take parameters by value, lambda routines capture
// nothing, and non-trivial awaitables are named locals or built through a constructor.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Component;
class Time;

// Shared between a running routine and whoever holds its handle.
struct RoutineStatus {
  bool finished = false;  // ran to its end, or was stopped
};

class Routine {
 public:
  enum class Wait { None, NextFrame, GameTime, RealTime, Condition, Child, Other };

  struct promise_type {
    Wait wait = Wait::None;
    double until = 0;
    std::int64_t frame = 0;
    std::function<bool()> condition;
    std::shared_ptr<const RoutineStatus> other;
    std::coroutine_handle<promise_type> child;
    std::coroutine_handle<promise_type> parent;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    void ClearWait();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  Handle handle() const { return handle_; }
  bool Done() const { return !handle_ || handle_.done(); }

  // Awaiting a child resumes it at once; the parent suspends only if the child is still waiting.
  struct ChildAwaiter {
    Handle child;
    bool await_ready();
    void await_suspend(Handle parent);
    void await_resume() {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{handle_}; }

 private:
  void Destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct NextFrame {
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const {}
};

struct WaitSeconds {
  explicit WaitSeconds(double s) : seconds(s) {}
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const {}
  double seconds;
};

struct WaitRealtime {
  explicit WaitRealtime(double s) : seconds(s) {}
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const {}
  double seconds;
};

struct WaitUntil {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const {}
  std::function<bool()> condition;
};

// Handle of a started routine: tells whether it ended, can be awaited and stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineStatus> s) : status_(std::move(s)) {}
  bool Finished() const { return !status_ || status_->finished; }
  bool Valid() const { return status_ != nullptr; }
  const std::shared_ptr<RoutineStatus>& Status() const { return status_; }

  bool await_ready() const { return Finished(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const {}

 private:
  std::shared_ptr<RoutineStatus> status_;
};

// Runs the routines of one runtime. Started routines run at once to their first wait.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  RoutineHandle Start(Routine routine, Component* owner);
  void Stop(const RoutineHandle& handle);
  void StopAll(const Component* owner);
  // Resumes every routine whose wait is over; routines started meanwhile wait for the next call.
  void Tick();
  std::size_t Count() const;
  void Clear();

 private:
  struct Entry {
    Routine routine;
    const Component* owner;
    std::shared_ptr<RoutineStatus> status;
  };
  bool Ready(const Routine::promise_type& p) const;
  bool ReadyOrStop(const Routine::promise_type& p, RoutineStatus& status) const;
  void Resume(Routine::Handle h);
  void RemoveFinished();

  const Time& time_;
  std::vector<Entry> entries_;
  int ticking_ = 0;
};

}  // namespace engine
