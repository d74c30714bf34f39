/*
 * Lists the renderer in RenderWorld while it is enabled and visits its plain fields, which do not
 * include the mesh pointer.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/Fields.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void MeshRenderer::SetMesh(std::shared_ptr<const MeshData> mesh) {
  mesh_ = std::move(mesh);
  // Without this, a renderer left at Box would keep that shape despite its new mesh.
  shape = MeshShape::Custom;
}

void MeshRenderer::VisitFields(FieldVisitor& v) {
  v.Field("shape", shape);
  v.Field("size", size);
  v.Field("color", color);
}

void MeshRenderer::OnEnable() {
  RenderWorld::Instance().meshes_.Join(*this);
}

void MeshRenderer::OnDisable() {
  RenderWorld::Instance().meshes_.Leave(*this);
}

}  // namespace engine
