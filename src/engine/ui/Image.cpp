/*
 * Visits an image's fields and keeps the fill amount it reports within 0..1, with NaN taken as 0.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/ui/TextureField.h"

namespace engine {

namespace {
float ClampFill(float amount) {
  return std::isnan(amount) ? 0.0f : Clamp01(amount);
}
}  // namespace

// Clamps again on the way out because the visited field can be written without the setter: a
// stored 1.2 is reported as 1.
float Image::FillAmount() const {
  return ClampFill(fill_amount_);
}
void Image::SetFillAmount(float amount) {
  fill_amount_ = ClampFill(amount);
}

void Image::VisitFields(FieldVisitor& v) {
  VisitGraphicFields(v);
  v.Field("sprite", sprite);
  v.Field("imageType", imageType);
  v.Field("fillMethod", fillMethod);
  v.Field("fillOrigin", fillOrigin);
  v.Field("fillClockwise", fillClockwise);
  v.Field("fillAmount", fill_amount_);
  if (v.Reading()) fill_amount_ = ClampFill(fill_amount_);
}

}  // namespace engine
