// The audio controller: a persistent single instance that survives scene loads; a second copy
// destroys itself. Music and sound-effect playback build on this.
#pragma once

#include "engine/Component.h"
#include "engine/Instance.h"

namespace TorvelInteractive::Varn::Generic {

// Varn_SFXController::Instance() is the live controller, or nullptr when none exists or it was
// destroyed.
class Varn_SFXController : public engine::Component,
                           public engine::ComponentInstance<Varn_SFXController> {
 protected:
  void Awake() override;
};

}  // namespace TorvelInteractive::Varn::Generic
