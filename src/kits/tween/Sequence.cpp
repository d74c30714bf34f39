/*
 * Forwards building calls to the shared timeline node, after Adopt has taken each tween out of its
 * separate play. On an empty handle the calls do nothing, and each returns the sequence itself for
 * chaining.
 */
#include "kits/tween/Sequence.h"

#include "engine/Log.h"

namespace kits::tween {

// The base copies the pointer before the member takes it over, as bases are initialised first.
Sequence::Sequence(std::shared_ptr<SequenceTween> sequence)
    : TweenHandle(sequence), sequence_(std::move(sequence)) {}

std::shared_ptr<PropertyTween> Sequence::Adopt(const Tween& tween) {
  const auto& node = tween.tween_;
  if (!sequence_ || !node) return nullptr;
  if (node->inSequence || node->HasBegun() || !tween.IsActive()) {
    engine::Log::Warning("Tween: only a tween that has not started can be added to a sequence");
    return nullptr;
  }
  node->inSequence = true;
  // A tween paused earlier is set playing here, because its own handle can no longer resume it.
  node->status = TweenStatus::Playing;
  return node;
}

Sequence& Sequence::Append(const Tween& tween) {
  if (auto node = Adopt(tween)) sequence_->Append(std::move(node));
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (auto node = Adopt(tween)) sequence_->Join(std::move(node));
  return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
  if (sequence_) sequence_->AppendInterval(seconds);
  return *this;
}

Sequence& Sequence::SetDelay(double seconds) {
  TweenHandle::SetDelay(seconds);
  return *this;
}

Sequence& Sequence::SetLoops(int count, LoopType type) {
  TweenHandle::SetLoops(count, type);
  return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> callback) {
  SetOnComplete(std::move(callback));
  return *this;
}

}  // namespace kits::tween
