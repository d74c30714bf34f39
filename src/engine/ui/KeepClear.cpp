#include "engine/ui/KeepClear.h"

#include <algorithm>
#include <cstddef>

#include "engine/Fields.h"
#include "engine/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWorld.h"

namespace engine {

namespace {

constexpr float kSlack = 1;  // pixels of overlap that rounding may leave

bool Contains(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.width <= outer.x + outer.width + kSlack &&
         inner.y + inner.height <= outer.y + outer.height + kSlack;
}

bool Overlap(const Rect& a, const Rect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > kSlack && h > kSlack;
}

bool Inside(const std::vector<UiElement>& elements, std::size_t i, std::size_t ancestor) {
  for (int p = static_cast<int>(i); p >= 0; p = elements[static_cast<std::size_t>(p)].parent)
    if (static_cast<std::size_t>(p) == ancestor) return true;
  return false;
}

bool HasGraphic(const UiElement& e) {
  return e.image || e.rawImage;
}

// A piece that keeps clear itself moves out of the way of those drawn under it.
bool KeptClear(const GameObject& object) {
  const GameObject* parent = object.Parent();
  const KeepClear* keep = parent ? parent->GetComponent<KeepClear>() : nullptr;
  return keep && keep->IsActiveAndEnabled() && keep->target.Get() == &object;
}

// Which pieces a kept-clear one must not cover: an advert under it (one that stays where it is),
// a panel opened over the screen (the screens' own panels are drawn under it: they are the
// ground it sits on), and a dialogue's box unless it is drawn over it and moves out of its way.
bool Obstructs(UiRoleKind role, bool drawnOver, const GameObject& object) {
  switch (role) {
    case UiRoleKind::Advert:
      return !drawnOver;
    case UiRoleKind::Panel:
      return drawnOver;
    case UiRoleKind::Dialogue:
      return !drawnOver || !KeptClear(object);
  }
  return false;
}

}  // namespace

void KeepClear::Place::VisitFields(FieldVisitor& v) {
  v.Field("anchor", anchor);
  v.Field("position", position);
}

void KeepClear::VisitFields(FieldVisitor& v) {
  v.Field("target", target);
  v.Field("places", places);
}

void KeepClear::PlaceNow() {
  GameObject* object = target.Get();
  auto* rect = object ? object->GetComponent<RectTransform>() : nullptr;
  if (!rect || places.empty() || !object->Parent()) return;
  const std::vector<UiElement>& elements = UiWorld::Instance().Layout();
  const Vec2 screen = runtime().screen().Size();
  auto find = [&](const GameObject* o) {
    return static_cast<std::size_t>(
        std::find_if(elements.begin(), elements.end(),
                     [&](const UiElement& e) { return e.object == o; }) -
        elements.begin());
  };
  const std::size_t none = elements.size();
  const std::size_t parent = find(object->Parent());
  if (parent == none) return;
  // Shown, the target has its own element; hidden, it would draw right after its parent.
  const std::size_t own = find(object);
  const std::size_t at = own == none ? parent : own;
  auto mine = [&](std::size_t i) { return own != none && Inside(elements, i, own); };
  std::size_t front = 0;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (mine(i) || !elements[i].TakesHits()) continue;
    // Under a piece that takes the pointer over all of it: nothing there can be reached anyway.
    if (i > at &&
        Contains(elements[i].rect, own == none ? elements[parent].rect : elements[own].rect))
      return;
    if (i < at && elements[i].CoversScreen(screen)) front = i;
  }
  const Rect& area = elements[parent].rect;
  auto blocks = [&](const Rect& r, bool texts) {
    if (r.x < area.x - kSlack || r.y < area.y - kSlack ||
        r.x + r.width > area.x + area.width + kSlack ||
        r.y + r.height > area.y + area.height + kSlack)
      return true;  // off its parent, maybe off the window
    for (std::size_t i = front; i < elements.size(); ++i) {
      const UiElement& e = elements[i];
      if (mine(i) || !Overlap(r, e.rect)) continue;
      const bool widget = e.button || e.slider;
      const bool piece = e.role && HasGraphic(e) && !e.CoversScreen(screen) &&
                         Obstructs(e.role->role, i > at, *e.object);
      const bool text = texts && e.text && !e.text->text.empty() && e.text->color.a > 0;
      if (widget || piece || text) return true;
    }
    return false;
  };
  const float scale = elements[parent].scale;
  const Vec2 size{rect->sizeDelta.x * scale, rect->sizeDelta.y * scale};
  auto placed = [&](const Place& p) {
    const float x = area.x + area.width * p.anchor.x + p.position.x * scale;
    const float y = area.y + area.height * p.anchor.y + p.position.y * scale;
    return Rect{x - size.x * rect->pivot.x, y - size.y * rect->pivot.y, size.x, size.y};
  };
  taken_ = -1;
  for (const bool texts : {true, false}) {
    for (std::size_t i = 0; i < places.size() && taken_ < 0; ++i)
      if (!blocks(placed(places[i]), texts)) taken_ = static_cast<int>(i);
    if (taken_ >= 0) break;
  }
  if (taken_ >= 0) {
    const Place& p = places[static_cast<std::size_t>(taken_)];
    rect->anchorMin = rect->anchorMax = p.anchor;
    rect->anchoredPosition = p.position;
  }
  if (object->ActiveSelf() != (taken_ >= 0)) object->SetActive(taken_ >= 0);
}

}  // namespace engine
