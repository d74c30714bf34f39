// What there is to draw, reached with RenderWorld::Instance(): the enabled cameras, mesh
// renderers, particle systems and 3-D texts, each kept as the components are enabled and
// disabled (as the physics world keeps its colliders). The window layer reads these lists and
// never walks the object tree. UI graphics are drawn in layout order: UiWorld (ui/UiWorld.h).
#pragma once

#include <vector>

#include "engine/EnabledList.h"
#include "engine/Instance.h"

namespace engine {

class Camera;
class MeshRenderer;
class ParticleSystem;
class TextMesh;

class RenderWorld : public SingleInstance<RenderWorld> {
 public:
  const std::vector<Camera*>& Cameras() const { return cameras_.Members(); }
  const std::vector<MeshRenderer*>& Meshes() const { return meshes_.Members(); }
  const std::vector<ParticleSystem*>& Particles() const { return particles_.Members(); }
  const std::vector<TextMesh*>& TextMeshes() const { return text_meshes_.Members(); }

  // The camera the scene is seen through: the first enabled camera on an object tagged
  // "MainCamera", else the first enabled camera; nullptr when none is enabled.
  Camera* MainCamera() const;

 private:
  friend class Camera;
  friend class MeshRenderer;
  friend class ParticleSystem;
  friend class TextMesh;

  EnabledList<Camera> cameras_;
  EnabledList<MeshRenderer> meshes_;
  EnabledList<ParticleSystem> particles_;
  EnabledList<TextMesh> text_meshes_;
};

}  // namespace engine
