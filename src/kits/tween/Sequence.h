// Handle of a sequence: tweens on one timeline, appended one after another or joined to run
// together, with its own delay, loops and completion callback. Made by MakeSequence (Tweens.h);
// build it right after making it: it starts playing in the next frame.
//
// A tween given to a sequence plays only as part of it (its own handle no longer controls it)
// and must not have started yet.
#pragma once

#include <functional>
#include <memory>

#include "kits/tween/SequenceTween.h"
#include "kits/tween/Tween.h"
#include "kits/tween/TweenHandle.h"

namespace kits::tween {

class Sequence : public TweenHandle {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<SequenceTween> sequence);

  // After everything added so far.
  Sequence& Append(const Tween& tween);
  // Together with the tween (or interval) added last.
  Sequence& Join(const Tween& tween);
  // A pause after everything added so far.
  Sequence& AppendInterval(double seconds);

  // Before the first run only.
  Sequence& SetDelay(double seconds);
  // `count` runs of the whole timeline; -1 repeats for ever.
  Sequence& SetLoops(int count, LoopType type = LoopType::Restart);
  // Runs once, when the last run ends; not when killed or when an object is gone.
  Sequence& OnComplete(std::function<void()> callback);

  // Seconds of one run.
  double Duration() const { return sequence_ ? sequence_->Duration() : 0; }

 private:
  // The tween's node, taken out of its own play; null (with a warning) when it cannot join.
  std::shared_ptr<PropertyTween> Adopt(const Tween& tween);

  std::shared_ptr<SequenceTween> sequence_;
};

}  // namespace kits::tween
