// Callbacks the engine's own systems hang into the frame at fixed points (the UI's pointer
// dispatch, the web poll, the physics world, tweens and animation, drawing). The runtime decides
// when each phase runs.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>

namespace engine {

class FrameHooks {
 public:
  enum class Phase { Web, PhysicsStep, Late, Present, Input, Events };

  // Hooks of one phase run in the order they were added; one added during a pass waits for the
  // next pass.
  std::size_t Add(Phase phase, std::function<void()> hook);
  // Safe from inside a hook, even the one being removed.
  void Remove(std::size_t id);
  void Run(Phase phase);

 private:
  struct Hook {
    std::size_t id;
    Phase phase;
    std::function<void()> fn;
    bool removed = false;
  };
  void EraseRemoved();

  std::deque<Hook> hooks_;
  int running_ = 0;
  std::size_t removed_ = 0;
  std::size_t next_id_ = 1;
};

}  // namespace engine
