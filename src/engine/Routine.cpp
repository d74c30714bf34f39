#include "engine/Routine.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

namespace {
// The clock of the scheduler resuming a routine on this thread: a wait reads the time of the
// runtime that runs it.
thread_local const Time* t_resuming = nullptr;

const Time& Now() {
  if (!t_resuming) throw std::logic_error("a routine waited outside its scheduler");
  return *t_resuming;
}

class Resuming {
 public:
  explicit Resuming(const Time& time) : before_(std::exchange(t_resuming, &time)) {}
  ~Resuming() { t_resuming = before_; }
  Resuming(const Resuming&) = delete;
  Resuming& operator=(const Resuming&) = delete;

 private:
  const Time* before_;
};

// Only inside a catch block.
void LogCurrentFailure() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("A timed routine failed: ") + e.what());
  } catch (...) {
    Log::Error("A timed routine failed with an unknown exception");
  }
}
}  // namespace

void Routine::promise_type::unhandled_exception() {
  LogCurrentFailure();
}

void Routine::promise_type::ClearWait() {
  wait = Wait::None;
  condition = nullptr;
  other.reset();
}

bool Routine::ChildAwaiter::await_ready() {
  if (!child || child.done()) return true;
  child.resume();
  return child.done();
}

void Routine::ChildAwaiter::await_suspend(Handle parent) {
  parent.promise().wait = Wait::Child;
  parent.promise().child = child;
  child.promise().parent = parent;
}

void NextFrame::await_suspend(Routine::Handle h) const {
  h.promise().wait = Routine::Wait::NextFrame;
  h.promise().frame = Now().FrameCount();
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  h.promise().wait = Routine::Wait::GameTime;
  h.promise().until = Now().GameTime() + seconds;
  h.promise().frame = Now().FrameCount();
}

void WaitRealtime::await_suspend(Routine::Handle h) const {
  h.promise().wait = Routine::Wait::RealTime;
  h.promise().until = Now().RealTime() + seconds;
  h.promise().frame = Now().FrameCount();
}

void WaitUntil::await_suspend(Routine::Handle h) {
  h.promise().wait = Routine::Wait::Condition;
  h.promise().condition = std::move(condition);
}

void RoutineHandle::await_suspend(Routine::Handle h) const {
  h.promise().wait = Routine::Wait::Other;
  h.promise().other = status_;
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
  auto status = std::make_shared<RoutineStatus>();
  Routine::Handle h = routine.handle();
  if (!h) {
    status->finished = true;
    return RoutineHandle(status);
  }
  entries_.push_back({std::move(routine), owner, status});
  // Runs at once up to its first wait, as a started routine should. Nothing is removed while any
  // routine body is on the stack: it may be the one that stopped itself.
  ++ticking_;
  Resume(h);
  --ticking_;
  if (h.done()) status->finished = true;
  if (ticking_ == 0) RemoveFinished();
  return RoutineHandle(status);
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (handle.Status()) handle.Status()->finished = true;
}

void RoutineScheduler::StopAll(const Component* owner) {
  for (auto& e : entries_)
    if (e.owner == owner) e.status->finished = true;
}

bool RoutineScheduler::Ready(const Routine::promise_type& p) const {
  const Time& t = time_;
  switch (p.wait) {
    case Routine::Wait::None:
      return true;
    case Routine::Wait::NextFrame:
      return t.FrameCount() > p.frame;
    case Routine::Wait::GameTime:
      return t.FrameCount() > p.frame && Time::Reached(t.GameTime(), p.until);
    case Routine::Wait::RealTime:
      return t.FrameCount() > p.frame && Time::Reached(t.RealTime(), p.until);
    case Routine::Wait::Condition:
      return !p.condition || p.condition();
    case Routine::Wait::Other:
      return !p.other || p.other->finished;
    case Routine::Wait::Child:
      return false;
  }
  return false;
}

bool RoutineScheduler::ReadyOrStop(const Routine::promise_type& p, RoutineStatus& status) const {
  // A wait condition is part of its routine: when it throws, the routine ends as if its body had.
  try {
    return Ready(p);
  } catch (...) {
    LogCurrentFailure();
  }
  status.finished = true;
  return false;
}

void RoutineScheduler::Resume(Routine::Handle h) {
  Resuming scope(time_);
  h.promise().ClearWait();
  h.resume();
  // A finished child hands over to its parent in the same frame; a loop, not symmetric transfer.
  while (h.done() && h.promise().parent) {
    Routine::Handle parent = h.promise().parent;
    parent.promise().child = {};
    parent.promise().ClearWait();
    parent.resume();
    h = parent;
  }
}

void RoutineScheduler::Tick() {
  ++ticking_;
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (entries_[i].status->finished) continue;
    Routine::Handle leaf = entries_[i].routine.handle();
    while (leaf.promise().child) leaf = leaf.promise().child;
    if (!ReadyOrStop(leaf.promise(), *entries_[i].status)) continue;
    Routine::Handle top = entries_[i].routine.handle();
    Resume(leaf);
    // entries_ may have grown during the resume; index again.
    if (top.done()) entries_[i].status->finished = true;
  }
  --ticking_;
  if (ticking_ == 0) RemoveFinished();
}

void RoutineScheduler::RemoveFinished() {
  // Frames of finished or stopped routines are destroyed here, never while they run.
  std::erase_if(entries_, [](const Entry& e) { return e.status->finished; });
}

std::size_t RoutineScheduler::Count() const {
  return std::count_if(entries_.begin(), entries_.end(),
                       [](const Entry& e) { return !e.status->finished; });
}

void RoutineScheduler::Clear() {
  for (auto& e : entries_) e.status->finished = true;
  if (ticking_ == 0) entries_.clear();
}

}  // namespace engine
