/*
 * Maps a position within a run to an eased value and applies it to one property of a weakly held
 * object, using start values captured in Begin().
 */
#include "kits/tween/PropertyTween.h"

#include <algorithm>

namespace kits::tween {

PropertyTween::PropertyTween(engine::GameObject& target, TweenProperty property, double duration)
    : target_(target),
      object_(&target),
      property_(std::move(property)),
      duration_(std::max(duration, 0.0)) {}

bool PropertyTween::TargetsAlive() const {
  const engine::GameObject* target = Target();
  return target && !target->Destroyed();
}

void PropertyTween::Release() {
  TweenNode::Release();
  target_.Reset();
  property_ = std::monostate{};
}

void PropertyTween::Begin() {
  if (engine::GameObject* target = Target()) CaptureStart(property_, *target);
}

void PropertyTween::Show(std::int64_t run, double local) {
  engine::GameObject* target = Target();
  if (!target) return;
  double progress = duration_ > 0 ? local / duration_ : 1.0;
  // Mirrored before easing, so a backward run retraces the same curve: 0.5 s into 2 s gives 0.75,
  // not 0.25.
  if (PlaysBackwards(run)) progress = 1 - progress;
  ApplyAt(property_, *target, Evaluate(ease, static_cast<float>(progress)));
}

}  // namespace kits::tween
