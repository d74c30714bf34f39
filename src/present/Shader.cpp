/*
 * Compiles two GLSL sources, links them into one program and deletes the intermediate shaders on
 * success and failure alike. A failing step returns an error with the stage or program name and
 * the driver's log.
 */
#include "present/Shader.h"

#include <string>

namespace present {

namespace {

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
  return log;
}

std::string ProgramLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::string log(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
  return log;
}

engine::Result<GLuint> Compile(GLenum kind, std::string_view source, std::string_view what) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.data();
  // The length is passed because a string_view need not end in a null character.
  const GLint length = static_cast<GLint>(source.size());
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The log has to be read before the shader is deleted, as it goes with it.
    std::string log = ShaderLog(shader);
    glDeleteShader(shader);
    return engine::Fail(std::string(what) + " does not compile: " + log);
  }
  return shader;
}

}  // namespace

engine::Result<GlProgram> BuildProgram(std::string_view name, std::string_view vertexSource,
                                       std::string_view fragmentSource) {
  auto vertex = Compile(GL_VERTEX_SHADER, vertexSource, std::string(name) + " vertex shader");
  if (!vertex) return vertex.error();
  auto fragment =
      Compile(GL_FRAGMENT_SHADER, fragmentSource, std::string(name) + " fragment shader");
  if (!fragment) {
    // Compile returns a bare GL id that nothing owns, so the finished vertex shader must be
    // deleted by hand here.
    glDeleteShader(*vertex);
    return fragment.error();
  }
  GlProgram program(glCreateProgram());
  glAttachShader(program.get(), *vertex);
  glAttachShader(program.get(), *fragment);
  glLinkProgram(program.get());
  // GL only marks an attached shader for deletion; it lives on until the program lets go of it.
  glDeleteShader(*vertex);
  glDeleteShader(*fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE)
    return engine::Fail(std::string(name) + " program does not link: " + ProgramLog(program.get()));
  return program;
}

}  // namespace present
