// A triangle mesh uploaded to GL: vertex array, vertex and index buffers.
#pragma once

#include "present/GlObjects.h"
#include "present/MeshGeometry.h"

namespace present {

class GpuMesh {
 public:
  GpuMesh() = default;
  explicit GpuMesh(const MeshGeometry& geometry) { Upload(geometry); }

  // Replaces the contents (a custom mesh changed).
  void Upload(const MeshGeometry& geometry);
  void Draw() const;
  bool Empty() const { return count_ == 0; }

 private:
  GlVertexArray vao_;
  GlBuffer vertices_;
  GlBuffer indices_;
  GLsizei count_ = 0;
};

}  // namespace present
