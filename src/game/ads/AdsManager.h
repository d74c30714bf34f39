// The single entry point through which screens and gameplay ask for adverts: looks a placement up
// in the project's table and picks a network or a house advert, and forwards banner, house-ad and
// analytics requests to the mediation wrapper.
#pragma once

#include <string>

#include "game/enums/Enums.h"

namespace TorvelInteractive::Varn {

class AdsManager {
 public:
  using PlacementNames = Shared::PlacementNames;

  // Guards: the wrapper exists; it is initialised (else initialisation is started).
  static bool IsSylvexAvailable();
  static bool IsSylvexInitialized();

  static bool ShowAds(PlacementNames placement);
  static void ShowAdvertisement(PlacementNames placement);
  static void ShowHouseAdvertisement(PlacementNames placement);
  static void ShowHouseAdvertisementConditional(PlacementNames placement);
  static void ShowBanner(PlacementNames placement);
  static void HideBanner();
  static bool IsRewardVideoAvailable();
  static void ShowCrosspromoIcon();
  static void HideCrosspromoIcon();
  static void ShowCrosspromoVideo();
  static void HideCrosspromoVideo();
  static void ShowCrosspromoNativeAd();
  static void HideCrosspromoNativeAd();

  static void SceneLoadEvent(const std::string& sceneName, int levelIndex);
  static void LevelStartEvent(int levelIndex);
  static void LevelCompletedEvent(int levelIndex);
  static void LevelFailedEvent(int levelIndex);

 private:
  static bool GuardsPass() { return IsSylvexAvailable() && IsSylvexInitialized(); }
};

}  // namespace TorvelInteractive::Varn
