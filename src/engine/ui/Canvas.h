// The root of a widget tree, drawn over the whole screen. Layout happens at the reference
// resolution, scaled to the screen.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Canvas : public Component {
 public:
  Vec2 referenceResolution{800, 600};
  // 0 scales with the screen's width, 1 with its height, in between a blend of the two.
  float matchWidthOrHeight = 0;
  // Canvases draw in ascending order; a fader's overlay uses a high one.
  int sortingOrder = 0;

  // Screen pixels per canvas unit.
  float ScaleFactor(Vec2 screenSize) const;
  // The canvas's size in canvas units on a screen of `screenSize` pixels.
  Vec2 SizeOn(Vec2 screenSize) const;

  void VisitFields(FieldVisitor& v) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
