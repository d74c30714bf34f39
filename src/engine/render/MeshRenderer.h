// Draws a mesh with one material colour: a built-in shape, or custom triangles (MeshData) that
// game code hands over. Obstacles tint it; the window layer draws it. `size` scales every shape:
// the built-in ones are one unit across (Box 1x1x1, a Sphere of diameter 1, a Capsule and a
// Cylinder 1 wide and 2 tall along Y, a Quad 1x1 in the XY plane facing -Z, a Plane 1x1 in the XZ
// plane facing +Y); a Custom mesh's positions are multiplied by it.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/EnumNames.h"
#include "engine/Math.h"
#include "engine/render/MeshData.h"

namespace engine {

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Quad, Plane, Custom };

template <>
struct EnumNames<MeshShape> {
  static constexpr std::array<std::pair<std::string_view, MeshShape>, 7> members{{
      {"Box", MeshShape::Box},
      {"Sphere", MeshShape::Sphere},
      {"Capsule", MeshShape::Capsule},
      {"Cylinder", MeshShape::Cylinder},
      {"Quad", MeshShape::Quad},
      {"Plane", MeshShape::Plane},
      {"Custom", MeshShape::Custom},
  }};
};

class MeshRenderer : public Component {
 public:
  MeshShape shape = MeshShape::Box;
  Vec3 size{1, 1, 1};
  Color color{1, 1, 1, 1};  // the material's colour

  // The custom triangles, or null; drawn while `shape` is Custom.
  const std::shared_ptr<const MeshData>& Mesh() const { return mesh_; }
  // Shows `mesh` as a Custom shape (null: nothing to draw).
  void SetMesh(std::shared_ptr<const MeshData> mesh);

  void VisitFields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<const MeshData> mesh_;
};

}  // namespace engine
