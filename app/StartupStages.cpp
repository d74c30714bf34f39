/*
 * Splits start-up time into named stages, each charged with the time since the previous Mark or
 * Skip, and formats them as a table.
 */
#include "app/StartupStages.h"

#include <cstdio>

#include "present/FrameStats.h"

namespace chainline_app {

void StartupStages::Mark(std::string stage) {
  Mark(std::move(stage), present::WallSeconds());
}

void StartupStages::Mark(std::string stage, double at) {
  // Measured before last_ moves on: a mark at 2.5 after one at 2.0 records 0.5.
  stages_.push_back({std::move(stage), at - last_});
  last_ = at;
}

void StartupStages::Skip() {
  Skip(present::WallSeconds());
}

// Time up to `at` belongs to no stage, so Total leaves it out.
void StartupStages::Skip(double at) {
  last_ = at;
}

double StartupStages::Total() const {
  double total = 0;
  for (const Stage& s : stages_) total += s.seconds;
  return total;
}

std::string StartupStages::Report() const {
  std::string text = "start-up stages:\n";
  char line[160];
  for (const Stage& s : stages_) {
    std::snprintf(line, sizeof line, "  %-34s %7.1f ms\n", s.name.c_str(), s.seconds * 1e3);
    text += line;
  }
  std::snprintf(line, sizeof line, "  %-34s %7.1f ms\n", "total", Total() * 1e3);
  return text + line;
}

}  // namespace chainline_app
