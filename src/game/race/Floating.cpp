/*
 * Swings an object along a line through its starting point, following the sine of an angle that
 * grows with game time.
 */
#include "game/race/Floating.h"

#include <cmath>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace TorvelInteractive::Varn::GamePlay {

void Floating::VisitFields(engine::FieldVisitor& v) {
  v.Field("Length", Length);
  v.Field("speed", speed);
  v.Field("direction", direction);
}

void Floating::Awake() {
  startPos = gameObject().transform().Position();
  // Unit length leaves Length alone to set the reach.
  direction = direction.Normalized();
}

void Floating::Update() {
  constexpr float kFullTurn = 2 * engine::kPi;
  currentAngle += static_cast<float>(time().DeltaTime()) * speed;
  // Keeps the angle small, so float steps stay precise over long runs.
  if (currentAngle >= kFullTurn) currentAngle -= kFullTurn;
  gameObject().transform().SetPosition(startPos + direction * (std::sin(currentAngle) * Length));
}

}  // namespace TorvelInteractive::Varn::GamePlay
