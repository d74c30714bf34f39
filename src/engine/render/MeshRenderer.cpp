#include "engine/render/MeshRenderer.h"

#include "engine/Fields.h"

namespace engine {

void MeshRenderer::VisitFields(FieldVisitor& v) {
  v.Field("shape", shape);
  v.Field("size", size);
  v.Field("color", color);
}

}  // namespace engine
