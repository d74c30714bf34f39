/*
 * Gathers a frame's objects as instances and draws each built-in shape with one instanced call per
 * detail level. Begin stores the camera, derives the culling planes and empties the queues; the
 * Draw methods append to them, and End uploads the instances to one shared buffer and draws. The
 * buckets hold the full shapes first and the coarse ones after them, while custom meshes wait in a
 * separate list and get a call each. Nothing reaches the screen before End.
 */
#include "present/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Transform.h"
#include "present/Shader.h"

namespace present {

using engine::Vec3;

namespace {

// Locations 0 to 2 vary per vertex and 3 to 10 per instance, so they must agree with the
// attributes the mesh sets up. Scale is already in the instance's axes. Normals have axes of their
// own, because unequal scale would tilt them if they used the position's.
constexpr std::string_view kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 iX;
layout(location = 4) in vec3 iY;
layout(location = 5) in vec3 iZ;
layout(location = 6) in vec3 iOrigin;
layout(location = 7) in vec3 iNormalX;
layout(location = 8) in vec3 iNormalY;
layout(location = 9) in vec3 iNormalZ;
layout(location = 10) in vec4 iColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
  vWorld = iOrigin + iX * aPosition.x + iY * aPosition.y + iZ * aPosition.z;
  vNormal = iNormalX * aNormal.x + iNormalY * aNormal.y + iNormalZ * aNormal.z;
  vColor = aColor * iColor;
  gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)";

// Sun, sky light from above, and distance fog towards the sky colour; both faces lit.
constexpr std::string_view kFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uEye;
uniform vec3 uSky;
out vec4 oColor;
const vec3 kSun = normalize(vec3(0.35, 0.85, 0.4));
void main() {
  vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
  float light = 0.32 + 0.18 * (0.5 + 0.5 * n.y) + 0.62 * max(dot(n, kSun), 0.0);
  float fog = clamp((distance(vWorld, uEye) - 90.0) / 270.0, 0.0, 1.0);
  oColor = vec4(mix(vColor.rgb * light, uSky, fog * fog), vColor.a);
}
)";

// Where the fog in the fragment shader has turned everything into sky.
constexpr float kFogEnd = 360;

