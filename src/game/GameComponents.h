// Registers the game's component types under the names scenes and templates use.
#pragma once

#include "engine/ComponentRegistry.h"

namespace TorvelInteractive {

void RegisterGameComponents(engine::ComponentRegistry& registry);

}  // namespace TorvelInteractive
