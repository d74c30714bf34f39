/*
 * Fills the banner template's widgets with one advert, hands the install button and rating to the
 * TorvelAdView base, and registers a close action that destroys only this object.
 */
#include "game/houseads/TorvelAdsBanner.h"

#include <utility>

#include "engine/Actions.h"
#include "engine/Runtime.h"

namespace TorvelInteractive::TorvelAds {

void TorvelAdsBanner::VisitFields(engine::FieldVisitor& v) {
  v.Field("Components", Components);
}

void TorvelAdsBanner::VisitActions(engine::ActionVisitor& a) {
  // The base registers its own actions first, so a template button can reach those as well as the
  // close action.
  TorvelAdView::VisitActions(a);
  a.Action("CloseInterstitial", this, &TorvelAdsBanner::CloseInterstitial);
}

void TorvelAdsBanner::CreateAd(std::shared_ptr<engine::Texture> adIcon, std::string name,
                               std::string promo, std::string url) {
  appURL = std::move(url);
  // From here the name is read from the member, because the moved parameter no longer holds it.
  appName = std::move(name);
  SetTexture(Components.Icon, std::move(adIcon));
  SetText(Components.Name, appName);
  SetText(Components.PromoText, std::move(promo));
  BindDownload(Components.DownloadBtn);
  SetAppRating();
  ReportDisplayed();
}

void TorvelAdsBanner::SetAppRating() {
  TorvelAdView::SetAppRating(Components.RateStarsFill, Components.RateStarsValue);
}

void TorvelAdsBanner::CloseInterstitial() {
  runtime().objects().Destroy(&gameObject());
}

}  // namespace TorvelInteractive::TorvelAds
