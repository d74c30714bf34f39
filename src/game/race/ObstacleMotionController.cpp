/*
 * Drives an obstacle with tweens and can also work out, without touching them, where those tweens
 * will have taken it. Start records the time and pose and launches one pattern. The full turn and
 * the saw run as looping tweens timed from startedAt_; the hurdle and the swing chain single legs
 * through completion handlers, each leg resetting legStartedAt_. PoseIn repeats the same timing as
 * plain arithmetic, so a change to a pattern's durations, delays or easing has to be made in its
 * prediction function as well.
 */
#include "game/race/ObstacleMotionController.h"

#include <cmath>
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
    // Null unless the visitor found a field and that field is a colour, so a "color" of another
    // type is passed over.
    auto* const* field = std::get_if<engine::Color*>(&finder.Found());
    if (!field) continue;
    // The colour pointer reaches into the component, so both accessors hold a reference to the
    // owner and test it first; a tween that outlives the component then reads a default colour and
    // writes nothing.
    engine::Ref<engine::Component> owner(component);
    engine::Color* color = *field;
    return tween::ColorAccess{[owner, color] { return owner ? *color : engine::Color{}; },
                              [owner, color](engine::Color c) {
                                if (owner) *color = c;
                              }};
  }
  return std::nullopt;
}

// The eased share of a leg that waits `delay` and then moves for `duration`, `t` into the leg.
float LegShare(double t, double delay, double duration, tween::Ease ease) {
  // With a delay of 1 and a duration of 2, t = 2 is halfway through the move and eases 0.5. A
  // duration of zero jumps straight to the end, which also keeps the division below from dividing
  // by zero.
  if (t <= delay) return 0;
  if (duration <= 0 || t >= delay + duration) return 1;
  return tween::Evaluate(ease, static_cast<float>((t - delay) / duration));
}

// Time into the current run of a loop of `period` seconds.
double IntoLoop(double t, double period) {
  // With a period of 2, t = 5 gives 1. Times before the start count as 0, and a period of zero
  // gives 0, where fmod would give NaN.
  return period > 0 ? std::fmod(std::max(t, 0.0), period) : 0;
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
  // Taken before Start sets anything moving, since the hurdle uses this height as the end it
  // returns to.
  OrignalPosition = gameObject().transform().LocalPosition();
  CurrentPos = _targetLocation;
}

void ObstacleMotionController::Start() {
  // These three must be read before a pattern starts its tweens, because PoseIn calculates forward
  // from them.
  startedAt_ = time().GameTime();
  startRotation_ = gameObject().transform().Rotation();
  startZ_ = gameObject().transform().LocalPosition().z;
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
  // Reached only when the field holds a value outside the enum, as each case returns.
  engine::Log::Warning("ObstacleMotionController: unknown motion type on " + gameObject().Path());
}

void ObstacleMotionController::FullRotateOnFixAxis() {
  if (TargetLocationUnset()) _targetLocation = gameObject().transform().EulerAngles();
  // (0, 360, 0) taken the shortest way is the unrotated orientation.
  const Vec3 unrotated{0, 360, 0};
  // One round lasts twice _rotateDuration; TurnAt splits its time the same way.
  tween::MakeSequence(runtime())
      .Append(tween::RotateTo(gameObject(), _targetRotation, _rotateDuration).SetEase(_rotateEase))
      .Append(tween::RotateTo(gameObject(), unrotated, _rotateDuration).SetEase(_rotateEase))
      .SetLoops(-1);
}

void ObstacleMotionController::MovementTwoWay() {
  // An unset target becomes the present position, which gives both ends the same height and leaves
  // the hurdle where it is.
  if (TargetLocationUnset()) _targetLocation = gameObject().transform().LocalPosition();
  MoveHurdleUpDown(_targetLocation);
}

