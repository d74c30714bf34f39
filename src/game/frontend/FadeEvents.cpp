/*
 * Passes the animation's report on to FadeSystem's OnSceneLoaded, doing nothing without a live
 * fade system or subscribers.
 */
#include "game/frontend/FadeEvents.h"

#include "game/frontend/FadeSystem.h"

namespace TorvelInteractive::Varn::Generic {

void FadeEvents::OnFadeCompleted() {
  FadeSystem* fade = FadeSystem::Instance();
  if (fade && fade->OnSceneLoaded.HasSubscribers()) fade->OnSceneLoaded.Raise();
}

}  // namespace TorvelInteractive::Varn::Generic
