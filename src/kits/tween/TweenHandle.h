// Control of a playing tween or sequence. Copies control the same tween; an empty handle does
// nothing and reports neither active nor complete. A tween inside a sequence follows the
// sequence: its handle reports the sequence's status and does not control it. A handle keeps only
// the tween's status alive: targets and callbacks are dropped when it finishes.
#pragma once

#include <memory>

#include "kits/tween/TweenNode.h"

namespace kits::tween {

class TweenHandle {
 public:
  // Stops it where it is, without its completion callback.
  void Kill();
  void Pause();
  // Resumes it after Pause().
  void Play();
  // Playing or paused.
  bool IsActive() const;
  bool IsPlaying() const;
  // Ran to its end (and its completion callback was called).
  bool IsComplete() const;

 protected:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<TweenNode> node) : node_(std::move(node)) {}

  void SetDelay(double seconds);
  void SetLoops(int count, LoopType type);
  void SetOnComplete(std::function<void()> callback);

  std::shared_ptr<TweenNode> node_;
};

}  // namespace kits::tween
