// The sound steps of the menus, the rider selection and the store: each is skipped when there is
// no audio controller.
#pragma once

#include "game/enums/Enums.h"

namespace TorvelInteractive::Varn::Generic {

void PlayFrontendSound(Shared::SoundType sound);

}  // namespace TorvelInteractive::Varn::Generic
