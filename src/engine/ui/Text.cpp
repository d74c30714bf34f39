#include "engine/ui/Text.h"

#include "engine/Fields.h"

namespace engine {

void Text::VisitFields(FieldVisitor& v) {
  v.Field("text", text);
  v.Field("fontSize", fontSize);
  v.Field("color", color);
  v.Field("alignment", alignment);
}

}  // namespace engine
