// The audio controller: a persistent single instance that survives scene loads; a second copy
// destroys itself. Music and sound-effect playback build on this.
#pragma once

#include "engine/Component.h"

namespace TorvelInteractive::Varn::Generic {

class Varn_SFXController : public engine::Component {
 public:
  // The live controller, or nullptr when none exists or it was destroyed.
  static Varn_SFXController* Instance();

 protected:
  void Awake() override;
};

}  // namespace TorvelInteractive::Varn::Generic
