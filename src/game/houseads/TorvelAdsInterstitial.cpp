/*
 * Shows a still picture over the screen and keeps its close button locked until a countdown ends.
 * CreateAd fills the view, locks the button and starts StartTimer, which unlocks it;
 * CloseInterstitial then removes the view through TorvelAds.
 */
#include "game/houseads/TorvelAdsInterstitial.h"

#include <utility>

#include "engine/Actions.h"
#include "engine/Runtime.h"
#include "game/houseads/TorvelAds.h"

namespace TorvelInteractive::TorvelAds {

void TorvelAdsInterstitial::VisitFields(engine::FieldVisitor& v) {
  v.Field("Components", Components);
}

void TorvelAdsInterstitial::VisitActions(engine::ActionVisitor& a) {
  TorvelAdView::VisitActions(a);
  a.Action("CloseInterstitial", this, &TorvelAdsInterstitial::CloseInterstitial);
}

void TorvelAdsInterstitial::CreateAd(std::string name, std::string promo, std::string url,
                                     TorvelAds& torvelAds) {
  appName = std::move(name);
  _torvelAds = &torvelAds;
  appURL = std::move(url);
  SetTexture(Components.Icon, torvelAds.shows().interstitialIcon);
  SetTexture(Components.AdBG, torvelAds.shows().interstitialAdImage);
  SetTexture(Components.AdImage, torvelAds.shows().interstitialAdImage);
  SetText(Components.Name, appName);
  SetText(Components.PromoText, std::move(promo));
  if (auto* close = Components.CloseBtn.Get()) close->interactable = false;
  Timer = 0;
  // Set before the routine starts: StartTimer tests it first and would end at once, leaving the
  // button locked.
  adStarted = true;
  SetAppRating();
  BindDownload(Components.DownloadBtn);
  BindOnce<&TorvelAdsInterstitial::CloseInterstitial>(Components.CloseBtn, this);
  StopAllRoutines();
  StartRoutine(StartTimer());
  ReportDisplayed();
}

void TorvelAdsInterstitial::SetAppRating() {
  TorvelAdView::SetAppRating(Components.RateStarsFill, Components.RateStarsValue);
}

// Real time: a paused game does not hold the player behind a locked advert.
engine::Routine TorvelAdsInterstitial::StartTimer() {
  while (adStarted) {
    co_await engine::WaitRealtime(1.0);
    Timer += 1;
    engine::Image* fill = Components.CloseFill.Get();
    // After two ticks the ring stands at 2 / 5 = 0.4.
    if (fill) fill->SetFillAmount(Timer / kCloseAfterSeconds);
    if (Timer >= kCloseAfterSeconds) {
      if (fill) fill->SetFillAmount(1);
      if (auto* close = Components.CloseBtn.Get()) close->interactable = true;
      // Ends the loop, so the unlocked button is not touched again.
      adStarted = false;
    }
  }
}

void TorvelAdsInterstitial::CloseInterstitial() {
  // The interval restarts before the view is given up. Without a TorvelAds to do the removal, the
  // view destroys its own game object.
  if (HouseAdHost* host = Host()) host->RestartInterval();
  if (auto* ads = _torvelAds.Get())
    ads->DestroyAd(Shared::AdTypes::INTERSTITIAL);
  else
    runtime().objects().Destroy(&gameObject());
}

}  // namespace TorvelInteractive::TorvelAds
