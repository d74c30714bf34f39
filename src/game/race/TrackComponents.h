// Registers the track's components (spawner, obstacles, zones, finish counter, ragdoll remover)
// under the names data files use.
#pragma once

#include "engine/ComponentRegistry.h"

namespace TorvelInteractive::Varn::GamePlay {

void RegisterTrackComponents(engine::ComponentRegistry& registry);

}  // namespace TorvelInteractive::Varn::GamePlay
