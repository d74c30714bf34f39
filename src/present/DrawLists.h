// What one frame draws, gathered from the scene: the 3-D drawables, and the UI graphics in
// drawing order with their rectangles in pixels.
#pragma once

#include <vector>

#include "engine/ui/RectTransform.h"

namespace engine {
class Camera;
class Component;
class MeshRenderer;
class ParticleSystem;
class Runtime;
class Text;
class TextMesh;
}  // namespace engine

namespace present {

struct UiItem {
  const engine::Component* graphic;  // Image, RawImage, Text or Slider
  engine::Rect pixels;
  float scale;  // pixels per canvas unit (text sizes)
};

struct DrawLists {
  std::vector<const engine::MeshRenderer*> meshes;
  std::vector<const engine::ParticleSystem*> particles;
  std::vector<const engine::Text*> worldTexts;  // labels outside any canvas, placed in 3-D
  std::vector<const engine::TextMesh*> textMeshes;
  std::vector<UiItem> ui;

  void Clear() {
    meshes.clear();
    particles.clear();
    worldTexts.clear();
    textMeshes.clear();
    ui.clear();
  }
};

// Fills `lists` for a screen of `screen` pixels (cleared first; capacity kept between frames).
void GatherDrawLists(engine::Runtime& runtime, engine::Vec2 screen, DrawLists& lists);

}  // namespace present
