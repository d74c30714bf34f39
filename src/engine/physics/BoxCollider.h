// A box collider: `size` along the object's axes, scaled by the object's world scale.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  const Vec3& Size() const { return size_; }
  void SetSize(const Vec3& size) {
    size_ = size;
    ShapeChanged();
  }

  physics::WorldShape ShapeAt(const physics::Pose& pose) const override;
  void VisitFields(FieldVisitor& v) override;

 private:
  Vec3 size_{1, 1, 1};
};

}  // namespace engine
