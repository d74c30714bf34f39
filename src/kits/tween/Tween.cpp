/*
 * Sets up a property tween through one shared node: delay, loops and callback go through the base
 * handle, the ease directly, and each setter returns the tween for chaining.
 */
#include "kits/tween/Tween.h"

namespace kits::tween {

Tween::Tween(std::shared_ptr<PropertyTween> tween) : TweenHandle(tween), tween_(std::move(tween)) {}

Tween& Tween::SetEase(Ease ease) {
  if (tween_) tween_->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(double seconds) {
  TweenHandle::SetDelay(seconds);
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  TweenHandle::SetLoops(count, type);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  SetOnComplete(std::move(callback));
  return *this;
}

}  // namespace kits::tween
