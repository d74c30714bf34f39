/*
 * Passes the overlay animation's completion event on to the live FadeSystem, if one exists.
 */
#include "game/frontend/FadeEvents.h"

#include "game/frontend/FadeSystem.h"

namespace TorvelInteractive::Varn::Generic {

void FadeEvents::OnFadeCompleted() {
  FadeSystem* fade = FadeSystem::Instance();
  if (fade) fade->ReportCovered();
}

}  // namespace TorvelInteractive::Varn::Generic
