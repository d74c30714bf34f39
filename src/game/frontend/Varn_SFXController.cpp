#include "game/frontend/Varn_SFXController.h"

#include "engine/Runtime.h"

namespace TorvelInteractive::Varn::Generic {

void Varn_SFXController::Awake() {
  if (ClaimInstance() == engine::InstanceClaim::Refused) {
    runtime().Destroy(&gameObject());
    return;
  }
  runtime().DontDestroyOnLoad(gameObject());
}

}  // namespace TorvelInteractive::Varn::Generic
