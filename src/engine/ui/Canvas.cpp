/*
 * Converts screen pixels to canvas units with one scale for both axes, and keeps the canvas joined
 * to UiWorld only while it is enabled.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Fields.h"
#include "engine/ui/UiWorld.h"

namespace engine {

float Canvas::ScaleFactor(Vec2 screenSize) const {
  // Without a positive size on both sides the ratios or their logarithms would not be finite.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenSize.x <= 0 ||
      screenSize.y <= 0)
    return 1;
  // On a 1600x600 screen with an 800x600 reference the ratios are 2 and 1: Expand takes 1, a blend
  // of 0.5 gives about 1.41.
  const float byWidth = screenSize.x / referenceResolution.x;
  const float byHeight = screenSize.y / referenceResolution.y;
  if (screenMatchMode == ScreenMatchMode::Expand) return std::min(byWidth, byHeight);
  // Blending in log space keeps a 2x wider and 2x taller screen symmetric.
  return std::exp2(Lerp(std::log2(byWidth), std::log2(byHeight), Clamp01(matchWidthOrHeight)));
}

Vec2 Canvas::SizeOn(Vec2 screenSize) const {
  const float scale = ScaleFactor(screenSize);
  return {screenSize.x / scale, screenSize.y / scale};
}

void Canvas::VisitFields(FieldVisitor& v) {
  v.Field("referenceResolution", referenceResolution);
  v.Field("screenMatchMode", screenMatchMode);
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
