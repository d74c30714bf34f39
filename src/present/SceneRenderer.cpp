#include "present/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Transform.h"
#include "present/Shader.h"

namespace present {

using engine::Vec3;

namespace {

constexpr std::string_view kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormal;
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormal * aNormal;
  gl_Position = uViewProjection * world;
}
)";

// Sun, sky light from above, and distance fog towards the sky colour; both faces lit.
constexpr std::string_view kFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uEye;
out vec4 oColor;
const vec3 kSun = normalize(vec3(0.35, 0.85, 0.4));
const vec3 kSky = vec3(0.55, 0.74, 0.93);
void main() {
  vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
  float light = 0.32 + 0.18 * (0.5 + 0.5 * n.y) + 0.62 * max(dot(n, kSun), 0.0);
  float fog = clamp((distance(vWorld, uEye) - 90.0) / 270.0, 0.0, 1.0);
  oColor = vec4(mix(uColor.rgb * light, kSky, fog * fog), uColor.a);
}
)";

// Where the fog in the fragment shader has turned everything into sky.
constexpr float kFogEnd = 360;

// The axes of a transform's frame in the world, each scaled by `size`.
struct Frame {
  Vec3 x, y, z, origin;
};
Frame WorldFrame(const engine::Transform& t, const Vec3& size) {
  const Vec3 origin = t.TransformPoint({0, 0, 0});
  return {(t.TransformPoint({1, 0, 0}) - origin) * size.x,
          (t.TransformPoint({0, 1, 0}) - origin) * size.y,
          (t.TransformPoint({0, 0, 1}) - origin) * size.z, origin};
}

}  // namespace

engine::Result<std::unique_ptr<SceneRenderer>> SceneRenderer::Create() {
  auto program = BuildProgram("mesh", kVertex, kFragment);
  if (!program) return program.error();
  std::unique_ptr<SceneRenderer> r(new SceneRenderer());
  r->program_ = std::move(*program);
  const GLuint p = r->program_.get();
  r->view_projection_ = glGetUniformLocation(p, "uViewProjection");
  r->model_ = glGetUniformLocation(p, "uModel");
  r->normal_ = glGetUniformLocation(p, "uNormal");
  r->color_ = glGetUniformLocation(p, "uColor");
  r->eye_ = glGetUniformLocation(p, "uEye");
  using engine::MeshShape;
  r->shapes_[static_cast<std::size_t>(MeshShape::Box)].Upload(BoxGeometry());
  r->shapes_[static_cast<std::size_t>(MeshShape::Sphere)].Upload(SphereGeometry());
  r->shapes_[static_cast<std::size_t>(MeshShape::Capsule)].Upload(CapsuleGeometry());
  r->shapes_[static_cast<std::size_t>(MeshShape::Cylinder)].Upload(CylinderGeometry());
  r->shapes_[static_cast<std::size_t>(MeshShape::Quad)].Upload(QuadGeometry());
  return r;
}

void SceneRenderer::Begin(const CameraView& camera, int width, int height) {
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  glViewport(0, 0, width_, height_);
  glClearColor(kSky.r, kSky.g, kSky.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // The camera mirrors forward onto GL's -Z, which flips the winding of outward faces.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  // Past the fog's end everything is sky: nothing there needs drawing.
  const float farPlane = std::min(camera.farPlane, kFogEnd);
  view_projection_matrix_ =
      Mat4::Perspective(camera.fieldOfView, aspect, camera.nearPlane, farPlane) *
      Mat4::View(camera.position, camera.rotation);
  // The view's planes from the rows of the matrix: w ± x, w ± y, w ± z.
  const Mat4& m = view_projection_matrix_;
  for (int i = 0; i < 6; ++i) {
    const int row = i / 2;
    const float sign = i % 2 ? -1.f : 1.f;
    for (int col = 0; col < 4; ++col)
      planes_[static_cast<std::size_t>(i)][static_cast<std::size_t>(col)] =
          m.at(3, col) + sign * m.at(row, col);
  }
  glUseProgram(program_.get());
  glUniformMatrix4fv(view_projection_, 1, GL_FALSE, view_projection_matrix_.data());
  glUniform3f(eye_, camera.position.x, camera.position.y, camera.position.z);
}

void SceneRenderer::Submit(const GpuMesh& mesh, const Mat4& model,
                           const std::array<float, 9>& normal, const engine::Color& color) {
  glUniformMatrix4fv(model_, 1, GL_FALSE, model.data());
  glUniformMatrix3fv(normal_, 1, GL_FALSE, normal.data());
  glUniform4f(color_, color.r, color.g, color.b, color.a);
  mesh.Draw();
}

void SceneRenderer::DrawShape(const engine::Transform& transform, engine::MeshShape shape,
                              const Vec3& size, const engine::Color& color) {
  // A unit cylinder is two units tall, as the capsule is; its geometry is one.
  const Vec3 extent =
      shape == engine::MeshShape::Cylinder ? Vec3{size.x, size.y * 2, size.z} : size;
  DrawMesh(shapes_[static_cast<std::size_t>(shape)], transform, extent, color);
}

bool SceneRenderer::Visible(const Vec3& c, float radius) const {
  for (const auto& p : planes_) {
    const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius * length) return false;
  }
  return true;
}

void SceneRenderer::DrawMesh(const GpuMesh& mesh, const engine::Transform& transform,
                             const Vec3& size, const engine::Color& color) {
  const Frame f = WorldFrame(transform, size);
  // Every shape fits in the box of its frame's half axes.
  if (!Visible(f.origin, 0.5f * (f.x.Length() + f.y.Length() + f.z.Length()))) return;
  Submit(mesh, Mat4::FromAxes(f.x, f.y, f.z, f.origin), NormalMatrix(f.x, f.y, f.z), color);
}

void SceneRenderer::DrawCube(const Vec3& centre, float size, const engine::Color& color) {
  if (!Visible(centre, size)) return;
  const Vec3 x{size, 0, 0}, y{0, size, 0}, z{0, 0, size};
  Submit(shapes_[static_cast<std::size_t>(engine::MeshShape::Box)], Mat4::FromAxes(x, y, z, centre),
         NormalMatrix(x, y, z), color);
}

void SceneRenderer::End() {
  glBindVertexArray(0);
  glFrontFace(GL_CCW);
}

bool SceneRenderer::ToScreen(const Vec3& world, engine::Vec2& pixel) const {
  const Mat4& m = view_projection_matrix_;
  float clip[4];
  for (int row = 0; row < 4; ++row)
    clip[row] =
        m.at(row, 0) * world.x + m.at(row, 1) * world.y + m.at(row, 2) * world.z + m.at(row, 3);
  if (clip[3] <= 1e-4f) return false;
  pixel = {(clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<float>(width_),
           (clip[1] / clip[3] * 0.5f + 0.5f) * static_cast<float>(height_)};
  return true;
}

}  // namespace present
