// Frame and physics time. Game time is scaled by the time scale; real time is not.
#pragma once

#include <cstdint>

namespace engine {

class Time {
 public:
  // Scaled frame time; inside a physics step it reads the fixed step.
  double DeltaTime() const { return in_fixed_step_ ? fixed_delta_time_ : delta_time_; }
  double UnscaledDeltaTime() const { return unscaled_delta_time_; }
  double FixedDeltaTime() const { return fixed_delta_time_; }
  double TimeScale() const { return time_scale_; }
  // Game seconds since start.
  double GameTime() const { return time_; }
  // Real seconds since start.
  double RealTime() const { return real_time_; }
  std::int64_t FrameCount() const { return frame_count_; }
  int TargetFrameRate() const { return target_frame_rate_; }
  bool InFixedStep() const { return in_fixed_step_; }

  void SetTimeScale(double scale) { time_scale_ = scale < 0 ? 0 : scale; }
  void SetFixedDeltaTime(double seconds) {
    if (seconds > 0) fixed_delta_time_ = seconds;
  }
  void SetTargetFrameRate(int fps) { target_frame_rate_ = fps; }

  // Runtime only.
  void BeginFrame(double realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    unscaled_delta_time_ = realSeconds > kMaximumDeltaTime ? kMaximumDeltaTime : realSeconds;
    delta_time_ = unscaled_delta_time_ * time_scale_;
    real_time_ += realSeconds;
    time_ += delta_time_;
    ++frame_count_;
  }
  void SetInFixedStep(bool on) { in_fixed_step_ = on; }

  // A stalled frame never counts for more than this, so catch-up physics stays bounded.
  static constexpr double kMaximumDeltaTime = 1.0 / 3.0;
  // Slack for comparing summed frame times with a deadline: 30 frames of 1/60 s add up to a hair
  // under 0.5, and a half-second wait must still end on the 30th frame.
  static constexpr double kTolerance = 1e-9;
  static bool Reached(double now, double deadline) { return now >= deadline - kTolerance; }

 private:
  double delta_time_ = 0;
  double unscaled_delta_time_ = 0;
  double fixed_delta_time_ = 0.02;
  double time_scale_ = 1;
  double time_ = 0;
  double real_time_ = 0;
  std::int64_t frame_count_ = 0;
  int target_frame_rate_ = -1;
  bool in_fixed_step_ = false;
};

}  // namespace engine