void ObstacleMotionController::MoveHurdleUpDown(Vec3 pos) {
  // The completion handler can run after this component is gone, so it holds a reference it can
  // test instead of a bare this.
  engine::Ref<ObstacleMotionController> self(*this);
  StartLeg();
  // HeightAt needs both ends of the running leg, and the start has to be read before the tween
  // moves the object.
  legFromY_ = gameObject().transform().LocalPosition().y;
  legToY_ = pos.y;
  tween::MoveLocalYTo(gameObject(), pos.y, _moveDuration)
      .SetEase(_moveEase)
      .SetDelay(_moveDelay)
      .OnComplete([self] {
        if (self) self->MoveHurdleUpDown(self->CurrentPos);
      });
  // Picks the end for the leg after this one. With a start height of 0 and a target of 3, the
  // first leg goes to 3 and this turns 3 into 0; the second goes to 0 and turns it back into 3.
  // Exact comparison works because the heights are copied, never calculated.
  CurrentPos.y = CurrentPos.y == _targetLocation.y ? OrignalPosition.y : _targetLocation.y;
}

void ObstacleMotionController::SawMovement() {
  auto& self = gameObject().transform();
  if (TargetLocationUnset()) _targetLocation = self.Position();
  const float startZ = self.LocalPosition().z;
  // The delay belongs to the whole sequence, and SlideAt counts it once, before the first slide,
  // not between rounds.
  tween::MakeSequence(runtime())
      .Append(
          tween::MoveLocalZTo(gameObject(), _targetLocation.z, _moveDuration).SetEase(_moveEase))
      .Append(tween::MoveLocalZTo(gameObject(), startZ, _moveDuration).SetEase(_moveEase))
      .SetLoops(-1)
      .SetDelay(_moveDelay);
  // The spin is a tween of its own, so it starts without the slide's delay and repeats at its own
  // period.
  tween::RotateTo(gameObject(), _targetRotation, _rotateDuration).SetEase(_rotateEase).SetLoops(-1);
}

void ObstacleMotionController::RotateOneWayAndBack() {
  // Only the first round normally stores the angles. Later rounds find them set, or read them
  // again when they are zero, at which point the swing back has just ended there.
  if (TargetLocationUnset()) _targetLocation = gameObject().transform().EulerAngles();
  engine::Ref<ObstacleMotionController> self(*this);
  StartLeg();
  swingingOut_ = true;
  tween::RotateTo(gameObject(), _targetRotation, _rotateDuration)
      .SetDelay(_moveDelay)
      .OnComplete([self] {
        if (self) self->RotateBackToOrignalRot(self->_targetLocation);
      });
}

void ObstacleMotionController::RotateBackToOrignalRot(Vec3 OrigRot) {
  engine::Ref<ObstacleMotionController> self(*this);
  StartLeg();
  swingingOut_ = false;
  // With _moveDelay 1 and _rotateDelay 0.4 the way back starts after 0.6 s, whereas the way out
  // waits the full second.
  tween::RotateTo(gameObject(), OrigRot, _rotateDuration)
      .SetDelay(_moveDelay - _rotateDelay)
      .OnComplete([self] {
        if (self) self->RotateOneWayAndBack();
      });
}

