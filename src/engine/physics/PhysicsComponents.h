// Registers the physics component types under the names data files use.
#pragma once

#include "engine/ComponentRegistry.h"

namespace engine {

void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
