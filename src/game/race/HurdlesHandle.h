// Spins a saw blade about its own X axis while the saw is switched on.
#pragma once

#include "engine/Component.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace TorvelInteractive::Varn::GamePlay {

class HurdlesHandle : public engine::Component {
 public:
  engine::Ref<engine::GameObject> SawBlade;
  bool SawCheck = false;
  // Kept for the level data; nothing reads it.
  bool SawPosition = false;
  bool SawRotation = false;
  // Degrees per second of game time.
  float SawSpinSpeed = 360;

  void VisitFields(engine::FieldVisitor& v) override;

 protected:
  void Update() override;
};

}  // namespace TorvelInteractive::Varn::GamePlay
