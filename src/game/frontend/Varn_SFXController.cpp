#include "game/frontend/Varn_SFXController.h"

#include "engine/Runtime.h"

namespace TorvelInteractive::Varn::Generic {

void Varn_SFXController::Awake() {
  if (ClaimInstance() == engine::InstanceClaim::Refused) {
    runtime().objects().Destroy(&gameObject());
    return;
  }
  runtime().objects().DontDestroyOnLoad(gameObject());
}

}  // namespace TorvelInteractive::Varn::Generic
