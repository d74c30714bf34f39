// Column-major 4x4 matrices for handing transforms to GL.
#pragma once

#include <array>

#include "engine/Math.h"

namespace present {

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
  float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }
  const float* data() const { return m.data(); }

  // Columns: the three axes and the origin of a frame.
  static Mat4 FromAxes(const engine::Vec3& x, const engine::Vec3& y, const engine::Vec3& z,
                       const engine::Vec3& origin);
  // OpenGL's clip space from a vertical field of view in degrees.
  static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
  // From world to a camera at `position` turned by `rotation`, seeing along its +Z with +Y up;
  // GL's eye space looks along -Z, so the camera's forward axis is mirrored.
  static Mat4 View(const engine::Vec3& position, const engine::Quat& rotation);
  // Pixels of a width x height target, origin at the lower left.
  static Mat4 Ortho(float width, float height);

  friend Mat4 operator*(const Mat4& a, const Mat4& b);
};

// The matrix that carries normals for a model matrix's upper 3x3 (its inverse transpose, up to a
// positive factor), column-major.
std::array<float, 9> NormalMatrix(const engine::Vec3& x, const engine::Vec3& y,
                                  const engine::Vec3& z);

}  // namespace present
