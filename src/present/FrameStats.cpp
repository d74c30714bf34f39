/*
 * Two clocks supply times in seconds, and Report condenses the recorded frames into text,
 * converting to milliseconds only when printing. Each row is summarised separately through a
 * getter that picks or adds up parts of a frame. Rows that combine parts add them frame by frame
 * before ranking, because percentiles of parts do not add up to the percentile of the whole.
 */
#include "present/FrameStats.h"

#include <time.h>

#include <algorithm>
#include <cstdio>

namespace present {

// This clock stands still while the thread sleeps or blocks, so waiting shows up only in the wall
// time.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Setting the system's date does not move this clock. Its zero point is arbitrary, so only
// differences between two readings mean anything.
double WallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

namespace {

struct Summary {
  double mean = 0, p95 = 0;
};

// Works on a copy of the values, since sorting them must not disturb the order of the frames.
template <class Get>
Summary Summarise(const std::vector<FrameStats::Frame>& frames, Get get) {
  std::vector<double> values;
  values.reserve(frames.size());
  for (const auto& f : frames) values.push_back(get(f));
  Summary s;
  if (values.empty()) return s;
  for (double v : values) s.mean += v;
  s.mean /= static_cast<double>(values.size());
  std::sort(values.begin(), values.end());
  // The index is rounded down: 200 values pick index 190, 10 values pick index 9, and a single
  // value is its own percentile.
  s.p95 = values[std::min(values.size() - 1, values.size() * 95 / 100)];
  return s;
}

}  // namespace

std::string FrameStats::Report() const {
  // Leaving early also guarantees the first frame that is looked at further down.
  if (frames_.empty()) return "frame stats: no frames counted\n";
  const auto sim = Summarise(frames_, [](const Frame& f) { return f.simulation; });
  const auto ui = Summarise(frames_, [](const Frame& f) { return f.ui; });
  const auto draw = Summarise(frames_, [](const Frame& f) { return f.draw; });
  const auto driver = Summarise(frames_, [](const Frame& f) { return f.driver; });
  // Take two frames with simulation 1 and 9 and draw 9 and 1: both total 10, so the percentile is
  // 10, whereas adding the separate percentiles would give 18.
  const auto ours = Summarise(frames_, [](const Frame& f) { return f.simulation + f.ui + f.draw; });
  const auto cpu =
      Summarise(frames_, [](const Frame& f) { return f.simulation + f.ui + f.draw + f.driver; });
  // The frame rate printed is the reciprocal of this mean, so 0.02 s gives 50.0; a mean of zero
  // prints 0.0.
  const auto wall = Summarise(frames_, [](const Frame& f) { return f.wall; });
  char text[900];
  std::snprintf(text, sizeof text,
                "frame stats over %zu frames (CPU ms of the main thread, mean / 95th percentile):\n"
                "  simulation      %6.3f / %6.3f\n"
                "  UI              %6.3f / %6.3f\n"
                "  draw submission %6.3f / %6.3f\n"
                "  game total      %6.3f / %6.3f  (the three above)\n"
                "  GL driver calls %6.3f / %6.3f\n"
                "  CPU per frame   %6.3f / %6.3f\n"
                "  wall per frame  %6.3f / %6.3f ms, %.1f frames per second\n",
                frames_.size(), sim.mean * 1e3, sim.p95 * 1e3, ui.mean * 1e3, ui.p95 * 1e3,
                draw.mean * 1e3, draw.p95 * 1e3, ours.mean * 1e3, ours.p95 * 1e3, driver.mean * 1e3,
                driver.p95 * 1e3, cpu.mean * 1e3, cpu.p95 * 1e3, wall.mean * 1e3, wall.p95 * 1e3,
                wall.mean > 0 ? 1.0 / wall.mean : 0.0);
  // Copied out here because the buffer is used again for the allocations line.
  std::string report = text;
  // The first frame decides for all, so a recording should count allocations in every frame or in
  // none; a stray -1 would pull the mean down.
  if (frames_.front().allocations >= 0) {
    const auto allocations = Summarise(frames_, [](const Frame& f) { return f.allocations; });
    std::size_t withAny = 0;
    for (const Frame& f : frames_) withAny += f.allocations > 0;
    std::snprintf(text, sizeof text,
                  "  allocations     %6.2f / %6.0f per frame; %zu of %zu frames allocate\n",
                  allocations.mean, allocations.p95, withAny, frames_.size());
    report += text;
  }
  return report;
}

}  // namespace present
