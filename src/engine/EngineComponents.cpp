#include "engine/EngineComponents.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry) { (void)registry; }

}  // namespace engine
