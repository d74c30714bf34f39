// A capsule collider: a cylinder with hemispherical ends, `height` long overall (ends included)
// along one of the object's axes. Scale along that axis stretches the height; the larger scale of
// the other two grows the radius.
#pragma once

#include "engine/EnumNames.h"
#include "engine/physics/Collider.h"

namespace engine {

enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

template <>
struct EnumNames<CapsuleDirection> {
  static constexpr std::array<std::pair<std::string_view, CapsuleDirection>, 3> members{
      {{"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z}}};
};

class CapsuleCollider : public Collider {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
  }
  float Height() const { return height_; }
  void SetHeight(float height) {
    height_ = height;
    ShapeChanged();
  }
  CapsuleDirection Direction() const { return direction_; }
  void SetDirection(CapsuleDirection direction) {
    direction_ = direction;
    ShapeChanged();
  }

  physics::WorldShape ShapeAt(const physics::Pose& pose) const override;
  void VisitFields(FieldVisitor& v) override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace engine
