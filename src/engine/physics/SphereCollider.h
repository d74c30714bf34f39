// A sphere collider; a non-uniform scale grows it by its largest axis.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
  }

  physics::WorldShape ShapeAt(const physics::Pose& pose) const override;
  void VisitFields(FieldVisitor& v) override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
