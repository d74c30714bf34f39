/*
 * Turns the blade a little each frame, but only while both switches are on and a blade is
 * assigned.
 */
#include "game/race/HurdlesHandle.h"

#include "engine/Math.h"
#include "engine/Time.h"

namespace TorvelInteractive::Varn::GamePlay {

void HurdlesHandle::VisitFields(engine::FieldVisitor& v) {
  v.Field("SawBlade", SawBlade);
  v.Field("SawCheck", SawCheck);
  v.Field("SawPosition", SawPosition);
  v.Field("SawRotation", SawRotation);
  v.Field("SawSpinSpeed", SawSpinSpeed);
}

void HurdlesHandle::Update() {
  if (!SawCheck || !SawRotation || !SawBlade) return;
  auto& blade = SawBlade->transform();
  // Scaling by frame time keeps the speed even: at 360, a 0.02 s frame gives 7.2 degrees.
  const float degrees = SawSpinSpeed * static_cast<float>(time().DeltaTime());
  blade.SetLocalRotation(blade.LocalRotation() * engine::Quat::AngleAxis(degrees, {1, 0, 0}));
}

}  // namespace TorvelInteractive::Varn::GamePlay
