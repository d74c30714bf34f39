#include "game/frontend/FrontendSound.h"

#include "game/frontend/Varn_SFXController.h"

namespace TorvelInteractive::Varn::Generic {

void PlayFrontendSound(Shared::SoundType) {
  // The controller has no playback of single effects yet; the sound joins it there.
  if (Varn_SFXController::Instance() == nullptr) return;
}

}  // namespace TorvelInteractive::Varn::Generic
