#include "present/Mat4.h"

#include <cmath>

namespace present {

using engine::Vec3;

Mat4 Mat4::FromAxes(const Vec3& x, const Vec3& y, const Vec3& z, const Vec3& origin) {
  Mat4 r;
  r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, origin.x, origin.y, origin.z, 1};
  return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
  const float f = 1.0f / std::tan(fovYDegrees * engine::kDegToRad * 0.5f);
  Mat4 r;
  r.m = {};
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  r.at(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
  r.at(2, 3) = 2 * farPlane * nearPlane / (nearPlane - farPlane);
  r.at(3, 2) = -1;
  return r;
}

Mat4 Mat4::View(const Vec3& position, const engine::Quat& rotation) {
  const engine::Quat inverse = rotation.Inverse();
  const Vec3 x = inverse * Vec3{1, 0, 0};
  const Vec3 y = inverse * Vec3{0, 1, 0};
  const Vec3 z = inverse * Vec3{0, 0, 1};
  const Vec3 t = inverse * (-position);
  // Rows of the camera's frame; the third negated so that forward is GL's -Z.
  Mat4 r = FromAxes(x, y, z, t);
  for (int col = 0; col < 4; ++col) r.at(2, col) = -r.at(2, col);
  return r;
}

Mat4 Mat4::Ortho(float width, float height) {
  Mat4 r;
  r.at(0, 0) = 2 / width;
  r.at(1, 1) = 2 / height;
  r.at(2, 2) = -1;
  r.at(0, 3) = -1;
  r.at(1, 3) = -1;
  return r;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.at(row, k) * b.at(k, col);
      r.at(row, col) = sum;
    }
  return r;
}

std::array<float, 9> NormalMatrix(const Vec3& x, const Vec3& y, const Vec3& z) {
  // The inverse transpose of [x y z] is [y×z z×x x×y] / det; only the sign of det matters once
  // the shader normalises.
  Vec3 a = engine::Cross(y, z), b = engine::Cross(z, x), c = engine::Cross(x, y);
  if (engine::Dot(x, a) < 0) {
    a = -a;
    b = -b;
    c = -c;
  }
  return {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
}

}  // namespace present
