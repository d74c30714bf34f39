#include "engine/FrameHooks.h"

#include <algorithm>
#include <utility>

namespace engine {

Connection FrameHooks::Add(Phase phase, std::function<void()> hook) {
  hooks_.push_back({next_id_, phase, std::move(hook)});
  return Connection(link_, next_id_++);
}

std::size_t FrameHooks::Count() const {
  return hooks_.size() - removed_;
}

void FrameHooks::RemoveId(void* hooks, std::size_t id) {
  static_cast<FrameHooks*>(hooks)->Remove(id);
}

bool FrameHooks::HoldsId(const void* hooks, std::size_t id) {
  const auto& all = static_cast<const FrameHooks*>(hooks)->hooks_;
  return std::any_of(all.begin(), all.end(),
                     [&](const Hook& h) { return h.id == id && !h.removed; });
}

void FrameHooks::Remove(std::size_t id) {
  // Only marked: the hook may be the one running. Removed once no hooks run.
  for (auto& h : hooks_)
    if (h.id == id && !h.removed) {
      h.removed = true;
      ++removed_;
    }
  if (running_ == 0) EraseRemoved();
}

void FrameHooks::Run(Phase phase) {
  // Called in place, never copied (no allocation per frame): the deque keeps a running hook where
  // it is while hooks are added. Added hooks wait for the next pass.
  ++running_;
  const std::size_t count = hooks_.size();
  for (std::size_t i = 0; i < count; ++i)
    if (hooks_[i].phase == phase && !hooks_[i].removed) hooks_[i].fn();
  if (--running_ == 0) EraseRemoved();
}

void FrameHooks::EraseRemoved() {
  if (removed_ == 0) return;
  std::erase_if(hooks_, [](const Hook& h) { return h.removed; });
  removed_ = 0;
}

}  // namespace engine
