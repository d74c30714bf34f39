#include "engine/ui/RawImage.h"

#include "engine/ui/TextureField.h"

namespace engine {

void RawImage::VisitFields(FieldVisitor& v) {
  v.Field("texture", texture);
  v.Field("color", color);
}

}  // namespace engine