// The inverse transpose of [x y z] is [y×z z×x x×y] / det; only the sign of det matters once
// the shader normalises.
std::array<float, 9> NormalMatrix(const Vec3& x, const Vec3& y, const Vec3& z) {
  // Leaving out the division by det keeps flat shapes finite. Scaling x by 2 gives a = (1,0,0), b
  // = (0,2,0), c = (0,0,2), which leans normals away from x as the stretched surface needs. A
  // mirrored frame has a negative det, and without the flip its normals would point inwards.
  Vec3 a = engine::Cross(y, z), b = engine::Cross(z, x), c = engine::Cross(x, y);
  if (engine::Dot(x, a) < 0) {
    a = -a;
    b = -b;
    c = -c;
  }
  return {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
}

void Put(float (&out)[3], const Vec3& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

}  // namespace

engine::Result<std::unique_ptr<SceneRenderer>> SceneRenderer::Create() {
  auto program = BuildProgram("mesh", kVertex, kFragment);
  if (!program) return program.error();
  std::unique_ptr<SceneRenderer> r(new SceneRenderer());
  r->program_ = std::move(*program);
  r->view_projection_ = glGetUniformLocation(r->program_.get(), "uViewProjection");
  r->eye_ = glGetUniformLocation(r->program_.get(), "uEye");
  r->sky_ = glGetUniformLocation(r->program_.get(), "uSky");
  using engine::MeshShape;
  // The enum value is the array index, used alike for the full and the coarse set.
  auto at = [](MeshShape s) { return static_cast<std::size_t>(s); };
  r->shapes_[at(MeshShape::Box)].Upload(BoxGeometry());
  r->shapes_[at(MeshShape::Sphere)].Upload(SphereGeometry());
  r->shapes_[at(MeshShape::Capsule)].Upload(CapsuleGeometry());
  r->shapes_[at(MeshShape::Cylinder)].Upload(CylinderGeometry());
  r->shapes_[at(MeshShape::Quad)].Upload(QuadGeometry());
  r->shapes_[at(MeshShape::Plane)].Upload(PlaneGeometry());
  r->far_shapes_[at(MeshShape::Box)].Upload(BoxGeometry());
  // Half the rings and half the segments leave a quarter of the triangles: 56 instead of 224 for
  // the sphere.
  r->far_shapes_[at(MeshShape::Sphere)].Upload(SphereGeometry(4, 7));
  r->far_shapes_[at(MeshShape::Capsule)].Upload(CapsuleGeometry(2, 7));
  r->far_shapes_[at(MeshShape::Cylinder)].Upload(CylinderGeometry(7));
  r->far_shapes_[at(MeshShape::Quad)].Upload(QuadGeometry());
  r->far_shapes_[at(MeshShape::Plane)].Upload(PlaneGeometry());
  r->instances_ = MakeBuffer();
  // Clearing a vector keeps its capacity, so frames within these sizes do not allocate.
  for (auto& bucket : r->buckets_) bucket.reserve(512);
  r->singles_.reserve(64);
  r->staging_.reserve(4096);
  return r;
}

void SceneRenderer::Begin(const CameraView& camera, int width, int height) {
  // A window without area still gets a viewport of one pixel.
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  for (auto& bucket : buckets_) bucket.clear();
  singles_.clear();
  camera_ = camera;
  // The view's planes from the rows of the matrix: w ± x, w ± y, w ± z.
  const engine::Mat4& m = camera.viewProjection;
  // Planes come in pairs per row, plus then minus: i = 3 is row 1 with a minus, w - y. A point is
  // inside where all six are at least zero. They are not normalised, which Visible makes up for.
  for (int i = 0; i < 6; ++i) {
    const int row = i / 2;
    const float sign = i % 2 ? -1.f : 1.f;
    for (int col = 0; col < 4; ++col)
      planes_[static_cast<std::size_t>(i)][static_cast<std::size_t>(col)] =
          m.At(3, col) + sign * m.At(row, col);
  }
}

// Tests a bounding sphere and errs towards drawing: one that straddles a plane counts as visible.
bool SceneRenderer::Visible(const Vec3& c, float radius) const {
  // Past the fog's end everything is sky.
  if (engine::Distance(c, camera_.position) - radius > kFogEnd) return false;
  for (const auto& p : planes_) {
    // The plane value is the distance times the normal's length, so the radius is scaled alike.
    // With length 2 and radius 3 the sphere is out below -6.
    const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius * length) return false;
  }
  return true;
}

MeshInstance SceneRenderer::Instance(const Frame& f, const engine::Color& color) {
  MeshInstance i{};
  Put(i.x, f.x);
  Put(i.y, f.y);
  Put(i.z, f.z);
  Put(i.origin, f.origin);
  const std::array<float, 9> n = NormalMatrix(f.x, f.y, f.z);
  // The nine values are three columns in a row, one per normal axis.
  for (int k = 0; k < 3; ++k) {
    i.normalX[k] = n[static_cast<std::size_t>(k)];
    i.normalY[k] = n[static_cast<std::size_t>(3 + k)];
    i.normalZ[k] = n[static_cast<std::size_t>(6 + k)];
  }
  i.color[0] = color.r;
  i.color[1] = color.g;
  i.color[2] = color.b;
  i.color[3] = color.a;
  return i;
}

