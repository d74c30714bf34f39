/*
 * The shared part of the drawn UI pieces: keeps each in UiWorld while enabled and visits their
 * common fields.
 */
#include "engine/ui/Graphic.h"

#include "engine/Fields.h"
#include "engine/ui/UiWorld.h"

namespace engine {

void Graphic::VisitGraphicFields(FieldVisitor& v) {
  v.Field("color", color);
  v.Field("raycastTarget", raycastTarget);
}

void Graphic::OnEnable() {
  UiWorld::Instance().Join(*this);
}

void Graphic::OnDisable() {
  UiWorld::Instance().Leave(*this);
}

}  // namespace engine
