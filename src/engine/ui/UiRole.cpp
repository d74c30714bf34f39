/*
 * Exposes the component's one field to a visitor under the key "role".
 */
#include "engine/ui/UiRole.h"

#include "engine/Fields.h"

namespace engine {

void UiRole::VisitFields(FieldVisitor& v) {
  v.Field("role", role);
}

}  // namespace engine
