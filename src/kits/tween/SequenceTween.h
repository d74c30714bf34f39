// Tweens laid out on one timeline: appended one after another, or joined to run together.
// A sequence is killed with its tweens when the object of any of them is gone.
#pragma once

#include <memory>
#include <vector>

#include "kits/tween/PropertyTween.h"
#include "kits/tween/TweenNode.h"

namespace kits::tween {

class SequenceTween final : public TweenNode {
 public:
  // After everything so far.
  void Append(std::shared_ptr<PropertyTween> tween);
  // At the start of the previously added tween or interval.
  void Join(std::shared_ptr<PropertyTween> tween);
  void AppendInterval(double seconds);

  double Duration() const override;
  bool TargetsAlive() const override;
  bool Animates(const engine::GameObject& object) const override;
  void Release() override;

 private:
  struct Entry {
    std::shared_ptr<PropertyTween> tween;  // null for an interval
    double intervalLength = 0;
    bool joined = false;
    double start = 0;  // laid out by Layout()
    double Length() const;
  };

  void Show(std::int64_t run, double local) override;
  // Places every entry; the tweens' own delays and loops may have changed since they were added.
  void Layout();
  // Moves all entries from sequence time `from` to `to`; backwards in reverse order, so that of
  // two tweens of one property the earlier one wins, as it would when playing forwards.
  void Play(double from, double to);
  // Sequence time of `local` seconds into run `run`, mirrored for backward runs.
  double TimeIn(std::int64_t run, double local) const;

  std::vector<Entry> entries_;
  double duration_ = 0;
  std::int64_t shownRun_ = 0;
  double shownTime_ = 0;
};

}  // namespace kits::tween
