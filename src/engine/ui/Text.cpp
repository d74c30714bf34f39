/*
 * Visits the text's own fields together with those shared by all graphics.
 */
#include "engine/ui/Text.h"

#include "engine/Fields.h"

namespace engine {

void Text::VisitFields(FieldVisitor& v) {
  v.Field("text", text);
  v.Field("fontSize", fontSize);
  VisitGraphicFields(v);
  v.Field("alignment", alignment);
}

}  // namespace engine
