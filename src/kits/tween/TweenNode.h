// The playing state of one tween or sequence, shared by the manager that advances it, the handles
// that control it and, for a tween appended to a sequence, that sequence.
//
// Timeline: the start delay, then `loops` runs of Duration() each. Seek() moves the playhead to
// any point of it and shows the result, so advancing, looping and rewinding a sequence are all
// the same operation.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {
class GameObject;
}

namespace kits::tween {

enum class LoopType {
  Restart,  // every run starts again from the start values
  Yoyo,     // every other run plays backwards
};

enum class TweenStatus { Playing, Paused, Complete, Killed };

class TweenNode {
 public:
  virtual ~TweenNode() = default;

  // Seconds of one run.
  virtual double Duration() const = 0;
  // Delay plus all runs; infinite when endless. A run of zero length is played once.
  double TotalLength() const;

  // Moves the playhead to `time` seconds after this tween was started, delay included, and shows
  // the target there; true when this call reached the end.
  bool Seek(double time);
  // Whether the playhead has ever passed the delay (and the start values were read).
  bool HasBegun() const { return begun_; }

  // False once the object of any tween here is gone or marked for destruction.
  virtual bool TargetsAlive() const = 0;
  virtual bool Animates(const engine::GameObject& object) const = 0;
  // Drops targets and callbacks once finished, so a handle kept longer holds on to nothing.
  virtual void Release() { onComplete = nullptr; }

  double delay = 0;
  int loops = 1;  // -1: endless
  LoopType loopType = LoopType::Restart;
  std::function<void()> onComplete;
  TweenStatus status = TweenStatus::Playing;
  bool inSequence = false;        // played by its sequence, not by the manager
  std::int64_t createdFrame = 0;  // it first advances in the frame after this one
  double elapsed = 0;             // game seconds played by the manager

 protected:
  // Called the first time the playhead passes the delay.
  virtual void Begin() {}
  // Shows run `run` (from 0) at `local` seconds into it, 0 <= local <= Duration().
  virtual void Show(std::int64_t run, double local) = 0;
  bool PlaysBackwards(std::int64_t run) const { return loopType == LoopType::Yoyo && run % 2 == 1; }

 private:
  bool begun_ = false;
  double shown_ = -1;  // the last time sought, -1 before the first
};

// Calls a completion callback, which may replace itself or start new tweens while it runs.
void RunCallback(std::function<void()>& callback);

// Tolerance for sums of frame times that should land on a boundary (60 x 1/60 s is not 1 s).
inline constexpr double kTimeEpsilon = 1e-9;

}  // namespace kits::tween
