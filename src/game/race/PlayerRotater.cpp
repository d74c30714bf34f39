/*
 * Yaws its object by composing a small turn onto the local rotation.
 */
#include "game/race/PlayerRotater.h"

#include "engine/Fields.h"
#include "engine/GameObject.h"

namespace TorvelInteractive::Varn::GamePlay {

void PlayerRotater::VisitFields(engine::FieldVisitor& v) {
  v.Field("RotationSpeed", RotationSpeed);
}

void PlayerRotater::Update() {
  auto& self = gameObject().transform();
  // No delta time enters: at RotationSpeed 2, 60 frames turn it 120 degrees.
  self.SetLocalRotation(self.LocalRotation() * engine::Quat::AngleAxis(RotationSpeed, {0, 1, 0}));
}

}  // namespace TorvelInteractive::Varn::GamePlay
