/*
 * Computes widget rectangles from anchors, pivot and size. RectOnCanvas and ChildArea call each
 * other up the parent chain until they meet a canvas or run out of parents; RectIn then places
 * each rectangle inside the one above it on the way back. Results are not cached here, while
 * enabling or disabling a RectTransform tells UiWorld of the change.
 */
#include "engine/ui/RectTransform.h"

#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiWorld.h"

namespace engine {

namespace {

// The rectangle children of `object` lay out in.
Rect ChildArea(const GameObject* object, Vec2 canvasSize) {
  const Rect full{0, 0, canvasSize.x, canvasSize.y};
  for (; object; object = object->Parent()) {
    if (object->GetComponent<Canvas>()) return full;
    // Stops at the nearest ancestor with a RectTransform, since its own call resolves everything
    // above it.
    if (auto* rect = object->GetComponent<RectTransform>()) return rect->RectOnCanvas(canvasSize);
  }
  return full;
}

}  // namespace

Rect RectTransform::RectIn(const Rect& parent) const {
  const Vec2 lo{parent.x + parent.width * anchorMin.x, parent.y + parent.height * anchorMin.y};
  const Vec2 hi{parent.x + parent.width * anchorMax.x, parent.y + parent.height * anchorMax.y};
  const Vec2 size{hi.x - lo.x + sizeDelta.x, hi.y - lo.y + sizeDelta.y};
  // In a parent 800 wide at x 0, with both anchors at 0.5, lo and hi are 400. An offset of 10 puts
  // the pivot at 410, and a width of 100 with pivot 0.5 puts the left edge at 360.
  const Vec2 pivotAt{Lerp(lo.x, hi.x, pivot.x) + anchoredPosition.x,
                     Lerp(lo.y, hi.y, pivot.y) + anchoredPosition.y};
  return {pivotAt.x - size.x * pivot.x, pivotAt.y - size.y * pivot.y, size.x, size.y};
}

Rect RectTransform::RectOnCanvas(Vec2 canvasSize) const {
  if (gameObject().GetComponent<Canvas>()) return {0, 0, canvasSize.x, canvasSize.y};
  return RectIn(ChildArea(gameObject().Parent(), canvasSize));
}

void RectTransform::VisitFields(FieldVisitor& v) {
  v.Field("anchorMin", anchorMin);
  v.Field("anchorMax", anchorMax);
  v.Field("pivot", pivot);
  v.Field("anchoredPosition", anchoredPosition);
  v.Field("sizeDelta", sizeDelta);
}

void RectTransform::OnEnable() {
  UiWorld::Instance().Changed();
}

void RectTransform::OnDisable() {
  UiWorld::Instance().Changed();
}

}  // namespace engine
