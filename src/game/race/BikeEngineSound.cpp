/*
 * Maps the rider's speed linearly onto a pitch range and applies it to the rider's own sound
 * source on each presented update.
 */
#include "game/race/BikeEngineSound.h"

#include <algorithm>
#include <cmath>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/audio/AudioSource.h"
#include "game/race/PathFollower.h"

namespace TorvelInteractive::Varn::GamePlay {

void BikeEngineSound::VisitFields(engine::FieldVisitor& v) {
  v.Field("IdlePitch", IdlePitch);
  v.Field("TopPitch", TopPitch);
}

float BikeEngineSound::PitchFor(float speed, float topSpeed) const {
  // A top speed of 0 or a speed that is not finite counts as standing still, which keeps NaN out
  // of the pitch. With the default pitches, 15 of 30 gives 0.8 + 1.0 * 0.5 = 1.3.
  const float share =
      topSpeed > 0 && std::isfinite(speed) ? std::clamp(speed / topSpeed, 0.f, 1.f) : 0.f;
  return IdlePitch + (TopPitch - IdlePitch) * share;
}

void BikeEngineSound::Update() {
  if (!runtime().Presented()) return;  // nobody hears it
  if (!rider_) rider_ = gameObject().GetComponent<PathFollower>();
  auto* rider = rider_.Get();
  if (!rider || !rider->BikeSoundSource) return;
  rider->BikeSoundSource->SetPitch(PitchFor(rider->ActualSpeed, rider->MaxBikeSpeed));
}

}  // namespace TorvelInteractive::Varn::GamePlay
