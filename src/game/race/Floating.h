// Makes an object bob back and forth along a direction around where it was created.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace TorvelInteractive::Varn::GamePlay {

class Floating : public engine::Component {
 public:
  float Length = 0.05f;
  float speed = 1;  // radians per second
  engine::Vec3 direction{0, 1, 0};
  float currentAngle = 0;
  engine::Vec3 startPos;

  void VisitFields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace TorvelInteractive::Varn::GamePlay
