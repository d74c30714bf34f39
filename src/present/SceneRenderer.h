// Draws the 3-D world: the simple shapes and custom meshes of the enabled mesh renderers, lit by
// one sun and a sky term, fading into the sky colour with distance, seen from one camera. Draws
// are collected between Begin and End and sent as one instanced draw per mesh, which keeps a
// software GL's per-draw cost out of the frame.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Result.h"
#include "engine/render/MeshRenderer.h"
#include "present/GpuMesh.h"
#include "present/Mat4.h"

namespace engine {
class Transform;
}

namespace present {

struct CameraView {
  engine::Vec3 position;
  engine::Quat rotation;
  float fieldOfView = 60;  // vertical, degrees
  float nearPlane = 0.3f;
  float farPlane = 1000;
};

class SceneRenderer {
 public:
  static engine::Result<std::unique_ptr<SceneRenderer>> Create();

  // Clears to the sky and sets the camera for the draws that follow.
  void Begin(const CameraView& camera, int width, int height);
  // A built-in shape of `size` in the frame of `transform`.
  void DrawShape(const engine::Transform& transform, engine::MeshShape shape,
                 const engine::Vec3& size, const engine::Color& color);
  // An uploaded mesh in the frame of `transform`, scaled by `size`; it must live until End().
  void DrawMesh(const GpuMesh& mesh, const engine::Transform& transform, const engine::Vec3& size,
                const engine::Color& color);
  // A small cube at a world point (particles).
  void DrawCube(const engine::Vec3& centre, float size, const engine::Color& color);
  // Sends what was collected.
  void End();

  // World point to pixels (origin lower left); false when behind the camera.
  bool ToScreen(const engine::Vec3& world, engine::Vec2& pixel) const;

  static constexpr engine::Color kSky{0.55f, 0.74f, 0.93f, 1};

 private:
  static constexpr std::size_t kShapes = 5;  // the built-in MeshShapes, Box to Quad
  struct Frame {
    engine::Vec3 x, y, z, origin;
  };
  struct Single {
    const GpuMesh* mesh;
    MeshInstance instance;
  };

  SceneRenderer() = default;
  // Whether a sphere can be seen: inside the view's six planes.
  bool Visible(const engine::Vec3& centre, float radius) const;
  static MeshInstance Instance(const Frame& f, const engine::Color& color);

  GlProgram program_;
  GLint view_projection_ = -1, eye_ = -1;
  std::array<GpuMesh, kShapes> shapes_;      // by MeshShape
  std::array<GpuMesh, kShapes> far_shapes_;  // fewer vertices, for shapes small on the screen
  // What this frame draws: near and far instances of each shape, then other meshes one by one.
  std::array<std::vector<MeshInstance>, 2 * kShapes> buckets_;
  std::vector<Single> singles_;
  std::vector<MeshInstance> staging_;
  GlBuffer instances_;
  engine::Vec3 eye_position_;
  Mat4 view_projection_matrix_;
  std::array<std::array<float, 4>, 6> planes_{};  // a x + b y + c z + d >= 0 inside
  int width_ = 1, height_ = 1;
};

}  // namespace present
