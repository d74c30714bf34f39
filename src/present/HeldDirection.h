// A direction held on a controller (its D-pad or left stick) turned into menu moves the way a
// held arrow key repeats: one move when it goes down, then after a pause one every interval for
// as long as it stays held. Times are seconds on any steady clock.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/Input.h"

namespace present {

class HeldDirection {
 public:
  static constexpr double kFirstRepeat = 0.4;
  static constexpr double kRepeatEvery = 0.12;

  // The direction held now (nothing: released) at `now`; the moves due go to `out`.
  void Hold(std::optional<engine::MenuAction> direction, double now,
            std::vector<engine::MenuAction>& out) {
    if (direction != held_) {
      held_ = direction;
      if (held_) {
        out.push_back(*held_);
        next_ = now + kFirstRepeat;
      }
      return;
    }
    if (!held_ || now < next_) return;
    out.push_back(*held_);
    // A late poll moves once, not once for every interval it missed.
    next_ = std::max(next_ + kRepeatEvery, now);
  }

 private:
  std::optional<engine::MenuAction> held_;
  double next_ = 0;
};

// Where a stick points, from its two axes in -1..1 (Y down, as SDL reports it): the axis pushed
// further wins. It must pass `enter` to count and falls back only below `leave`, so a stick
// resting near the edge of the dead zone does not flicker.
class StickDirection {
 public:
  static constexpr float kEnter = 0.5f;
  static constexpr float kLeave = 0.35f;

  std::optional<engine::MenuAction> Update(float x, float y) {
    const float ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
    const float push = ax > ay ? ax : ay;
    if (push < (pointing_ ? kLeave : kEnter)) {
      pointing_.reset();
    } else if (ax > ay) {
      pointing_ = x > 0 ? engine::MenuAction::Right : engine::MenuAction::Left;
    } else {
      pointing_ = y > 0 ? engine::MenuAction::Down : engine::MenuAction::Up;
    }
    return pointing_;
  }
  std::optional<engine::MenuAction> Pointing() const { return pointing_; }

 private:
  std::optional<engine::MenuAction> pointing_;
};

}  // namespace present
