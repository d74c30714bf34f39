// Plays the tweens of one runtime: advances them in game time once per frame, in the runtime's
// late phase, and drops them when they complete, are killed or lose their target object.
//
// Tweens made during a frame first advance in the next one, so a tween of d seconds ends exactly
// d seconds of game time after it was made. The steady state allocates nothing: memory is taken
// only when tweens are made.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/Connection.h"
#include "engine/Instance.h"
#include "kits/tween/TweenNode.h"

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace kits::tween {

// The runtime's manager is TweenManager::Instance(), hooked into its frame when made.
class TweenManager : public engine::SingleInstance<TweenManager> {
 public:
  TweenManager() = default;  // made by Instance()
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Plays `tween` from the next frame on.
  void Add(std::shared_ptr<TweenNode> tween);
  // Kills, without completion callbacks, every tween and sequence that animates `target`.
  void Kill(const engine::GameObject& target);
  void KillAll();
  // Tweens and sequences still playing or paused.
  std::size_t ActiveCount() const;

 private:
  friend class engine::SingleInstance<TweenManager>;
  void OnInstanceCreated();  // hooks into the runtime's late phase
  void Advance(double seconds);
  void Sweep();

  engine::Runtime* runtime_ = nullptr;
  engine::Connection hook_;
  std::vector<std::shared_ptr<TweenNode>> tweens_;
};

}  // namespace kits::tween
