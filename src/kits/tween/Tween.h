// Handle of a tween of one property; made by the functions in Tweens.h. Set it up right after
// making it: it starts playing in the next frame.
#pragma once

#include <functional>
#include <memory>

#include "kits/tween/Ease.h"
#include "kits/tween/PropertyTween.h"
#include "kits/tween/TweenHandle.h"

namespace kits::tween {

class Tween : public TweenHandle {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<PropertyTween> tween);

  Tween& SetEase(Ease ease);
  Tween& SetDelay(double seconds);
  // `count` runs; -1 repeats for ever (once inside a sequence).
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  // Runs once, when the last run ends; not when killed or when its object is gone.
  Tween& OnComplete(std::function<void()> callback);

 private:
  friend class Sequence;
  std::shared_ptr<PropertyTween> tween_;
};

}  // namespace kits::tween
