// Draws a simple mesh (box, sphere, capsule, cylinder) with one material colour. Obstacles tint
// it; the window layer draws it.
#pragma once

#include "engine/Component.h"
#include "engine/EnumNames.h"
#include "engine/Math.h"

namespace engine {

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Quad };

template <>
struct EnumNames<MeshShape> {
  static constexpr std::array<std::pair<std::string_view, MeshShape>, 5> members{{
      {"Box", MeshShape::Box},
      {"Sphere", MeshShape::Sphere},
      {"Capsule", MeshShape::Capsule},
      {"Cylinder", MeshShape::Cylinder},
      {"Quad", MeshShape::Quad},
  }};
};

class MeshRenderer : public Component {
 public:
  MeshShape shape = MeshShape::Box;
  Vec3 size{1, 1, 1};
  Color color{1, 1, 1, 1};  // the material's colour

  void VisitFields(FieldVisitor& v) override;
};

}  // namespace engine
