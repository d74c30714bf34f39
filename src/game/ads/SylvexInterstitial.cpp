/*
 * Decides when a network interstitial may open and keeps the pause between interstitials. A show
 * has to pass three gates in turn: the interval (canShowAd), the screen (InterstitialOnScreen) and
 * a loaded advert. The SDK's close event then restarts the interval and loads the next advert, so
 * Connect must have run for the cycle to go on. The interval itself is a routine run by the owner
 * component.
 */
#include "game/ads/SylvexInterstitial.h"

#include "engine/Component.h"
#include "game/ads/SylvexSettings.h"
#include "game/config/SharedUtils.h"
#include "game/houseads/TorvelAds.h"

namespace TorvelInteractive::Sylvex {

using kits::mediation::MediationSdk;
using Shared::SharedUtils;

void SylvexInterstitial::StartInterval() {
  // The length is copied here and ResetAdTimer reuses the copy, so a later change of the settings'
  // length takes effect only when StartInterval runs again. With 40 in the settings, canShowAd
  // turns true 40 real seconds from now.
  adTimer = SylvexSettings::GetAdTimer();
  if (SylvexSettings::IsAdTimerEnabled()) {
    canShowAd = false;
    owner_.StartRoutine(IntervalTimer(adTimer));
  } else {
    canShowAd = true;
  }
}

void SylvexInterstitial::RequestInterstitial() {
  isInterstitialLoaded = false;
  SharedUtils::ShowMessage_Sylvex("Requesting Interstitial.");
  MediationSdk::Instance().LoadInterstitial();
}

// A false answer also starts a load, so a caller that asks early has an advert on its way for a
// later show.
bool SylvexInterstitial::IsInterstitialAvailable() {
  if (isInterstitialLoaded) return true;
  RequestInterstitial();
  return false;
}

bool SylvexInterstitial::ShowInterstitial() {
  // The interval is checked before the load state, so a call made too early returns without
  // starting a load.
  if (!canShowAd) {
    SharedUtils::ShowMessage_Sylvex("Cannot show interstitial before 30 seconds !");
    return false;
  }
  if (InterstitialOnScreen()) {
    SharedUtils::ShowMessage_Sylvex("Interstitial not shown: another interstitial is on screen");
    return false;
  }
  if (!isInterstitialLoaded) {
    RequestInterstitial();
    return false;
  }
  SharedUtils::ShowMessage_Sylvex("Showing Interstitial.");
  // Both flags change before the SDK is called, so an event raised from inside that call finds
  // them set and its own changes are not overwritten afterwards.
  isInterstitialLoaded = false;  // a shown advert is used up
  interstitialShowing_ = true;
  MediationSdk::Instance().ShowInterstitial();
  // True means the advert was handed to the SDK; it can still fail, which InterstitialShowFailed
  // reports.
  return true;
}

bool SylvexInterstitial::InterstitialOnScreen() const {
  const TorvelAds::TorvelAds* houseAds = houseAds_.Get();
  // Without a house-ad system only the network's own flag counts.
  return interstitialShowing_ || (houseAds && houseAds->HouseInterstitialOnScreen());
}

void SylvexInterstitial::ResetAdTimer() {
  canShowAd = false;
  // The switch is read anew here, unlike the length, so an interval switched off in the settings
  // frees the next show at once.
  if (SylvexSettings::IsAdTimerEnabled())
    owner_.StartRoutine(IntervalTimer(adTimer));
  else
    canShowAd = true;
}

// Real time: a paused game or a slowed dialogue does not stretch the interval.
engine::Routine SylvexInterstitial::IntervalTimer(double seconds) {
  co_await engine::WaitRealtime(seconds);
  canShowAd = true;
}

void SylvexInterstitial::Connect(MediationSdk& sdk) {
  connections_.push_back(sdk.OnInterstitialReady.Add<&SylvexInterstitial::InterstitialReady>(this));
  connections_.push_back(
      sdk.OnInterstitialClosed.Add<&SylvexInterstitial::InterstitialClosed>(this));
  connections_.push_back(
      sdk.OnInterstitialShowFailed.Add<&SylvexInterstitial::InterstitialShowFailed>(this));
}

void SylvexInterstitial::InterstitialReady() {
  SharedUtils::ShowMessage_Sylvex("Interstitial Loaded.");
  isInterstitialLoaded = true;
}

void SylvexInterstitial::InterstitialClosed() {
  interstitialShowing_ = false;
  ResetAdTimer();
  // The next advert loads while the interval runs, so it can be ready by the time canShowAd turns
  // true.
  RequestInterstitial();
}

void SylvexInterstitial::InterstitialShowFailed(const std::string& error) {
  // Without this, InterstitialOnScreen would stay true and refuse later shows. The interval is not
  // restarted and no load begins here; the next show or availability check that finds nothing
  // loaded requests one.
  interstitialShowing_ = false;
  SharedUtils::ShowMessage_Sylvex("Interstitial not shown: " + error);
}

}  // namespace TorvelInteractive::Sylvex
