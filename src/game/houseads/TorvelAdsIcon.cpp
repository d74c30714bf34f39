/*
 * Fills an icon tile with one game and, after IconTime seconds, asks TorvelAds for the next icon.
 */
#include "game/houseads/TorvelAdsIcon.h"

#include <utility>

#include "game/houseads/TorvelAds.h"

namespace TorvelInteractive::TorvelAds {

void TorvelAdsIcon::VisitFields(engine::FieldVisitor& v) {
  v.Field("Components", Components);
  v.Field("IconTime", IconTime);
}

void TorvelAdsIcon::CreateAd(TorvelAds& torvelAds, std::string name, std::string url) {
  _torvelAds = &torvelAds;
  appURL = std::move(url);
  appName = std::move(name);
  SetTexture(Components.Icon, torvelAds.shows().icon);
  SetText(Components.Name, appName);
  SetAppRating();
  BindDownload(Components.DownloadBtn);
  // Ends the wait left by an earlier CreateAd; a refilled tile would otherwise run two timers and
  // ask for the next icon twice.
  StopAllRoutines();
  StartRoutine(IconTimer());
  ReportDisplayed();
}

void TorvelAdsIcon::SetAppRating() {
  TorvelAdView::SetAppRating(Components.RateStarsFill, Components.RateStarsValue);
}

// Game time: the tile stands still while the game is paused.
engine::Routine TorvelAdsIcon::IconTimer() {
  co_await engine::WaitSeconds(IconTime);
  // Looked up after the wait, since the system may have gone meanwhile.
  if (auto* ads = _torvelAds.Get()) ads->ShowIconAd();
}

}  // namespace TorvelInteractive::TorvelAds
