#include "engine/Math.h"

#include <algorithm>

namespace engine {

namespace {
// atan2 of a rounded -0 gives -180 for a half turn; the documented range is (-180, 180].
float HalfOpenDegrees(float degrees) {
  return degrees <= -180.0f + 1e-4f ? 180.0f : degrees;
}
}  // namespace

Vec3 Quat::ToEuler() const {
  // Rotation matrix entries of q = Ry * Rx * Rz.
  float m12 = 2 * (y * z - w * x);      // -sin(x)
  float m02 = 2 * (x * z + w * y);      // cos(x) sin(y)
  float m22 = 1 - 2 * (x * x + y * y);  // cos(x) cos(y)
  // atan2, not asin: in float, asin is off by hundredths of a degree near +-90.
  float cx = std::sqrt(m02 * m02 + m22 * m22);
  float ex = std::atan2(-m12, cx);
  float ey, ez;
  if (cx > 1e-3f) {
    float m10 = 2 * (x * y + w * z);      // cos(x) sin(z)
    float m11 = 1 - 2 * (x * x + z * z);  // cos(x) cos(z)
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock: fold z into y.
    float m00 = 1 - 2 * (y * y + z * z);
    float m20 = 2 * (x * z - w * y);
    ey = std::atan2(-m20, m00);
    ez = 0;
  }
  return {ex * kRadToDeg, HalfOpenDegrees(ey * kRadToDeg), HalfOpenDegrees(ez * kRadToDeg)};
}

Quat Slerp(Quat a, Quat b, float t) {
  float d = Dot(a, b);
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  if (d > 0.9995f) {
    Quat q{Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t), Lerp(a.w, b.w, t)};
    return q.Normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Angle(const Quat& a, const Quat& b) {
  float d = std::min(std::fabs(Dot(a, b)), 1.0f);
  return 2.0f * std::acos(d) * kRadToDeg;
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = forward.Normalized();
  if (f.SquaredLength() < 1e-12f) return {};
  Vec3 r = Cross(up, f).Normalized();
  if (r.SquaredLength() < 1e-12f) r = Cross(Vec3{1, 0, 0}, f).Normalized();
  Vec3 u = Cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float trace = r.x + u.y + f.z;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
  } else if (r.x > u.y && r.x > f.z) {
    float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2;
    q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
  } else if (u.y > f.z) {
    float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2;
    q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
  } else {
    float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2;
    q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
  }
  return q.Normalized();
}

}  // namespace engine
