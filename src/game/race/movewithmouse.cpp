/*
 * Keeps its object under the pointer by projecting the screen position into the world every frame.
 */
#include "game/race/movewithmouse.h"

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/render/Camera.h"

namespace TorvelInteractive::Varn::GamePlay {

void movewithmouse::VisitFields(engine::FieldVisitor& v) {
  v.Field("MoveSpeed", MoveSpeed);
}

void movewithmouse::Update() {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  const engine::Vec2 pointer = runtime().input().PointerPosition();
  // MoveSpeed is the z of the screen point, not a rate; no time step is applied.
  MousePosition = {pointer.x, pointer.y, MoveSpeed};
  gameObject().transform().SetPosition(camera->ScreenToWorldPoint(MousePosition));
}

}  // namespace TorvelInteractive::Varn::GamePlay
