// Base of the UI pieces that draw on a widget's rectangle (Image, RawImage, Text). A graphic
// that is a raycast target and not fully transparent stops the pointer: what lies under it (in
// drawing order) is not reached.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;

  // Stops the pointer where it is drawn.
  bool BlocksPointer() const { return raycastTarget && color.a > 0; }

 protected:
  explicit Graphic(Color start = {}, bool blocks = true) : color(start), raycastTarget(blocks) {}
  // The fields every graphic has; a subclass calls this from its own VisitFields.
  void VisitGraphicFields(FieldVisitor& v);
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
