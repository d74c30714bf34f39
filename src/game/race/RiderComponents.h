// Registers the rider, race camera and rider pose components under their class names.
#pragma once

#include "engine/ComponentRegistry.h"

namespace TorvelInteractive::Varn::GamePlay {

void RegisterRiderComponents(engine::ComponentRegistry& registry);

}  // namespace TorvelInteractive::Varn::GamePlay
