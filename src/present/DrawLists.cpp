// TEMPORARY: walks the active object tree each frame until the engine keeps the lists of enabled
// drawables itself; then this file reads those lists instead.
#include "present/DrawLists.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace present {

namespace {

// Gives null both for a missing component and for one that is inactive or disabled, so callers
// need a single test.
template <class T>
const T* Enabled(const engine::GameObject& o) {
  const T* c = o.GetComponent<T>();
  return c && c->IsActiveAndEnabled() ? c : nullptr;
}

// Stops at an object with a canvas, even a disabled one, so nothing below it reaches the world
// lists. This is what separates a Text placed in 3-D from one in the UI.
void WalkWorld(const engine::GameObject& o, DrawLists& lists) {
  if (!o.ActiveInHierarchy() || o.GetComponent<engine::Canvas>()) return;
  // Going through the components one by one lets an object with two mesh renderers add both.
  for (const auto& c : o.Components()) {
    if (!c->IsActiveAndEnabled()) continue;
    if (auto* m = dynamic_cast<const engine::MeshRenderer*>(c.get())) lists.meshes.push_back(m);
    if (auto* p = dynamic_cast<const engine::ParticleSystem*>(c.get()))
      lists.particles.push_back(p);
    if (auto* t = dynamic_cast<const engine::Text*>(c.get())) lists.worldTexts.push_back(t);
    if (auto* t = dynamic_cast<const engine::TextMesh*>(c.get())) lists.textMeshes.push_back(t);
  }
  for (const auto& child : o.Children()) WalkWorld(*child, lists);
}

// `parent` and `area` stay in canvas units, and children receive the unscaled area, so the scale
// is applied once per item at any depth. With scale 2, an area of (10, 20, 100, 50) becomes (20,
// 40, 200, 100) pixels.
void WalkUi(const engine::GameObject& o, const engine::Rect& parent, float scale,
            DrawLists& lists) {
  if (!o.ActiveInHierarchy()) return;
  engine::Rect area = parent;
  // An object with a canvas keeps the whole rectangle it was given, and one without a
  // RectTransform passes its parent's on to its children.
  if (auto* rect = o.GetComponent<engine::RectTransform>();
      rect && !o.GetComponent<engine::Canvas>())
    area = rect->RectIn(parent);
  const engine::Rect pixels{area.x * scale, area.y * scale, area.width * scale,
                            area.height * scale};
  // The order of these pushes is the drawing order: an object's Image comes before its own Text,
  // and both before anything of its children.
  if (auto* g = Enabled<engine::Image>(o)) lists.ui.push_back({g, pixels, scale});
  if (auto* g = Enabled<engine::RawImage>(o)) lists.ui.push_back({g, pixels, scale});
  if (auto* g = Enabled<engine::Slider>(o)) lists.ui.push_back({g, pixels, scale});
  if (auto* g = Enabled<engine::Text>(o)) lists.ui.push_back({g, pixels, scale});
  for (const auto& child : o.Children()) WalkUi(*child, area, scale, lists);
}

// The search ends at an enabled canvas because WalkUi goes on through any canvas nested in it;
// collecting those too would list their graphics twice. A disabled canvas does not end it, so an
// enabled one below becomes a root of its own.
void FindCanvases(const engine::GameObject& o, std::vector<const engine::Canvas*>& out) {
  if (!o.ActiveInHierarchy()) return;
  if (auto* c = Enabled<engine::Canvas>(o)) {
    out.push_back(c);
    return;
  }
  for (const auto& child : o.Children()) FindCanvases(*child, out);
}

}  // namespace

// The lists hold plain pointers to components, so they must be used before any of those components
// is destroyed.
void GatherDrawLists(engine::Runtime& runtime, engine::Vec2 screen, DrawLists& lists) {
  lists.Clear();
  std::vector<const engine::Canvas*> canvases;
  for (const auto& scene : runtime.scenes().Loaded())
    for (const auto& root : scene->Roots()) {
      WalkWorld(*root, lists);
      FindCanvases(*root, canvases);
    }
  // A stable sort keeps canvases of equal sortingOrder in scene and tree order, so their overlap
  // does not change between frames.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](auto* a, auto* b) { return a->sortingOrder < b->sortingOrder; });
  for (const engine::Canvas* canvas : canvases) {
    const engine::Vec2 size = canvas->SizeOn(screen);
    WalkUi(canvas->gameObject(), {0, 0, size.x, size.y}, canvas->ScaleFactor(screen), lists);
  }
}

}  // namespace present
