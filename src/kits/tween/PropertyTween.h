// A tween of one property of one object, which it holds weakly.
#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "kits/tween/Ease.h"
#include "kits/tween/TweenNode.h"
#include "kits/tween/TweenProperty.h"

namespace kits::tween {

class PropertyTween final : public TweenNode {
 public:
  PropertyTween(engine::GameObject& target, TweenProperty property, double duration);

  double Duration() const override { return duration_; }
  bool TargetsAlive() const override;
  bool Animates(const engine::GameObject& object) const override { return target_ == &object; }
  void Release() override;

  // Read at each Show, so a change takes effect from the next step.
  Ease ease = Ease::Linear;

 private:
  void Begin() override;
  void Show(std::int64_t run, double local) override;
  // The target while the weak reference says it exists: asked every frame, so without locking.
  engine::GameObject* Target() const { return target_.Weak().expired() ? nullptr : object_; }

  engine::Ref<engine::GameObject> target_;
  engine::GameObject* object_;  // what target_ refers to; read only through Target()
  TweenProperty property_;
  double duration_;
};

}  // namespace kits::tween
