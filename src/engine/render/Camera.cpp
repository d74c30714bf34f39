/*
 * Converts between world space, screen points and the matrices used for projection. HalfHeight,
 * half the view's height at depth 1, sets the scale for both the projection matrix and the point
 * conversions. The point conversions measure depth along the camera's local +z, while the view
 * matrix makes what lies ahead negative, so the two kinds of eye coordinates can't be mixed.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/render/RenderWorld.h"

namespace engine {

namespace {
// Keeps the projection finite whatever the data says.
constexpr float kMinimumFieldOfView = 1e-3f;
// At 180 the half angle would be 90 degrees, where the tangent has no finite value.
constexpr float kMaximumFieldOfView = 179;
}  // namespace

Camera* Camera::Main() {
  return RenderWorld::Instance().MainCamera();
}

float Camera::Aspect() const {
  return runtime().screen().Aspect();
}

float Camera::HalfHeight() const {
  // Clamp would let NaN through, so non-finite values take 60 instead, giving a half height of
  // about 0.577.
  const float fov = std::isfinite(fieldOfView)
                        ? std::clamp(fieldOfView, kMinimumFieldOfView, kMaximumFieldOfView)
                        : 60.0f;
  return std::tan(fov * 0.5f * kDegToRad);
}

Vec2 Camera::Normalized(Vec2 screenPoint) const {
  const Vec2 size = runtime().screen().Size();
  // Maps 0 to -1 and the full size to 1, so the screen's centre becomes (0, 0).
  return {screenPoint.x / size.x * 2 - 1, screenPoint.y / size.y * 2 - 1};
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = gameObject().transform();
  const Quat q = t.Rotation();
  const Vec3 right = q * Vec3{1, 0, 0};
  const Vec3 up = q * Vec3{0, 1, 0};
  // Negated forward: the projection expects visible points at negative z. This also flips
  // handedness between world and eye space.
  const Vec3 back = q * Vec3{0, 0, -1};
  const Vec3 p = t.Position();
  // The rows are the eye axes in world terms; the inverse of a rotation is its transpose.
  Mat4 view = Mat4::Identity();
  const Vec3* rows[3] = {&right, &up, &back};
  for (int r = 0; r < 3; ++r) {
    view.At(r, 0) = rows[r]->x;
    view.At(r, 1) = rows[r]->y;
    view.At(r, 2) = rows[r]->z;
    // Moves the camera's own position to the eye origin.
    view.At(r, 3) = -Dot(*rows[r], p);
  }
  return view;
}

Mat4 Camera::ProjectionMatrix() const {
  const float n = nearClipPlane;
  const float f = farClipPlane;
  const float focal = 1 / HalfHeight();
  Mat4 m;
  m.At(0, 0) = focal / Aspect();
  m.At(1, 1) = focal;
  // After the divide by w, eye depth -n lands on -1 and -f on 1. The near and far planes must
  // differ, or this divides by zero.
  m.At(2, 2) = (f + n) / (n - f);
  m.At(2, 3) = 2 * f * n / (n - f);
  // Makes w the distance ahead of the camera, which gives the perspective divide.
  m.At(3, 2) = -1;
  return m;
}

Ray Camera::ScreenPointToRay(Vec2 screenPoint) const {
  const Vec2 ndc = Normalized(screenPoint);
  const float h = HalfHeight();
  const Vec3 local{ndc.x * h * Aspect(), ndc.y * h, 1};
  const Transform& t = gameObject().transform();
  const Vec3 through = t.Rotation() * local;
  // The origin needs the unnormalized vector: its local z is 1, so scaling by nearClipPlane lands
  // exactly on the near plane, even off centre.
  return {t.Position() + through * nearClipPlane, through.Normalized()};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Transform& t = gameObject().transform();
  const Vec3 local = t.Rotation().Inverse() * (world - t.Position());
  const Vec2 size = runtime().screen().Size();
  // A point level with the camera has no projection, so the screen centre at depth 0 is returned
  // instead of dividing by zero.
  if (local.z == 0) return {size.x * 0.5f, size.y * 0.5f, 0};
  const float h = HalfHeight();
  const float nx = local.x / (local.z * h * Aspect());
  const float ny = local.y / (local.z * h);
  // Points behind the camera also get coordinates, mirrored through the centre; a negative z tells
  // them apart.
  return {(nx + 1) * 0.5f * size.x, (ny + 1) * 0.5f * size.y, local.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const Vec2 ndc = Normalized({screen.x, screen.y});
  const float h = HalfHeight();
  const float depth = screen.z;
  // Undoes WorldToScreenPoint, with z as depth along the view direction, not distance from the
  // camera. Depth 0 gives the camera's position for every screen point.
  const Vec3 local{ndc.x * h * Aspect() * depth, ndc.y * h * depth, depth};
  const Transform& t = gameObject().transform();
  return t.Position() + t.Rotation() * local;
}

void Camera::VisitFields(FieldVisitor& v) {
  v.Field("fieldOfView", fieldOfView);
  v.Field("nearClipPlane", nearClipPlane);
  v.Field("farClipPlane", farClipPlane);
  v.Field("backgroundColor", backgroundColor);
}

void Camera::OnEnable() {
  RenderWorld::Instance().cameras_.Join(*this);
}

void Camera::OnDisable() {
  RenderWorld::Instance().cameras_.Leave(*this);
}

}  // namespace engine