void ObstacleMotionController::MovementOneWayColorChangeAndScale() {
  if (TargetLocationUnset()) _targetLocation = gameObject().transform().Position();
  auto sequence = tween::MakeSequence(runtime());
  // The steps run one after another: with _moveDuration 2, the move takes 2 s and the scaling the
  // next 1 s, before the colour starts.
  sequence.Append(tween::MoveTo(gameObject(), _targetLocation, _moveDuration).SetEase(_moveEase))
      .Append(
          tween::ScaleTo(gameObject(), _scaleMultiplier, _moveDuration * 0.5).SetEase(_moveEase));
  // Looked up after the first two steps are in the sequence, so an obstacle without a colour field
  // loses only the colour step.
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

namespace TorvelInteractive::Varn::GamePlay {

void ObstacleMotionController::StartLeg() {
  legStartedAt_ = time().GameTime();
}

engine::physics::Pose ObstacleMotionController::PoseIn(double seconds) const {
  const auto& self = gameObject().transform();
  // Starts from the present pose and replaces just the parts that the pattern drives; an unknown
  // motion type therefore answers the present pose.
  engine::physics::Pose pose = engine::physics::WorldPoseOf(gameObject());
  const double at = time().GameTime() + seconds;
  Vec3 local = self.LocalPosition();
  // The hurdle and saw tweens move in the parent's space, while callers expect world space.
  // Without a parent the two are the same.
  auto toWorld = [&](const Vec3& p) {
    return self.Parent() ? self.Parent()->TransformPoint(p) : p;
  };
  switch (_motionType) {
    case MotionType::FullRotateOnFixAxis:
      pose.rotation = TurnAt(at - startedAt_);
      break;
    case MotionType::MovementTwoWay:
      local.y = HeightAt(at - legStartedAt_);
      pose.position = toWorld(local);
      break;
    case MotionType::SawMovement: {
      local.z = SlideAt(at - startedAt_);
      pose.position = toWorld(local);
      // Timed from startedAt_ without _moveDelay, matching the separate spin tween in SawMovement.
      const double turn = IntoLoop(at - startedAt_, _rotateDuration);
      pose.rotation = engine::Slerp(startRotation_, engine::Quat::Euler(_targetRotation),
                                    LegShare(turn, 0, _rotateDuration, _rotateEase));
      break;
    }
    case MotionType::RotateOneWayAndBack:
      pose.rotation = SwingAt(at - legStartedAt_);
      break;
    case MotionType::MovementOneWayColorChangeAndScale:
      pose.position = _targetLocation;
      pose.scale = Vec3{1, 1, 1} * _scaleMultiplier;
      break;
  }
  return pose;
}

// Out to the target and back to the unrotated orientation, looped.
engine::Quat ObstacleMotionController::TurnAt(double t) const {
  const double leg = _rotateDuration;
  // With a leg of 2 s, t = 5 lies 1 s into the second round, halfway to the target.
  const double into = IntoLoop(t, 2 * leg);
  const engine::Quat target = engine::Quat::Euler(_targetRotation);
  if (into < leg) return engine::Slerp(startRotation_, target, LegShare(into, 0, leg, _rotateEase));
  return engine::Slerp(target, engine::Quat::Euler(0, 360, 0),
                       LegShare(into - leg, 0, leg, _rotateEase));
}

// Legs alternate between the two heights, each waiting its delay first.
float ObstacleMotionController::HeightAt(double t) const {
  const double leg = _moveDelay + _moveDuration;
  // With a delay of 0.5 and a move of 1.5, a leg takes 2 s. At t = 5 two legs are done, so the
  // third runs in the first one's direction and is 1 s in: a third of its move. A leg without
  // length counts as none, which avoids dividing by zero.
  const auto legs = leg > 0 ? static_cast<long long>(std::floor(std::max(t, 0.0) / leg)) : 0;
  const bool reversed = legs % 2 == 1;
  const float from = reversed ? legToY_ : legFromY_;
  const float to = reversed ? legFromY_ : legToY_;
  return engine::Lerp(from, to, LegShare(t - legs * leg, _moveDelay, _moveDuration, _moveEase));
}

float ObstacleMotionController::SlideAt(double t) const {
  if (t < _moveDelay) return startZ_;
  // The delay comes off before the loop is applied. With a delay of 1 and a move of 2, t = 6
  // leaves 5, which is 1 s into the second round and halfway out.
  const double into = IntoLoop(t - _moveDelay, 2 * _moveDuration);
  if (into < _moveDuration)
    return engine::Lerp(startZ_, _targetLocation.z, LegShare(into, 0, _moveDuration, _moveEase));
  return engine::Lerp(_targetLocation.z, startZ_,
                      LegShare(into - _moveDuration, 0, _moveDuration, _moveEase));
}

// The running leg, then legs out and back in turn; each waits its own delay.
engine::Quat ObstacleMotionController::SwingAt(double t) const {
  const engine::Quat rest = engine::Quat::Euler(_targetLocation);
  const engine::Quat out = engine::Quat::Euler(_targetRotation);
  bool outward = swingingOut_;
  // Out and back can differ in length, so legs are taken off one by one instead of with a
  // remainder. The limit bounds the work for far predictions; past 64 legs the present rotation is
  // returned.
  for (int legs = 0; legs < 64; ++legs) {
    const double delay = outward ? _moveDelay : _moveDelay - _rotateDelay;
    const double length = std::max(delay, 0.0) + _rotateDuration;
    if (t < length || length <= 0) {
      // Linear because the swing's tweens are given no ease; setting one there means changing it
      // here too.
      const float share = LegShare(t, std::max(delay, 0.0), _rotateDuration, tween::Ease::Linear);
      return outward ? engine::Slerp(rest, out, share) : engine::Slerp(out, rest, share);
    }
    t -= length;
    outward = !outward;
  }
  return gameObject().transform().Rotation();
}

}  // namespace TorvelInteractive::Varn::GamePlay
