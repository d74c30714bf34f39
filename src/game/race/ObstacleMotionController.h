// Moves a track obstacle for its whole life with one of five tweened patterns: a full turn, a
// hurdle going up and down, a sliding and spinning saw, a swing out and back, and a one-off
// move, grow and colour change. Its fields are read when it is created, so code that adds it
// sets them before the object becomes active.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "engine/Component.h"
#include "engine/EnumNames.h"
#include "engine/Fields.h"
#include "engine/Math.h"
#include "engine/physics/Geometry.h"
#include "kits/tween/Ease.h"

namespace TorvelInteractive::Varn::GamePlay {

class ObstacleMotionController : public engine::Component {
 public:
  enum class MotionType {
    FullRotateOnFixAxis = 0,
    MovementTwoWay = 1,
    SawMovement = 2,
    RotateOneWayAndBack = 3,
    MovementOneWayColorChangeAndScale = 4,
  };

  // Run time: local position when created.
  engine::Vec3 OrignalPosition;
  // Run time: the next leg's end of the up-and-down pattern (only Y is used).
  engine::Vec3 CurrentPos;
  // Target position, or the remembered start angles of the rotating patterns; zero: not set.
  engine::Vec3 _targetLocation;
  // Euler degrees.
  engine::Vec3 _targetRotation;
  float _moveDuration = 1;
  float _rotateDuration = 1;
  kits::tween::Ease _moveEase = kits::tween::Ease::Linear;
  kits::tween::Ease _rotateEase = kits::tween::Ease::Linear;
  engine::Color _targetColor;
  float _moveDelay = 0;
  // Taken off _moveDelay for the way back of the swing.
  float _rotateDelay = 0;
  float _scaleMultiplier = 3;
  float _colorChangeDuration = 1;
  MotionType _motionType = MotionType::FullRotateOnFixAxis;

  void VisitFields(engine::FieldVisitor& v) override;

  // Where the pattern will have moved this object `seconds` from now, in world space, for a
  // rider that plans ahead. Legs chained by completion each start up to a frame late, so a
  // prediction several legs ahead may be off by as many frames. The one-off pattern answers
  // its end pose once it has begun.
  engine::physics::Pose PoseIn(double seconds) const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  void FullRotateOnFixAxis();
  void MovementTwoWay();
  void SawMovement();
  void RotateOneWayAndBack();
  void MovementOneWayColorChangeAndScale();

  // Completion handlers of the pattern's own tweens.
  void MoveHurdleUpDown(engine::Vec3 pos);
  void RotateBackToOrignalRot(engine::Vec3 OrigRot);

  bool TargetLocationUnset() const { return _targetLocation == engine::Vec3{}; }
  // The tween of a leg started now counts its time from this frame.
  void StartLeg();
  engine::Quat TurnAt(double t) const;
  float HeightAt(double t) const;
  float SlideAt(double t) const;
  engine::Quat SwingAt(double t) const;

  // What the prediction starts from: when the pattern (or its running leg) began, and where.
  double startedAt_ = 0;
  double legStartedAt_ = 0;
  bool swingingOut_ = true;
  float legFromY_ = 0;
  float legToY_ = 0;
  float startZ_ = 0;
  engine::Quat startRotation_;
};

}  // namespace TorvelInteractive::Varn::GamePlay

template <>
struct engine::EnumNames<TorvelInteractive::Varn::GamePlay::ObstacleMotionController::MotionType> {
  using E = TorvelInteractive::Varn::GamePlay::ObstacleMotionController::MotionType;
  static constexpr std::array<std::pair<std::string_view, E>, 5> members{{
      {"FullRotateOnFixAxis", E::FullRotateOnFixAxis},
      {"MovementTwoWay", E::MovementTwoWay},
      {"SawMovement", E::SawMovement},
      {"RotateOneWayAndBack", E::RotateOneWayAndBack},
      {"MovementOneWayColorChangeAndScale", E::MovementOneWayColorChangeAndScale},
  }};
};
