// The simple shapes the renderer draws, as triangle lists built on the CPU once. Each shape is
// centred on its object's origin: box 1x1x1, sphere of diameter 1, cylinder of diameter 1 and
// height 1 (the renderer doubles it: a MeshRenderer's unit cylinder is 2 tall), capsule of
// diameter 1 and height 2 (hemisphere ends), quad 1x1 in the XY plane facing -Z, plane 1x1 in
// the XZ plane facing +Y.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"

namespace present {

struct MeshVertex {
  engine::Vec3 position;
  engine::Vec3 normal;
  engine::Color color{1, 1, 1, 1};  // multiplies the material colour
};

struct MeshGeometry {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

MeshGeometry BoxGeometry();
MeshGeometry SphereGeometry(int rings = 8, int segments = 14);
MeshGeometry CylinderGeometry(int segments = 14);
MeshGeometry CapsuleGeometry(int rings = 4, int segments = 14);
MeshGeometry QuadGeometry();
// 1x1 in the XZ plane facing +Y.
MeshGeometry PlaneGeometry();

}  // namespace present
