/*
 * Advances a runtime's tweens from a late-phase hook, then sweeps out the finished ones. Killing
 * only changes a status; the list shrinks solely in Sweep(), after the loop, so callbacks may add
 * or kill tweens while Advance() is walking it.
 */
#include "kits/tween/TweenManager.h"

#include <algorithm>

#include "engine/Runtime.h"

namespace kits::tween {

TweenManager::~TweenManager() = default;

void TweenManager::OnInstanceCreated() {
  runtime_ = &OwnerRuntime();
  // Captures only `this`, so the runtime's per-frame copy of the hook allocates nothing.
  hook_ = runtime_->hooks().Add(engine::FrameHooks::Phase::Late,
                                [this] { Advance(runtime_->time().DeltaTime()); });
}

void TweenManager::Add(std::shared_ptr<TweenNode> tween) {
  tween->createdFrame = runtime_ ? runtime_->time().FrameCount() : 0;
  tweens_.push_back(std::move(tween));
}

void TweenManager::Kill(const engine::GameObject& target) {
  for (auto& tween : tweens_)
    if (tween->Animates(target)) tween->status = TweenStatus::Killed;
}

void TweenManager::KillAll() {
  for (auto& tween : tweens_) tween->status = TweenStatus::Killed;
}

std::size_t TweenManager::ActiveCount() const {
  return std::count_if(tweens_.begin(), tweens_.end(), [](const auto& tween) {
    return !tween->inSequence &&
           (tween->status == TweenStatus::Playing || tween->status == TweenStatus::Paused);
  });
}

void TweenManager::Advance(double seconds) {
  const std::int64_t frame = runtime_->time().FrameCount();
  // Tweens added by completion callbacks during this loop wait for the next frame.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    TweenNode& tween = *tweens_[i];  // the node stays put even if the list grows
    if (tween.inSequence || tween.status == TweenStatus::Killed) continue;
    // Checked before the pause test, so a paused tween whose object is gone is also dropped.
    if (!tween.TargetsAlive()) {
      tween.status = TweenStatus::Killed;
      continue;
    }
    if (tween.status != TweenStatus::Playing || tween.createdFrame == frame) continue;
    tween.elapsed += seconds;
    if (tween.Seek(tween.elapsed)) {
      // Set before the callback runs, so a callback that asks for the status already sees the
      // tween as complete.
      tween.status = TweenStatus::Complete;
      RunCallback(tween.onComplete);
    }
  }
  Sweep();
}

void TweenManager::Sweep() {
  std::erase_if(tweens_, [](const std::shared_ptr<TweenNode>& tween) {
    // Joined a sequence after being added here: the manager gives up its share without Release(),
    // because the sequence still needs the target and property.
    if (tween->inSequence) return true;
    if (tween->status != TweenStatus::Complete && tween->status != TweenStatus::Killed)
      return false;
    tween->Release();
    return true;
  });
}

}  // namespace kits::tween
