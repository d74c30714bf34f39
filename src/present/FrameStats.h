// Where a windowed frame's time goes, on this thread's CPU clock: the simulation (everything of
// the frame before drawing), the UI (layout, widget and text geometry), draw submission
// (culling and collecting the world's instances) and the GL driver's calls (buffer uploads and
// draws; with a software GL its vertex work runs here); beside them the wall time per frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace present {

// Seconds of CPU time this thread has used.
double ThreadCpuSeconds();
// Seconds on the monotonic clock.
double WallSeconds();

class FrameStats {
 public:
  struct Frame {
    double simulation = 0, ui = 0, draw = 0, driver = 0, wall = 0;
    double allocations = -1;  // operator new calls in the frame; -1: not counted
  };

  FrameStats() { frames_.reserve(1 << 16); }
  void Record(const Frame& frame) {
    if (recording_ && frames_.size() < frames_.capacity()) frames_.push_back(frame);
  }
  // Counting starts (and what was counted is dropped) when a race begins, say.
  void Restart(bool recording) {
    frames_.clear();
    recording_ = recording;
  }
  const std::vector<Frame>& Frames() const { return frames_; }
  // A few lines: mean and 95th percentile of each part, frames per second.
  std::string Report() const;

 private:
  std::vector<Frame> frames_;
  bool recording_ = true;
};

}  // namespace present
