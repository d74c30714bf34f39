// Where real time comes from: the monotonic clock when windowed, a manual clock that advances a
// fixed frame time in tests and batch runs (so real-time waits are deterministic too).
#pragma once

#include <chrono>
#include <memory>

namespace engine {

class Runtime;

class Clock {
 public:
  virtual ~Clock() = default;
  // Real seconds elapsed since the previous call (the first call returns 0 on the monotonic clock).
  virtual double Tick() = 0;

  // Without one given at start: a manual clock at 60 frames per second.
  static std::unique_ptr<Clock> CreateDefault(Runtime& runtime);
};

class MonotonicClock final : public Clock {
 public:
  double Tick() override {
    auto now = std::chrono::steady_clock::now();
    double elapsed = started_ ? std::chrono::duration<double>(now - last_).count() : 0.0;
    started_ = true;
    last_ = now;
    return elapsed;
  }

 private:
  bool started_ = false;
  std::chrono::steady_clock::time_point last_;
};

class ManualClock final : public Clock {
 public:
  explicit ManualClock(double frameSeconds = 1.0 / 60.0) : frame_(frameSeconds) {}
  double Tick() override {
    double elapsed = frame_ + extra_;
    extra_ = 0;
    return elapsed;
  }
  void SetFrameSeconds(double seconds) { frame_ = seconds; }
  double FrameSeconds() const { return frame_; }
  // Adds a one-off gap to the next frame, as a stalled device would.
  void AddGap(double seconds) { extra_ += seconds; }

 private:
  double frame_;
  double extra_ = 0;
};

inline std::unique_ptr<Clock> Clock::CreateDefault(Runtime&) {
  return std::make_unique<ManualClock>();
}

}  // namespace engine
