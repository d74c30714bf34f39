// Registers the runtime's own component types under the names data files use.
#pragma once

#include "engine/ComponentRegistry.h"

namespace engine {

void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine
