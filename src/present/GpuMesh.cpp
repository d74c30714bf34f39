/*
 * Upload fills the mesh's own buffers and describes attributes 0 to 2, while DrawInstances points
 * attributes 3 to 10 into an instance buffer owned by the caller. The vertex array remembers the
 * enabled attributes, divisors and index buffer, so a draw sets only the instance pointers. Before
 * the first upload the index count is 0 and drawing does nothing.
 */
#include "present/GpuMesh.h"

namespace present {

namespace {

// With a buffer bound, GL reads the pointer argument as a byte offset into that buffer.
const void* Offset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

}  // namespace

void GpuMesh::Upload(const MeshGeometry& geometry) {
  // The GL objects are made on the first upload and reused by later ones, which replace just their
  // data.
  if (!vao_) {
    vao_ = MakeVertexArray();
    vertices_ = MakeBuffer();
    indices_ = MakeBuffer();
  }
  // Must be bound before the index buffer, because that binding is stored in the vertex array and
  // DrawInstances relies on finding it there.
  glBindVertexArray(vao_.get());
  glBindBuffer(GL_ARRAY_BUFFER, vertices_.get());
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(MeshVertex)),
               geometry.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.get());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(std::uint32_t)),
               geometry.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  // The call also records the buffer bound to GL_ARRAY_BUFFER at this moment, so the vertex buffer
  // has to be bound by now.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, color)));
  // Locations 3 to 10: the instance's frame, normal frame and colour, one set per instance.
  for (GLuint location = 3; location <= 10; ++location) {
    glEnableVertexAttribArray(location);
    // A divisor of 1 advances the attribute once per instance; the default of 0 would advance it
    // with each vertex.
    glVertexAttribDivisor(location, 1);
  }
  // Unbound so that a later index buffer binding elsewhere does not replace this mesh's.
  glBindVertexArray(0);
  count_ = static_cast<GLsizei>(geometry.indices.size());
}

void GpuMesh::DrawInstances(GLuint instances, std::size_t first, std::size_t count) const {
  if (count_ == 0 || count == 0) return;
  glBindVertexArray(vao_.get());
  glBindBuffer(GL_ARRAY_BUFFER, instances);
  const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
  // The first instance is selected by shifting the pointers, as the draw call itself has no
  // argument for it. An instance is 25 floats or 100 bytes, so `first` = 3 starts at byte 300 and
  // its colour at 384.
  const std::size_t base = first * sizeof(MeshInstance);
  const std::size_t columns[7] = {offsetof(MeshInstance, x),       offsetof(MeshInstance, y),
                                  offsetof(MeshInstance, z),       offsetof(MeshInstance, origin),
                                  offsetof(MeshInstance, normalX), offsetof(MeshInstance, normalY),
                                  offsetof(MeshInstance, normalZ)};
  for (GLuint i = 0; i < 7; ++i)
    glVertexAttribPointer(3 + i, 3, GL_FLOAT, GL_FALSE, stride, Offset(base + columns[i]));
  glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                        Offset(base + offsetof(MeshInstance, color)));
  glDrawElementsInstanced(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(count));
}

}  // namespace present
