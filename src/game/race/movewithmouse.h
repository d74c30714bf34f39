// Keeps an object under the pointer, a set distance in front of the main camera.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace TorvelInteractive::Varn::GamePlay {

// What turns a screen point into a world point: the camera's pose and its projection.
struct ScreenView {
  engine::Vec3 cameraPosition;
  engine::Quat cameraRotation;
  float verticalFieldOfView = 60;     // degrees
  engine::Vec2 screenSize{800, 600};  // pixels
};

// The world point on the ray through `screenPoint` (pixels, origin lower left) at `depth` in
// front of the camera, measured along its view axis.
engine::Vec3 ScreenToWorldPoint(const ScreenView& view, engine::Vec2 screenPoint, float depth);

class movewithmouse : public engine::Component {
 public:
  float MoveSpeed = 0.1f;  // distance from the camera
  engine::Vec3 MousePosition;

  void VisitFields(engine::FieldVisitor& v) override;

 protected:
  void Update() override;

 private:
  engine::GameObject* MainCamera();

  engine::Ref<engine::GameObject> camera_;  // searched for again once it stops being the main one
};

}  // namespace TorvelInteractive::Varn::GamePlay
