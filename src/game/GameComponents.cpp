#include "game/GameComponents.h"

#include "game/ads/ConsentDialogue.h"
#include "game/ads/FaceBookAnalytics.h"
#include "game/ads/Sylvex.h"
#include "game/ads/Sylvex_Facebook.h"
#include "game/ads/Sylvex_GameAnalytics.h"
#include "game/ads/Sylvex_PrivacyConsent.h"
#include "game/config/Varn_Initializer.h"
#include "game/core/Varn_Demo.h"
#include "game/frontend/FadeEvents.h"
#include "game/frontend/FadeSystem.h"
#include "game/frontend/StoreOpener.h"
#include "game/frontend/Varn_GameSettings.h"
#include "game/frontend/Varn_InterfaceController.h"
#include "game/frontend/Varn_LoadingScreen.h"
#include "game/frontend/Varn_MainMenu.h"
#include "game/frontend/Varn_NotificationManager.h"
#include "game/frontend/Varn_PlayerSelection.h"
#include "game/frontend/Varn_SFXController.h"
#include "game/frontend/Varn_SplashScreen.h"
#include "game/frontend/Varn_StoreManager.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/race/RiderComponents.h"
#include "game/race/TrackComponents.h"
#include "kits/spline/SplineComponents.h"

namespace TorvelInteractive {

void RegisterGameComponents(engine::ComponentRegistry& registry) {
  kits::spline::RegisterSplineComponents(registry);
  Varn::GamePlay::RegisterRiderComponents(registry);
  Varn::GamePlay::RegisterTrackComponents(registry);
  registry.Register<Varn::Generic::FadeSystem>("FadeSystem");
  registry.Register<Varn::Generic::FadeEvents>("FadeEvents");
  registry.Register<Varn::Generic::Varn_InterfaceController>("Varn_InterfaceController");
  registry.Register<Varn::Generic::Varn_SFXController>("Varn_SFXController");
  registry.Register<Varn::Generic::Varn_SplashScreen>("Varn_SplashScreen");
  registry.Register<Varn::Generic::Varn_LoadingScreen>("Varn_LoadingScreen");
  registry.Register<Varn::Generic::Varn_MainMenu>("Varn_MainMenu");
  registry.Register<Varn::Generic::Varn_GameSettings>("Varn_GameSettings");
  registry.Register<Varn::Generic::Varn_PlayerSelection>("Varn_PlayerSelection");
  registry.Register<Varn::Generic::Varn_StoreManager>("Varn_StoreManager");
  registry.Register<Varn::Generic::StoreOpener>("StoreOpener");
  registry.Register<Varn::Generic::Varn_NotificationManager>("Varn_NotificationManager");
  registry.Register<Varn::GamePlay::Varn_GamePlay>("Varn_GamePlay");
  registry.Register<Sylvex::Sylvex>("Sylvex");
  registry.Register<Sylvex::Sylvex_PrivacyConsent>("Sylvex_PrivacyConsent");
  registry.Register<Sylvex::ConsentDialogue>("ConsentDialogue");
  registry.Register<Sylvex::Sylvex_GameAnalytics>("Sylvex_GameAnalytics");
  registry.Register<Sylvex::Sylvex_Facebook>("Sylvex_Facebook");
  registry.Register<Sylvex::FaceBookAnalytics>("FaceBookAnalytics");
  registry.Register<Varn::Settings::Varn_Initializer>("Varn_Initializer");
  registry.Register<Varn::Generic::Varn_Demo>("Varn_Demo");
}

}  // namespace TorvelInteractive
