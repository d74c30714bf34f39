// What the wrapper passes on: consent to its dialogue, house adverts to the house-ad system,
// analytics to the analytics component; and what it answers the house-ad system as its host.
#include "game/ads/Sylvex.h"
#include "game/ads/SylvexSettings.h"
#include "game/ads/Sylvex_GameAnalytics.h"
#include "game/ads/Sylvex_PrivacyConsent.h"
#include "game/config/SharedUtils.h"
#include "game/houseads/TorvelAds.h"

namespace TorvelInteractive::Sylvex {

using Shared::AdTypes;
using Shared::SharedUtils;

// Consent

void Sylvex::ShowConsentDialogue() {
  // The reference can be empty; the request is then dropped and not kept for later.
  if (auto* privacy = _Privacy.Get()) privacy->ShowConsent();
}

void Sylvex::HideConsentDialogue() {
  if (auto* privacy = _Privacy.Get()) privacy->HideConsent();
}

// House adverts

bool Sylvex::IsCrossPromoInitialized() const {
  const TorvelAds::TorvelAds* houseAds = _TorvelAds.Get();
  // False covers two cases: there is no house-ad system yet, or its catalogue has not been
  // initialized.
  return houseAds && houseAds->catalogue().isInitialized;
}

void Sylvex::ShowCrosspromoIcon() {
  // Neither the interval nor IsReady is consulted for icons and banners, and the caller gets no
  // answer on whether one appeared.
  if (auto* houseAds = _TorvelAds.Get()) houseAds->ShowIconAd();
}
void Sylvex::HideCrosspromoIcon() {
  // The hide methods share DestroyCrossPromo and differ just in the format they name, so hiding
  // one format does not ask for another to be destroyed.
  DestroyCrossPromo(AdTypes::ICON);
}
void Sylvex::ShowCrosspromoBanner() {
  if (auto* houseAds = _TorvelAds.Get()) houseAds->ShowBannerAd();
}
void Sylvex::HideCrosspromoBanner() {
  DestroyCrossPromo(AdTypes::BANNER);
}

// The interval holds for house interstitials too; the answer is whether the view was built.
bool Sylvex::ShowCrosspromoInterstitial() {
  // This is the same flag that network interstitials use, so after one of those closes with the
  // interval on, a house interstitial is refused until the interval has run out.
  if (!interstitials_.canShowAd) {
    SharedUtils::ShowMessage_Sylvex("Cannot show crosspromo interstitial before 30 seconds !");
    return false;
  }
  auto* houseAds = _TorvelAds.Get();
  // The checks stop at the first failure: an absent system is never called, and the view is not
  // built for a format that is not ready.
  return houseAds && houseAds->IsReady(AdTypes::INTERSTITIAL) && houseAds->ShowInterstitialAd();
}

bool Sylvex::ShowCrosspromoInterstitialVideo() {
  // Videos that open as interstitials obey the same interval as still ones, and a refusal here
  // comes before the house-ad system is asked.
  if (!interstitials_.canShowAd) {
    SharedUtils::ShowMessage_Sylvex("Cannot show crosspromo interstitial before 30 seconds !");
    return false;
  }
  auto* houseAds = _TorvelAds.Get();
  return houseAds && houseAds->IsReady(AdTypes::INTERSTITIALVIDEO) &&
         houseAds->ShowInterstitialVideoAd();
}

void Sylvex::ShowCrosspromoVideo() {
  // The message is logged just when there is no house-ad system; whether a video is ready is left
  // to ShowVideoAd, and the caller learns neither outcome.
  if (auto* houseAds = _TorvelAds.Get())
    houseAds->ShowVideoAd();
  else
    SharedUtils::ShowMessage_Sylvex("Crosspromo video not ready.");
}

void Sylvex::ShowCrosspromoVideoWithPosition(float x, float y) {
  // The coordinates go on unchanged, with no range check or conversion here, so they must already
  // be in the units the house-ad system expects.
  if (auto* houseAds = _TorvelAds.Get())
    houseAds->ShowVideoWithPosition(x, y);
  else
    SharedUtils::ShowMessage_Sylvex("Crosspromo video not ready.");
}

void Sylvex::HideCrosspromoVideo() {
  DestroyCrossPromo(AdTypes::VIDEO);
}

bool Sylvex::ShowCrosspromoNativeAd() {
  auto* houseAds = _TorvelAds.Get();
  // Native adverts do not read canShowAd, so they may show during the interval. False means no
  // system, no ready advert or a show that itself answered false.
  return houseAds && houseAds->IsReady(AdTypes::NATIVE) && houseAds->ShowNativeAd();
}

bool Sylvex::ShowCrosspromoNativeAdWithPosition(float x, float y) {
  auto* houseAds = _TorvelAds.Get();
  return houseAds && houseAds->IsReady(AdTypes::NATIVE) && houseAds->ShowNativeAdWithPosition(x, y);
}

bool Sylvex::ShowCrosspromoNativeVideoAd() {
  auto* houseAds = _TorvelAds.Get();
  // Readiness is asked for NATIVEVIDEO and not NATIVE: the two formats are checked and destroyed
  // separately.
  return houseAds && houseAds->IsReady(AdTypes::NATIVEVIDEO) && houseAds->ShowNativeVideoAd();
}

bool Sylvex::ShowCrosspromoNativeVideoAdWithPosition(float x, float y) {
  auto* houseAds = _TorvelAds.Get();
  return houseAds && houseAds->IsReady(AdTypes::NATIVEVIDEO) &&
         houseAds->ShowNativeAdWithPosition(x, y);
}

void Sylvex::HideCrosspromoNativeAd() {
  DestroyCrossPromo(AdTypes::NATIVE);
}
void Sylvex::HideCrosspromoNativeVideoAd() {
  DestroyCrossPromo(AdTypes::NATIVEVIDEO);
}

void Sylvex::DestroyCrossPromo(AdTypes type) {
  // With no house-ad system there is nothing to destroy, so a hide made before house ads start is
  // harmless to the caller.
  if (auto* houseAds = _TorvelAds.Get()) houseAds->DestroyAd(type);
}

// The mediation settings' switches, read as the house-ad system asks.
bool Sylvex::HouseFormatEnabled(AdTypes type) const {
  // There is no default label, so a compiler that checks enum switches can point out a new format
  // that has no case here.
  switch (type) {
    case AdTypes::ICON:
      return SylvexSettings::EnableIconAd();
    case AdTypes::BANNER:
      return SylvexSettings::EnableBannerAd();
    case AdTypes::INTERSTITIAL:
      return SylvexSettings::EnableInterstitialAd();
    case AdTypes::INTERSTITIALVIDEO:
      return SylvexSettings::EnableIntersitialVideoAd();
    case AdTypes::VIDEO:
      return SylvexSettings::EnableVideoAd();
    case AdTypes::NATIVE:
      return SylvexSettings::EnableNativeAd();
    case AdTypes::NATIVEVIDEO:
      return SylvexSettings::EnableNativeVideoAd();
    // Rewarded has no switch in these settings, so it leaves the switch and gets the final false,
    // as would a value outside the enum.
    case AdTypes::REWARDED:
      break;
  }
  return false;
}

// Analytics

void Sylvex::SceneLoadEvent(const std::string& levelName) {
  // Events are not queued: one sent while the analytics component is absent is lost. This holds
  // for the other analytics calls below too.
  if (auto* a = _GameAnalytics.Get()) a->SceneLoadEvent(levelName);
}
void Sylvex::SceneLoadEvent(const std::string& levelName, int levelIndex) {
  if (auto* a = _GameAnalytics.Get()) a->SceneLoadEvent(levelName, levelIndex);
}
void Sylvex::LevelStartEvent(int levelIndex) {
  // The level number goes on as decimal text with no offset, so 7 is reported as "7"; callers must
  // number levels the same way in the start, win and failed events or the three will not match up.
  if (auto* a = _GameAnalytics.Get()) a->LevelStartEvent(std::to_string(levelIndex));
}
void Sylvex::LevelWinEvent(int levelIndex) {
  if (auto* a = _GameAnalytics.Get()) a->LevelWinEvent(std::to_string(levelIndex));
}
void Sylvex::LevelFailedEvent(int levelIndex) {
  if (auto* a = _GameAnalytics.Get()) a->LevelFailedEvent(std::to_string(levelIndex));
}
void Sylvex::CrossPromoAdDisplayed(AdTypes type, const std::string& applicationName) {
  if (auto* a = _GameAnalytics.Get()) a->CrossPromoAdDisplayed(type, applicationName);
}
void Sylvex::CrossPromoAdClicked(AdTypes type, const std::string& applicationName) {
  if (auto* a = _GameAnalytics.Get()) a->CrossPromoAdClicked(type, applicationName);
}

}  // namespace TorvelInteractive::Sylvex
