// Turns an object steadily about its own vertical axis, a fixed amount every frame.
#pragma once

#include "engine/Component.h"

namespace TorvelInteractive::Varn::GamePlay {

class PlayerRotater : public engine::Component {
 public:
  float RotationSpeed = 0;  // degrees per frame

  void VisitFields(engine::FieldVisitor& v) override;

 protected:
  void Update() override;
};

}  // namespace TorvelInteractive::Varn::GamePlay
