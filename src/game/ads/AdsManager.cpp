/*
 * Decides which advert a request gets and passes it to the mediation wrapper. ShowAds looks the
 * placement up and sends it down the network route, the house route or the alternating one, and
 * the house routes can end in a network interstitial. Requests that show, hide or report something
 * pass GuardsPass first. A request that fails the guards is dropped, not queued. The alternating
 * route keeps its position in the save data.
 */
#include "game/ads/AdsManager.h"

#include "game/ads/Sylvex.h"
#include "game/config/SharedUtils.h"
#include "game/config/VarnSettings.h"
#include "game/persistence/PlayerProgress.h"
#include "game/persistence/SaveData.h"

namespace TorvelInteractive::Varn {

using Settings::VarnSettings;
using Shared::PlacementTypes;
using Shared::SharedUtils;
using Wrapper = TorvelInteractive::Sylvex::Sylvex;

namespace {
std::string NameOf(Shared::PlacementNames p) {
  return std::string(engine::EnumToString(p));
}
}  // namespace

bool AdsManager::IsSylvexAvailable() {
  if (Wrapper::Instance()) return true;
  SharedUtils::ShowWarning_Varn("Sylvex Instance Not Available !");
  return false;
}

// A call that finds the wrapper uninitialised still returns false after starting it, so the
// caller's request is lost and has to be made again. Repeated calls are harmless:
// Sylvex::Initialize returns at once when its consent component is already there.
bool AdsManager::IsSylvexInitialized() {
  Wrapper* wrapper = Wrapper::Instance();
  if (wrapper && wrapper->IsInitialized) return true;
  SharedUtils::ShowWarning_Varn("Sylvex Instance Not Initialized !");
  if (wrapper) wrapper->Initialize();
  return false;
}

// False means only that the placement has no entry. Adverts turned off for the project or for the
// placement count as handled and return true, and so does a request that the guards drop further
// down.
bool AdsManager::ShowAds(PlacementNames placement) {
  auto entry = VarnSettings::GetPlacementByName(placement);
  if (!entry) {
    SharedUtils::ShowWarning_Varn("Placement not defined for " + NameOf(placement) +
                                  " in VarnSettings !");
    return false;
  }
  if (!VarnSettings::IsAdvertisementsEnabled()) {
    SharedUtils::ShowWarning_Varn("Ads are turned off for this Project !");
    return true;
  }
  if (!entry->Use) {
    SharedUtils::ShowMessage_Varn("Ads are turned off for this Placement !");
    return true;
  }
  switch (entry->PlacementType) {
    case PlacementTypes::Network:
      ShowAdvertisement(entry->PlacementName);
      break;
    case PlacementTypes::CrossPromo:
      ShowHouseAdvertisement(entry->PlacementName);
      break;
    case PlacementTypes::Both:
      ShowHouseAdvertisementConditional(entry->PlacementName);
      break;
  }
  return true;
}

// The guards must come first, because Instance() is used below without a null check.
void AdsManager::ShowAdvertisement(PlacementNames placement) {
  if (!GuardsPass()) return;
  SharedUtils::ShowMessage_Varn("Show Advertisement Called ----------> Placement Name : " +
                                NameOf(placement));
  Wrapper::Instance()->ShowInterstitial();
}

// Tries the house video, then the still house interstitial, then the network. With cross promotion
// off it shows nothing at all, unlike the conditional route, which goes to the network instead.
void AdsManager::ShowHouseAdvertisement(PlacementNames placement) {
  if (!VarnSettings::IsCrossPromoEnabled() || !GuardsPass()) return;
  Wrapper* wrapper = Wrapper::Instance();
  if (wrapper->ShowCrosspromoInterstitialVideo()) {
    // The banners are hidden only after the house view was built, so a failed attempt leaves them
    // on the screen.
    HideBanner();
    SharedUtils::ShowMessage_Varn(
        "Show CrossPromo Interstitial Video Called ----------> Placement Name : " +
        NameOf(placement));
    return;
  }
  if (wrapper->ShowCrosspromoInterstitial()) {
    HideBanner();
    SharedUtils::ShowMessage_Varn(
        "Show CrossPromo Interstitial Called ----------> Placement Name : " + NameOf(placement));
    return;
  }
  ShowAdvertisement(placement);
}

void AdsManager::ShowHouseAdvertisementConditional(PlacementNames placement) {
  if (!VarnSettings::IsCrossPromoEnabled()) {
    ShowAdvertisement(placement);
    return;
  }
  // Checked before the counter is read, so a request dropped here does not use up a turn.
  if (!GuardsPass()) return;
  Generic::SaveData* record = Generic::SaveData::Instance();
  if (!record) return;
  int counter = record->TorvelAdsConditionalCounter;
  // A counter of 0 or 5 picks the house advert, the other values the network. Starting from 0 the
  // values run 0, 1, 2, 3, 4, 5, 6 and then 1 again, so after the first round a house advert comes
  // up once in every six calls.
  if (counter % 5 == 0)
    ShowHouseAdvertisement(placement);
  else
    ShowAdvertisement(placement);
  // The counter moves on whether or not an advert appeared, since neither show method reports
  // back.
  record->TorvelAdsConditionalCounter = counter >= 6 ? 1 : counter + 1;
  Generic::PlayerProgress::CommitChange("The house-ad counter");
}

void AdsManager::ShowBanner(PlacementNames placement) {
  if (!GuardsPass()) return;
  SharedUtils::ShowMessage_Varn("Show Banner Called ----------> Placement Name : " +
                                NameOf(placement));
  Wrapper::Instance()->ShowBanner();
}

// The house banner may be standing in for a network banner that did not load.
void AdsManager::HideBanner() {
  if (!GuardsPass()) return;
  SharedUtils::ShowMessage_Varn("Hide Banner Called ---------->");
  Wrapper* wrapper = Wrapper::Instance();
  wrapper->HideBanner();
  wrapper->HideCrosspromoBanner();
}

// Skips the guards, so a screen may ask often without logging warnings or starting initialisation.
bool AdsManager::IsRewardVideoAvailable() {
  Wrapper* wrapper = Wrapper::Instance();
  return wrapper && wrapper->IsRewardedVideoAvailable();
}

// The guards run before the cross-promotion switch, so this call can start initialisation even
// when cross promotion is off. ShowHouseAdvertisement and ShowCrosspromoNativeAd test the switch
// first and do not.
void AdsManager::ShowCrosspromoIcon() {
  if (!GuardsPass() || !VarnSettings::IsCrossPromoEnabled()) return;
  SharedUtils::ShowMessage_Varn("Show Crosspromo Icon Called ---------->");
  Wrapper::Instance()->ShowCrosspromoIcon();
}

void AdsManager::HideCrosspromoIcon() {
  if (!GuardsPass() || !VarnSettings::IsCrossPromoEnabled()) return;
  SharedUtils::ShowMessage_Varn("Hide Crosspromo Icon Called ---------->");
  Wrapper::Instance()->HideCrosspromoIcon();
}

void AdsManager::ShowCrosspromoVideo() {
  if (!GuardsPass() || !VarnSettings::IsCrossPromoEnabled()) return;
  SharedUtils::ShowMessage_Varn("Show Crosspromo Video Called ---------->");
  Wrapper::Instance()->ShowCrosspromoVideo();
}

void AdsManager::ShowCrosspromoNativeAd() {
  if (!VarnSettings::IsCrossPromoEnabled() || !GuardsPass()) return;
  SharedUtils::ShowMessage_Varn("Show Crosspromo NativeAd Called ---------->");
  Wrapper* wrapper = Wrapper::Instance();
  // The still native advert is asked for only when the native video was not built.
  if (!wrapper->ShowCrosspromoNativeVideoAd()) wrapper->ShowCrosspromoNativeAd();
}

// The screens that show a native house advert take it down with them; the show may have built
// the native video in its place.
void AdsManager::HideCrosspromoNativeAd() {
  if (!GuardsPass() || !VarnSettings::IsCrossPromoEnabled()) return;
  SharedUtils::ShowMessage_Varn("Hide Crosspromo NativeAd Called ---------->");
  Wrapper* wrapper = Wrapper::Instance();
  // Nothing here records which of the two was shown, so both are hidden.
  wrapper->HideCrosspromoNativeVideoAd();
  wrapper->HideCrosspromoNativeAd();
}

void AdsManager::HideCrosspromoVideo() {
  if (!GuardsPass() || !VarnSettings::IsCrossPromoEnabled()) return;
  SharedUtils::ShowMessage_Varn("Hide Crosspromo Video Called ---------->");
  Wrapper::Instance()->HideCrosspromoVideo();
}

// This event and the level events below are dropped while the wrapper is not ready, but each
// dropped one still prompts initialisation through the guards.
void AdsManager::SceneLoadEvent(const std::string& sceneName, int levelIndex) {
  if (GuardsPass()) Wrapper::Instance()->SceneLoadEvent(sceneName, levelIndex);
}
void AdsManager::LevelStartEvent(int levelIndex) {
  if (GuardsPass()) Wrapper::Instance()->LevelStartEvent(levelIndex);
}
// A completed level reaches the wrapper as a win.
void AdsManager::LevelCompletedEvent(int levelIndex) {
  if (GuardsPass()) Wrapper::Instance()->LevelWinEvent(levelIndex);
}
void AdsManager::LevelFailedEvent(int levelIndex) {
  if (GuardsPass()) Wrapper::Instance()->LevelFailedEvent(levelIndex);
}

}  // namespace TorvelInteractive::Varn
