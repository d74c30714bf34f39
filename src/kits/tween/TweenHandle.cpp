/*
 * Controls a tween by writing to its shared node; the manager acts on the status when it next
 * advances. Kill, Pause and Play leave an ended node as it is, so it cannot be revived, and do
 * nothing to one inside a sequence.
 */
#include "kits/tween/TweenHandle.h"

#include <algorithm>

namespace kits::tween {

namespace {

// A tween inside a sequence plays as part of it only.
bool Controllable(const TweenNode* node) {
  return node && !node->inSequence;
}

}  // namespace

void TweenHandle::Kill() {
  if (Controllable(node_.get()) && IsActive()) node_->status = TweenStatus::Killed;
}

void TweenHandle::Pause() {
  if (Controllable(node_.get()) && IsPlaying()) node_->status = TweenStatus::Paused;
}

void TweenHandle::Play() {
  if (Controllable(node_.get()) && IsActive()) node_->status = TweenStatus::Playing;
}

bool TweenHandle::IsActive() const {
  return node_ && (node_->status == TweenStatus::Playing || node_->status == TweenStatus::Paused);
}

bool TweenHandle::IsPlaying() const {
  return node_ && node_->status == TweenStatus::Playing;
}

bool TweenHandle::IsComplete() const {
  return node_ && node_->status == TweenStatus::Complete;
}

void TweenHandle::SetDelay(double seconds) {
  // Works inside a sequence too, which lays out its entries again at each step and so picks up the
  // change.
  if (node_) node_->delay = std::max(seconds, 0.0);
}

void TweenHandle::SetLoops(int count, LoopType type) {
  if (!node_) return;
  // Any negative count becomes -1, endless; 0 becomes one run.
  node_->loops = count < 0 ? -1 : std::max(count, 1);
  node_->loopType = type;
}

void TweenHandle::SetOnComplete(std::function<void()> callback) {
  if (node_) node_->onComplete = std::move(callback);
}

}  // namespace kits::tween
