/*
 * Derives the canvas scale from the screen and reference sizes, and keeps the canvas in UiWorld
 * while it is enabled.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/Fields.h"
#include "engine/ui/UiWorld.h"

namespace engine {

float Canvas::ScaleFactor(Vec2 screenSize) const {
  // A zero or negative size has no usable ratio or logarithm; the fallback of 1 also keeps SizeOn
  // from dividing by zero.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 ||
      screenSize.y <= 0)
    return 1;
  // Blending in log space keeps a 2x wider and 2x taller screen symmetric.
  const float byWidth = std::log2(screenSize.x / referenceResolution.x);
  const float byHeight = std::log2(screenSize.y / referenceResolution.y);
  // A 1600x600 screen against 800x600 gives logs of 1 and 0; a match of 0.5 yields 2^0.5, about
  // 1.41.
  return std::exp2(Lerp(byWidth, byHeight, Clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::SizeOn(Vec2 screenSize) const {
  const float scale = ScaleFactor(screenSize);
  return {screenSize.x / scale, screenSize.y / scale};
}

void Canvas::VisitFields(FieldVisitor& v) {
  v.Field("referenceResolution", referenceResolution);
  v.Field("matchWidthOrHeight", matchWidthOrHeight);
  v.Field("sortingOrder", sortingOrder);
}

void Canvas::OnEnable() {
  UiWorld::Instance().Join(*this);
}

void Canvas::OnDisable() {
  UiWorld::Instance().Leave(*this);
}

}  // namespace engine
