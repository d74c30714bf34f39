#include "engine/render/TextMesh.h"

#include "engine/Fields.h"

namespace engine {

void TextMesh::VisitFields(FieldVisitor& v) {
  v.Field("text", text);
  v.Field("characterSize", characterSize);
  v.Field("color", color);
}

}  // namespace engine
