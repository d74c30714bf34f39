#include "kits/tween/TweenNode.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kits::tween {

double TweenNode::TotalLength() const {
  double run = Duration();
  if (run <= 0) return delay;
  if (loops < 0) return std::numeric_limits<double>::infinity();
  return delay + run * std::max(loops, 1);
}

bool TweenNode::Seek(double time) {
  const double total = TotalLength();
  time = std::clamp(time, 0.0, total);
  if (time > total - kTimeEpsilon) time = total;
  if (time == shown_) return false;
  const bool wasAtEnd = shown_ == total;
  shown_ = time;

  if (time < delay - kTimeEpsilon) {
    if (begun_) Show(0, 0);  // rewound into the delay: back to the start values
    return false;
  }
  if (!begun_) {
    begun_ = true;
    Begin();
  }
  const double run = Duration();
  const double played = time - delay;
  if (run <= 0) {
    Show(0, 0);
  } else if (time == total) {
    Show(std::max(loops, 1) - 1, run);
  } else {
    // A sum of frame times a hair short of a run boundary counts as the next run's start.
    auto index = static_cast<std::int64_t>(std::floor((played + kTimeEpsilon) / run));
    Show(index, std::max(0.0, played - static_cast<double>(index) * run));
  }
  return time == total && !wasAtEnd;
}

void RunCallback(std::function<void()>& callback) {
  if (!callback) return;
  std::function<void()> running = std::move(callback);
  callback = nullptr;
  running();
  if (!callback) callback = std::move(running);
}

}  // namespace kits::tween
