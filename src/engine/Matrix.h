// 4x4 matrices for the drawing side: column-major (m[column * 4 + row]), as OpenGL takes them,
// acting on column vectors (p' = M p).
#pragma once

#include <array>

#include "engine/Math.h"

namespace engine {

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  friend bool operator==(const Vec4&, const Vec4&) = default;
};

struct Mat4 {
  std::array<float, 16> m{};

  float& At(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
  float At(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }
  const float* Data() const { return m.data(); }

  static Mat4 Identity() {
    Mat4 r;
    for (int i = 0; i < 4; ++i) r.At(i, i) = 1;
    return r;
  }
  // Columns: the images of the X, Y and Z axes, and the translation.
  static Mat4 FromAxes(const Vec3& x, const Vec3& y, const Vec3& z, const Vec3& translation) {
    Mat4 r = Identity();
    const Vec3* columns[4] = {&x, &y, &z, &translation};
    for (int c = 0; c < 4; ++c) {
      r.At(0, c) = columns[c]->x;
      r.At(1, c) = columns[c]->y;
      r.At(2, c) = columns[c]->z;
    }
    return r;
  }

  friend Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) {
        float sum = 0;
        for (int k = 0; k < 4; ++k) sum += a.At(row, k) * b.At(k, col);
        r.At(row, col) = sum;
      }
    return r;
  }
  friend Vec4 operator*(const Mat4& a, const Vec4& v) {
    auto row = [&](int r) {
      return a.At(r, 0) * v.x + a.At(r, 1) * v.y + a.At(r, 2) * v.z + a.At(r, 3) * v.w;
    };
    return {row(0), row(1), row(2), row(3)};
  }
  // A point (w = 1), divided by the resulting w when it is not 0.
  Vec3 MultiplyPoint(const Vec3& p) const {
    const Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
    const float w = r.w != 0 ? r.w : 1;
    return {r.x / w, r.y / w, r.z / w};
  }
};

}  // namespace engine
