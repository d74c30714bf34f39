// Callbacks the engine's own systems hang into the frame at fixed points (the UI's pointer
// dispatch, the web poll, the physics world, tweens and animation, drawing). The runtime decides
// when each phase runs. A hook lasts as long as the connection Add returns.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>

#include "engine/Connection.h"

namespace engine {

class FrameHooks {
 public:
  enum class Phase { Web, PhysicsStep, Late, Present, Input, Events };

  FrameHooks() = default;
  // Connections point at the hooks: they stay where they were made.
  FrameHooks(const FrameHooks&) = delete;
  FrameHooks& operator=(const FrameHooks&) = delete;

  // Hooks of one phase run in the order they were added; one added during a pass waits for the
  // next pass. Disconnecting is safe from inside a hook, even the one being removed.
  Connection Add(Phase phase, std::function<void()> hook);
  void Run(Phase phase);
  std::size_t Count() const;

 private:
  struct Hook {
    std::size_t id;
    Phase phase;
    std::function<void()> fn;
    bool removed = false;
  };
  void Remove(std::size_t id);
  void EraseRemoved();
  static void RemoveId(void* hooks, std::size_t id);
  static bool HoldsId(const void* hooks, std::size_t id);

  std::deque<Hook> hooks_;
  int running_ = 0;
  std::size_t removed_ = 0;
  std::size_t next_id_ = 1;
  std::shared_ptr<const detail::EventLink> link_ =
      std::make_shared<const detail::EventLink>(detail::EventLink{this, &RemoveId, &HoldsId});
};

}  // namespace engine
