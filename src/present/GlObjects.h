// Owning handles of OpenGL objects: each deletes its object when it goes. Only src/present
// includes GL.
#pragma once

#include <epoxy/gl.h>

#include <utility>

namespace present {

// One GL name and the call that deletes it.
template <void (*Delete)(GLuint)>
class GlName {
 public:
  GlName() = default;
  // Takes over the name, which no other handle may own, or it would be deleted twice.
  explicit GlName(GLuint id) : id_(id) {}
  // Deleting calls GL, so the context must still be current when a handle goes.
  ~GlName() { Reset(); }
  // Leaves 0 behind, so the destructor of the moved-from handle deletes nothing.
  GlName(GlName&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
  GlName& operator=(GlName&& other) noexcept {
    // Without this test a self-move would delete the object and leave the handle empty.
    if (this != &other) {
      Reset();
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  GlName(const GlName&) = delete;
  GlName& operator=(const GlName&) = delete;

  GLuint get() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void Reset() {
    if (id_) Delete(id_);
    // Forgetting the name lets Reset be called again without a second delete.
    id_ = 0;
  }

 private:
  GLuint id_ = 0;
};

namespace gl_delete {
// These wrappers give the deleters one signature, and are real functions: epoxy's GL calls are
// pointers resolved at run time, which cannot be template arguments.
inline void Buffer(GLuint id) {
  glDeleteBuffers(1, &id);
}
inline void VertexArray(GLuint id) {
  glDeleteVertexArrays(1, &id);
}
inline void Texture(GLuint id) {
  glDeleteTextures(1, &id);
}
inline void Program(GLuint id) {
  glDeleteProgram(id);
}
}  // namespace gl_delete

using GlBuffer = GlName<gl_delete::Buffer>;
using GlVertexArray = GlName<gl_delete::VertexArray>;
using GlTexture = GlName<gl_delete::Texture>;
using GlProgram = GlName<gl_delete::Program>;

// Only a name is generated here; it becomes a buffer when first bound.
inline GlBuffer MakeBuffer() {
  GLuint id = 0;
  glGenBuffers(1, &id);
  return GlBuffer(id);
}
inline GlVertexArray MakeVertexArray() {
  GLuint id = 0;
  glGenVertexArrays(1, &id);
  return GlVertexArray(id);
}
inline GlTexture MakeTexture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  return GlTexture(id);
}

}  // namespace present
