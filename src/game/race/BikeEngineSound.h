// Raises the bike sound's pitch with the rider's speed, so the engine is heard to rev up and
// slow down; the sound itself is the rider's (PathFollower mutes it when the race ends).
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace TorvelInteractive::Varn::GamePlay {

class PathFollower;

class BikeEngineSound : public engine::Component {
 public:
  float IdlePitch = 0.8f;  // standing still
  float TopPitch = 1.8f;   // at the rider's top speed

  void VisitFields(engine::FieldVisitor& v) override;
  // The pitch for a speed: idle at 0, top at `topSpeed` and above.
  float PitchFor(float speed, float topSpeed) const;

 protected:
  void Update() override;

 private:
  engine::Ref<PathFollower> rider_;  // the one on this object, looked up once
};

}  // namespace TorvelInteractive::Varn::GamePlay
