/*
 * Fills a runtime's component registry, pairing each component class of the game with a text name.
 * Content refers to components by such names: the race spawner's JSON, for one, has a "type" of
 * "LevelSpawner". RegisterGame calls the one function here as the first registration step of
 * start-up, before anything is loaded. The calls do not build on one another's results.
 */
#include "game/GameComponents.h"

#include "game/ads/ConsentDialogue.h"
#include "game/ads/FaceBookAnalytics.h"
#include "game/ads/Sylvex.h"
#include "game/ads/Sylvex_Facebook.h"
#include "game/ads/Sylvex_GameAnalytics.h"
#include "game/ads/Sylvex_PrivacyConsent.h"
#include "game/config/Varn_Initializer.h"
#include "game/core/Varn_Demo.h"
#include "game/frontend/BannerSafeArea.h"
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
#include "game/gameplay/RaceStandings.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/houseads/TorvelAdsBanner.h"
#include "game/houseads/TorvelAdsIcon.h"
#include "game/houseads/TorvelAdsInterstitial.h"
#include "game/houseads/TorvelAdsInterstitialVideo.h"
#include "game/houseads/TorvelAdsNative.h"
#include "game/houseads/TorvelAdsNativeVideo.h"
#include "game/houseads/TorvelAdsVideo.h"
#include "game/race/RiderComponents.h"
#include "game/race/TrackComponents.h"
#include "kits/spline/SplineComponents.h"

namespace TorvelInteractive {

// Runs once for each runtime booted through BootGame, as the registry belongs to the runtime; a
// balance report therefore repeats it for every race. A new component needs its header above and a
// line here, or a place in one of the group functions.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
  // These three register whole groups, whose names are kept beside their own types and not in the
  // list below.
  kits::spline::RegisterSplineComponents(registry);
  Varn::GamePlay::RegisterRiderComponents(registry);
  Varn::GamePlay::RegisterTrackComponents(registry);
  // The name is the class name without its namespace, so classes of the same name in two
  // namespaces would need different texts. It is a plain string: renaming a class does not change
  // it, and changing it means changing the content that uses it.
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
  registry.Register<Varn::Generic::BannerSafeArea>("BannerSafeArea");
  registry.Register<Varn::Generic::Varn_NotificationManager>("Varn_NotificationManager");
  registry.Register<Varn::GamePlay::Varn_GamePlay>("Varn_GamePlay");
  registry.Register<Varn::GamePlay::RaceStandings>("RaceStandings");
  // Namespace and class share this name, hence the doubled qualifier.
  registry.Register<Sylvex::Sylvex>("Sylvex");
  registry.Register<Sylvex::Sylvex_PrivacyConsent>("Sylvex_PrivacyConsent");
  registry.Register<Sylvex::ConsentDialogue>("ConsentDialogue");
  registry.Register<Sylvex::Sylvex_GameAnalytics>("Sylvex_GameAnalytics");
  registry.Register<Sylvex::Sylvex_Facebook>("Sylvex_Facebook");
  registry.Register<Sylvex::FaceBookAnalytics>("FaceBookAnalytics");
  // StartBackendSync adds this one by its C++ type rather than by this name; BootGame has
  // registered it by then.
  registry.Register<Varn::Settings::Varn_Initializer>("Varn_Initializer");
  registry.Register<Varn::Generic::Varn_Demo>("Varn_Demo");
  // Still and video forms are separate types, each with its own name, so content picks the form by
  // the name it gives.
  registry.Register<TorvelAds::TorvelAdsIcon>("TorvelAdsIcon");
  registry.Register<TorvelAds::TorvelAdsBanner>("TorvelAdsBanner");
  registry.Register<TorvelAds::TorvelAdsInterstitial>("TorvelAdsInterstitial");
  registry.Register<TorvelAds::TorvelAdsInterstitialVideo>("TorvelAdsInterstitialVideo");
  registry.Register<TorvelAds::TorvelAdsNative>("TorvelAdsNative");
  registry.Register<TorvelAds::TorvelAdsNativeVideo>("TorvelAdsNativeVideo");
  registry.Register<TorvelAds::TorvelAdsVideo>("TorvelAdsVideo");
}

}  // namespace TorvelInteractive
