/*
 * Keeps the text in RenderWorld's list from enable to disable, and visits the fields that say what
 * it shows and how.
 */
#include "engine/render/TextMesh.h"

#include "engine/Fields.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void TextMesh::VisitFields(FieldVisitor& v) {
  v.Field("text", text);
  v.Field("characterSize", characterSize);
  v.Field("color", color);
}

void TextMesh::OnEnable() {
  RenderWorld::Instance().text_meshes_.Join(*this);
}

void TextMesh::OnDisable() {
  RenderWorld::Instance().text_meshes_.Leave(*this);
}

}  // namespace engine
