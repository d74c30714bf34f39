// Spaces the frames of a windowed run to the target frame rate: after each frame, how long to
// wait before the next one starts, so that frames begin 1/rate seconds apart. Headless runs do not
// wait: their manual clock already says how long a frame is.
#pragma once

namespace engine {

class FramePacer {
 public:
  // Seconds to wait at `now` (seconds on a monotonic time line), just after a frame. 0 without
  // a target (a rate of 0 or less) and when the frame ran long; after a stall of more than a
  // frame the rhythm starts again from `now` rather than hurrying to catch up.
  double WaitBeforeNextFrame(double now, int targetFrameRate);

 private:
  bool started_ = false;
  double next_ = 0;  // when the next frame is due
};

// Seconds on the monotonic clock, for the pacer's `now`.
double MonotonicSeconds();
// Waits as the pacer says, on the monotonic clock.
void WaitForNextFrame(FramePacer& pacer, int targetFrameRate);

}  // namespace engine
