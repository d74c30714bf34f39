// The stages of start-up as `--frame-stats` reports them: each mark closes the stage that began at
// the mark before it (the first begins at the process's start), on the monotonic clock.
#pragma once

#include <string>
#include <vector>

namespace chainline_app {

class StartupStages {
 public:
  explicit StartupStages(double startedAt) : last_(startedAt) {}

  // Ends the stage named `stage` now, or at `at` (a time on the same clock, not before the last).
  void Mark(std::string stage);
  void Mark(std::string stage, double at);
  // Leaves the time since the last mark (up to `at`) out of every stage: a wait nobody is held up
  // by, such as the splash scene's.
  void Skip();
  void Skip(double at);
  // The stages' sum: the time to the last mark, skipped waits left out.
  double Total() const;
  // One line per stage, in milliseconds, and their sum.
  std::string Report() const;

 private:
  struct Stage {
    std::string name;
    double seconds;
  };
  double last_;
  std::vector<Stage> stages_;
};

}  // namespace chainline_app
