#include "game/race/ObstacleMotionController.h"

#include <memory>
#include <optional>
#include <variant>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "kits/tween/Tweens.h"

namespace TorvelInteractive::Varn::GamePlay {

using engine::Vec3;
namespace tween = kits::tween;

namespace {

// The object's own material colour: the first component on it with a colour field "color".
std::optional<tween::ColorAccess> MaterialColor(engine::GameObject& object) {
  for (const auto& component : object.Components()) {
    auto finder = engine::FieldVisitor::Finder("color");
    component->VisitFields(finder);
    auto* const* field = std::get_if<engine::Color*>(&finder.Found());
    if (!field) continue;
    engine::Ref<engine::Component> owner(component);
    engine::Color* color = *field;
    return tween::ColorAccess{[owner, color] { return owner ? *color : engine::Color{}; },
                              [owner, color](engine::Color c) {
                                if (owner) *color = c;
                              }};
  }
  return std::nullopt;
}

}  // namespace

void ObstacleMotionController::VisitFields(engine::FieldVisitor& v) {
  v.Field("OrignalPosition", OrignalPosition);
  v.Field("CurrentPos", CurrentPos);
  v.Field("_targetLocation", _targetLocation);
  v.Field("_targetRotation", _targetRotation);
  v.Field("_moveDuration", _moveDuration);
  v.Field("_rotateDuration", _rotateDuration);
  v.Field("_moveEase", _moveEase);
  v.Field("_rotateEase", _rotateEase);
  v.Field("_targetColor", _targetColor);
  v.Field("_moveDelay", _moveDelay);
  v.Field("_rotateDelay", _rotateDelay);
  v.Field("_scaleMultiplier", _scaleMultiplier);
  v.Field("_colorChangeDuration", _colorChangeDuration);
  v.Field("_motionType", _motionType);
}

void ObstacleMotionController::Awake() {
  OrignalPosition = gameObject().transform().LocalPosition();
  CurrentPos = _targetLocation;
}

void ObstacleMotionController::Start() {
  switch (_motionType) {
    case MotionType::FullRotateOnFixAxis:
      FullRotateOnFixAxis();
      return;
    case MotionType::MovementTwoWay:
      MovementTwoWay();
      return;
    case MotionType::SawMovement:
      SawMovement();
      return;
    case MotionType::RotateOneWayAndBack:
      RotateOneWayAndBack();
      return;
    case MotionType::MovementOneWayColorChangeAndScale:
      MovementOneWayColorChangeAndScale();
      return;
  }
  engine::Log::Warning("ObstacleMotionController: unknown motion type on " + gameObject().Path());
}

void ObstacleMotionController::FullRotateOnFixAxis() {
  if (TargetLocationUnset()) _targetLocation = gameObject().transform().EulerAngles();
  // (0, 360, 0) taken the shortest way is the unrotated orientation.
  const Vec3 unrotated{0, 360, 0};
  tween::MakeSequence(runtime())
      .Append(tween::RotateTo(gameObject(), _targetRotation, _rotateDuration).SetEase(_rotateEase))
      .Append(tween::RotateTo(gameObject(), unrotated, _rotateDuration).SetEase(_rotateEase))
      .SetLoops(-1);
}

void ObstacleMotionController::MovementTwoWay() {
  if (TargetLocationUnset()) _targetLocation = gameObject().transform().LocalPosition();
  MoveHurdleUpDown(_targetLocation);
}

void ObstacleMotionController::MoveHurdleUpDown(Vec3 pos) {
  engine::Ref<ObstacleMotionController> self(*this);
  tween::MoveLocalYTo(gameObject(), pos.y, _moveDuration)
      .SetEase(_moveEase)
      .SetDelay(_moveDelay)
      .OnComplete([self] {
        if (self) self->MoveHurdleUpDown(self->CurrentPos);
      });
  CurrentPos.y = CurrentPos.y == _targetLocation.y ? OrignalPosition.y : _targetLocation.y;
}

void ObstacleMotionController::SawMovement() {
  auto& self = gameObject().transform();
  if (TargetLocationUnset()) _targetLocation = self.Position();
  const float startZ = self.LocalPosition().z;
  tween::MakeSequence(runtime())
      .Append(
          tween::MoveLocalZTo(gameObject(), _targetLocation.z, _moveDuration).SetEase(_moveEase))
      .Append(tween::MoveLocalZTo(gameObject(), startZ, _moveDuration).SetEase(_moveEase))
      .SetLoops(-1)
      .SetDelay(_moveDelay);
  tween::RotateTo(gameObject(), _targetRotation, _rotateDuration).SetEase(_rotateEase).SetLoops(-1);
}

void ObstacleMotionController::RotateOneWayAndBack() {
  if (TargetLocationUnset()) _targetLocation = gameObject().transform().EulerAngles();
  engine::Ref<ObstacleMotionController> self(*this);
  tween::RotateTo(gameObject(), _targetRotation, _rotateDuration)
      .SetDelay(_moveDelay)
      .OnComplete([self] {
        if (self) self->RotateBackToOrignalRot(self->_targetLocation);
      });
}

void ObstacleMotionController::RotateBackToOrignalRot(Vec3 OrigRot) {
  engine::Ref<ObstacleMotionController> self(*this);
  tween::RotateTo(gameObject(), OrigRot, _rotateDuration)
      .SetDelay(_moveDelay - _rotateDelay)
      .OnComplete([self] {
        if (self) self->RotateOneWayAndBack();
      });
}

void ObstacleMotionController::MovementOneWayColorChangeAndScale() {
  if (TargetLocationUnset()) _targetLocation = gameObject().transform().Position();
  auto sequence = tween::MakeSequence(runtime());
  sequence.Append(tween::MoveTo(gameObject(), _targetLocation, _moveDuration).SetEase(_moveEase))
      .Append(
          tween::ScaleTo(gameObject(), _scaleMultiplier, _moveDuration * 0.5).SetEase(_moveEase));
  auto material = MaterialColor(gameObject());
  if (!material) {
    engine::Log::Warning("ObstacleMotionController: no material colour to change on " +
                         gameObject().Path());
    return;
  }
  sequence.Append(
      tween::ColorTo(gameObject(), std::move(*material), _targetColor, _colorChangeDuration)
          .SetEase(_moveEase));
}

}  // namespace TorvelInteractive::Varn::GamePlay
