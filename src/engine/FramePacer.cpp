/*
 * Keeps a running due time that moves on by one interval per frame, so sleep overshoot does not
 * add up, and sleeps until it.
 */
#include "engine/FramePacer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {

double FramePacer::WaitBeforeNextFrame(double now, int targetFrameRate) {
  if (targetFrameRate <= 0) {
    started_ = false;
    return 0;
  }
  const double interval = 1.0 / targetFrameRate;
  if (!started_) {
    started_ = true;
    next_ = now;  // the end of the first frame starts the rhythm
  }
  next_ += interval;
  // At 50 frames per second and `now` 10.00, a due time of 9.99 is kept, while 9.97 restarts at
  // 10.00.
  if (next_ < now - interval) next_ = now;
  return std::max(0.0, next_ - now);
}

double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void WaitForNextFrame(FramePacer& pacer, int targetFrameRate) {
  const double wait = pacer.WaitBeforeNextFrame(MonotonicSeconds(), targetFrameRate);
  if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

}  // namespace engine
