// Keeps an object under the pointer, a set distance in front of the main camera.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace TorvelInteractive::Varn::GamePlay {

class movewithmouse : public engine::Component {
 public:
  float MoveSpeed = 0.1f;  // distance from the camera
  engine::Vec3 MousePosition;

  void VisitFields(engine::FieldVisitor& v) override;

 protected:
  void Update() override;
};

}  // namespace TorvelInteractive::Varn::GamePlay
