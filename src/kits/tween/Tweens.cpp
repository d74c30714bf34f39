/*
 * Every property tween made here is a target plus one alternative of TweenProperty, passed through
 * Play, which gives the same node to the manager and to the returned handle. Only the end value is
 * filled in; `from` keeps its default until the tween starts. A sequence takes the same route but
 * has no target of its own.
 */
#include "kits/tween/Tweens.h"

#include <memory>

#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace kits::tween {

namespace {

Tween Play(engine::GameObject& target, TweenProperty property, double seconds) {
  auto tween = std::make_shared<PropertyTween>(target, std::move(property), seconds);
  // The manager must get the node before the next line moves the pointer into the handle; the
  // other way round it would be given null.
  TweenManager::Instance().Add(tween);
  return Tween(std::move(tween));
}

}  // namespace

Tween MoveTo(engine::GameObject& target, engine::Vec3 worldPosition, double seconds) {
  return Play(target, WorldPositionChange{worldPosition}, seconds);
}

Tween MoveLocalYTo(engine::GameObject& target, float y, double seconds) {
  return Play(target, LocalYChange{y}, seconds);
}

Tween MoveLocalZTo(engine::GameObject& target, float z, double seconds) {
  return Play(target, LocalZChange{z}, seconds);
}

Tween RotateTo(engine::GameObject& target, engine::Vec3 eulerDegrees, double seconds) {
  return Play(target, RotationChange{engine::Quat::Euler(eulerDegrees)}, seconds);
}

Tween ScaleTo(engine::GameObject& target, float scale, double seconds) {
  return Play(target, UniformScaleChange{scale}, seconds);
}

Tween ColorTo(engine::GameObject& target, ColorAccess access, engine::Color color, double seconds) {
  return Play(target, ColorChange{std::move(access), color}, seconds);
}

// Tweens play in the live runtime, which is the one given.
Sequence MakeSequence(engine::Runtime&) {
  auto sequence = std::make_shared<SequenceTween>();
  TweenManager::Instance().Add(sequence);
  return Sequence(std::move(sequence));
}

void Kill(engine::GameObject& target) {
  TweenManager::Instance().Kill(target);
}

}  // namespace kits::tween
