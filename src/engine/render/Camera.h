// A perspective camera on its object: it looks along the object's +Z with its +Y up, and takes
// its aspect from the runtime's screen. Screen points are pixels, origin lower left, Y up.
//
// The matrices follow OpenGL's conventions: the view matrix maps world points into eye space,
// where the camera looks down -Z; the projection maps eye space into clip space (-1..1 depth).
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Matrix.h"

namespace engine {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};  // what the window is cleared to

  // The camera the scene is seen through (RenderWorld::MainCamera), or nullptr.
  static Camera* Main();

  // Width over height of the runtime's screen.
  float Aspect() const;
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

  // From the near plane through the screen point, away from the camera.
  Ray ScreenPointToRay(Vec2 screenPoint) const;
  // x and y in pixels; z the distance in front of the camera along its view axis (negative
  // behind it, where x and y are mirrored).
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // The inverse: the world point under screen point (x, y) at distance z along the view axis.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;

  void VisitFields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The tangent of half the vertical field of view.
  float HalfHeight() const;
  // -1..1 across the screen for a pixel position.
  Vec2 Normalized(Vec2 screenPoint) const;
};

}  // namespace engine
