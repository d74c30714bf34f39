#include "game/race/movewithmouse.h"

#include <cmath>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"

namespace TorvelInteractive::Varn::GamePlay {

using engine::GameObject;
using engine::Vec3;

Vec3 ScreenToWorldPoint(const ScreenView& view, engine::Vec2 screenPoint, float depth) {
  const float halfHeight = std::tan(view.verticalFieldOfView * 0.5f * engine::kDegToRad);
  const float aspect = view.screenSize.y > 0 ? view.screenSize.x / view.screenSize.y : 1;
  // -1..1 across the screen, Y up.
  const float nx = view.screenSize.x > 0 ? screenPoint.x / view.screenSize.x * 2 - 1 : 0;
  const float ny = view.screenSize.y > 0 ? screenPoint.y / view.screenSize.y * 2 - 1 : 0;
  const Vec3 local{nx * halfHeight * aspect * depth, ny * halfHeight * depth, depth};
  return view.cameraPosition + view.cameraRotation * local;
}

void movewithmouse::VisitFields(engine::FieldVisitor& v) {
  v.Field("MoveSpeed", MoveSpeed);
}

void movewithmouse::Update() {
  // The runtime has no camera model yet: the main camera is the object tagged "MainCamera",
  // seen through the default projection.
  auto* camera = MainCamera();
  if (!camera) return;
  const engine::Vec2 pointer = runtime().input().PointerPosition();
  MousePosition = {pointer.x, pointer.y, MoveSpeed};
  ScreenView view;
  view.cameraPosition = camera->transform().Position();
  view.cameraRotation = camera->transform().Rotation();
  gameObject().transform().SetPosition(ScreenToWorldPoint(view, pointer, MoveSpeed));
}

GameObject* movewithmouse::MainCamera() {
  GameObject* camera = camera_.Get();
  if (!camera || !camera->ActiveInHierarchy() || !camera->CompareTag("MainCamera")) {
    camera = runtime().objects().FindWithTag("MainCamera");
    camera_ = camera;
  }
  return camera;
}

}  // namespace TorvelInteractive::Varn::GamePlay