void SceneRenderer::DrawShape(const engine::Transform& transform, engine::MeshShape shape,
                              const Vec3& size, const engine::Color& color) {
  // An index past the built-in shapes would pick a coarse bucket of some other shape or run off
  // the array, so it draws nothing.
  const auto index = static_cast<std::size_t>(shape);
  if (index >= kShapes) return;
  // A unit cylinder is two units tall, as the capsule is; its geometry is one.
  const Vec3 extent =
      shape == engine::MeshShape::Cylinder ? Vec3{size.x, size.y * 2, size.z} : size;
  // Transforming the origin and the unit points, then subtracting, yields the axes with the
  // transform's own rotation and scale in them; the size is multiplied on top.
  const Vec3 origin = transform.TransformPoint({0, 0, 0});
  const Frame f{(transform.TransformPoint({1, 0, 0}) - origin) * extent.x,
                (transform.TransformPoint({0, 1, 0}) - origin) * extent.y,
                (transform.TransformPoint({0, 0, 1}) - origin) * extent.z, origin};
  // Every shape fits in the box of its frame's half axes.
  const float radius = 0.5f * (f.x.Length() + f.y.Length() + f.z.Length());
  if (!Visible(f.origin, radius)) return;
  // Under about 30 pixels across on a 720-pixel screen the coarse shape looks the same.
  const bool small = radius < 0.02f * engine::Distance(f.origin, camera_.position);
  // Coarse buckets sit kShapes further on. At distance 60 the limit is 1.2, so radius 1 goes
  // coarse; at distance 40 it is 0.8 and the full shape is used.
  buckets_[index + (small ? kShapes : 0)].push_back(Instance(f, color));
}

// Queued without a visibility test, since custom vertices may reach beyond the unit box that
// DrawShape's radius relies on. Just the mesh's address is kept, so the mesh must live until End.
void SceneRenderer::DrawMesh(const GpuMesh& mesh, const engine::Transform& transform,
                             const Vec3& size, const engine::Color& color) {
  const Vec3 origin = transform.TransformPoint({0, 0, 0});
  const Frame f{(transform.TransformPoint({1, 0, 0}) - origin) * size.x,
                (transform.TransformPoint({0, 1, 0}) - origin) * size.y,
                (transform.TransformPoint({0, 0, 1}) - origin) * size.z, origin};
  singles_.push_back({&mesh, Instance(f, color)});
}

void SceneRenderer::DrawCube(const Vec3& centre, float size, const engine::Color& color) {
  // The edge length serves as the radius; it exceeds the half diagonal, about 0.87 of the edge, so
  // no visible corner is lost.
  if (!Visible(centre, size)) return;
  const Frame f{{size, 0, 0}, {0, size, 0}, {0, 0, size}, centre};
  buckets_[static_cast<std::size_t>(engine::MeshShape::Box)].push_back(Instance(f, color));
}

void SceneRenderer::End() {
  glViewport(0, 0, width_, height_);
  const engine::Color& sky = camera_.background;
  glClearColor(sky.r, sky.g, sky.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  // Both sides are drawn, but the winding set below still matters: the fragment shader uses it to
  // choose which way the normal faces. With blending off, an alpha below 1 does not make a shape
  // see-through.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // The camera mirrors forward onto GL's -Z, which flips the winding of outward faces.
  glFrontFace(GL_CW);
  glUseProgram(program_.get());
  glUniformMatrix4fv(view_projection_, 1, GL_FALSE, camera_.viewProjection.Data());
  glUniform3f(eye_, camera_.position.x, camera_.position.y, camera_.position.z);
  glUniform3f(sky_, sky.r, sky.g, sky.b);

  // Buckets in order, then the singles. The draw loops below walk the same order, and changing one
  // without the other would pair meshes with the wrong instances.
  staging_.clear();
  for (const auto& bucket : buckets_) staging_.insert(staging_.end(), bucket.begin(), bucket.end());
  for (const Single& s : singles_) staging_.push_back(s.instance);
  if (!staging_.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, instances_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging_.size() * sizeof(MeshInstance)),
                 staging_.data(), GL_STREAM_DRAW);
    // Index of the next undrawn instance. Bucket sizes 3, 0, 5 start at 0, 3, 3, and the singles
    // follow from 8.
    std::size_t first = 0;
    for (std::size_t b = 0; b < buckets_.size(); ++b) {
      const GpuMesh& mesh = b < kShapes ? shapes_[b] : far_shapes_[b - kShapes];
      mesh.DrawInstances(instances_.get(), first, buckets_[b].size());
      first += buckets_[b].size();
    }
    for (const Single& s : singles_) s.mesh->DrawInstances(instances_.get(), first++, 1);
  }
  glBindVertexArray(0);
  // Back to GL's default winding for whatever draws next.
  glFrontFace(GL_CCW);
}

}  // namespace present
