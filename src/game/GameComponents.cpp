#include "game/GameComponents.h"

#include "game/ads/Sylvex.h"
#include "game/frontend/FadeSystem.h"
#include "game/frontend/Varn_SFXController.h"
#include "game/gameplay/Varn_GamePlay.h"

namespace TorvelInteractive {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  registry.Register<Varn::Generic::FadeSystem>("FadeSystem");
  registry.Register<Varn::Generic::Varn_SFXController>("Varn_SFXController");
  registry.Register<Varn::GamePlay::Varn_GamePlay>("Varn_GamePlay");
  registry.Register<Sylvex::Sylvex>("Sylvex");
}

}  // namespace TorvelInteractive
