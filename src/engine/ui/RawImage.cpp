/*
 * Visits the texture first, then the fields shared by all graphics.
 */
#include "engine/ui/RawImage.h"

#include "engine/ui/TextureField.h"

namespace engine {

void RawImage::VisitFields(FieldVisitor& v) {
  v.Field("texture", texture);
  VisitGraphicFields(v);
}

}  // namespace engine
