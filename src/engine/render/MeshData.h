// The triangles of a custom mesh (a road ribbon built from a spline, say), made once and then
// shared read-only between the renderers that show it. Positions are in the object's space.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Result.h"

namespace engine {

struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;           // one per position
  std::vector<Color> colors;           // empty, or one per position (tinted by the material colour)
  std::vector<std::uint32_t> indices;  // three per triangle, counter-clockwise seen from the front

  std::size_t TriangleCount() const { return indices.size() / 3; }
  // Fails naming the first list or index that does not fit the positions.
  Status Check() const;
  // Checked, then frozen for sharing.
  static Result<std::shared_ptr<const MeshData>> Share(MeshData data);
};

}  // namespace engine
