// A triangle mesh uploaded to GL (vertex array, vertex and index buffers), drawn many times at
// once from a buffer of per-instance frames and colours.
#pragma once

#include <cstddef>

#include "present/GlObjects.h"
#include "present/MeshGeometry.h"

namespace present {

// One drawn copy: the columns of its model matrix, of its normal matrix, and its colour.
struct MeshInstance {
  float x[3], y[3], z[3], origin[3];
  float normalX[3], normalY[3], normalZ[3];
  float color[4];
};

class GpuMesh {
 public:
  GpuMesh() = default;
  explicit GpuMesh(const MeshGeometry& geometry) { Upload(geometry); }

  // Replaces the contents (a custom mesh changed).
  void Upload(const MeshGeometry& geometry);
  // `count` instances read from `instances` (bound as GL_ARRAY_BUFFER) from instance `first` on.
  void DrawInstances(GLuint instances, std::size_t first, std::size_t count) const;
  bool Empty() const { return count_ == 0; }

 private:
  GlVertexArray vao_;
  GlBuffer vertices_;
  GlBuffer indices_;
  GLsizei count_ = 0;
};

}  // namespace present
