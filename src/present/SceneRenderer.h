// Draws the 3-D world: the simple shapes and custom meshes of the enabled mesh renderers, lit by
// one sun and a sky term, fading into the sky colour with distance, seen from one camera. Draws
// are collected between Begin and End and sent as one instanced draw per mesh, which keeps a
// software GL's per-draw cost out of the frame.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Matrix.h"
#include "engine/Result.h"
#include "engine/render/MeshRenderer.h"
#include "present/GpuMesh.h"

namespace engine {
class Transform;
}

namespace present {

struct CameraView {
  engine::Mat4 viewProjection = engine::Mat4::Identity();
  engine::Vec3 position;
  engine::Color background{0.55f, 0.74f, 0.93f, 1};  // the clear colour, and the fog's
};

class SceneRenderer {
 public:
  static engine::Result<std::unique_ptr<SceneRenderer>> Create();

  // Sets the camera for the draws that follow (End clears to its background first).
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

 private:
  static constexpr std::size_t kShapes = 6;  // the built-in MeshShapes, Box to Plane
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
  GLint view_projection_ = -1, eye_ = -1, sky_ = -1;
  std::array<GpuMesh, kShapes> shapes_;      // by MeshShape, Box to Plane
  std::array<GpuMesh, kShapes> far_shapes_;  // fewer vertices, for shapes small on the screen
  // What this frame draws: near and far instances of each shape, then other meshes one by one.
  std::array<std::vector<MeshInstance>, 2 * kShapes> buckets_;
  std::vector<Single> singles_;
  std::vector<MeshInstance> staging_;
  GlBuffer instances_;
  CameraView camera_;
  std::array<std::array<float, 4>, 6> planes_{};  // a x + b y + c z + d >= 0 inside
  int width_ = 1, height_ = 1;
};

}  // namespace present
