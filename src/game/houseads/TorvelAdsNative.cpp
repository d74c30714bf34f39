/*
 * Fills a native card with the name, the promo text, the rating and the two pictures the ads
 * object currently holds for native adverts. Both create methods store that object before BuildAd
 * runs, because BuildAd reads the icon and the picture through it. A position, when given, is
 * applied after the card is filled.
 */
#include "game/houseads/TorvelAdsNative.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/ui/KeepClear.h"
#include "game/houseads/TorvelAds.h"

namespace TorvelInteractive::TorvelAds {

void PlaceViewAt(engine::RectTransform& rect, float x, float y) {
  // A place given in code holds: the template's own placement stands aside.
  if (auto* keep = rect.gameObject().GetComponentInParent<engine::KeepClear>()) {
    keep->SetEnabled(false);
    rect.gameObject().SetActive(true);
  }
  // With both anchors on the parent's lower left corner and the pivot in the middle, (200, 100)
  // puts the card's centre 200 right of and 100 above that corner. The world position is written
  // after it.
  rect.anchorMin = {0, 0};
  rect.anchorMax = {0, 0};
  rect.pivot = {0.5f, 0.5f};
  rect.anchoredPosition = {x, y};
  engine::Transform& t = rect.gameObject().transform();
  t.SetPosition({x, y, 0});
  t.SetRotation(engine::Quat{});
}

void TorvelAdsNative::VisitFields(engine::FieldVisitor& v) {
  v.Field("Components", Components);
  v.Field("NativeObject", NativeObject);
}

void TorvelAdsNative::CreateAd(TorvelAds& torvelAds, std::string name, std::string promo,
                               std::string url) {
  _torvelAds = &torvelAds;
  BuildAd(std::move(name), std::move(promo), std::move(url));
}

void TorvelAdsNative::CreateAdWithPosition(TorvelAds& torvelAds, float PosX, float PosY,
                                           std::string name, std::string promo, std::string url) {
  _torvelAds = &torvelAds;
  BuildAd(std::move(name), std::move(promo), std::move(url));
  if (auto* rect = NativeObject.Get()) PlaceViewAt(*rect, PosX, PosY);
}

// Without a live ads object the pictures are left as they are, and the rest is still filled in.
void TorvelAdsNative::BuildAd(std::string name, std::string promo, std::string url) {
  appURL = std::move(url);
  appName = std::move(name);
  if (auto* ads = _torvelAds.Get()) {
    SetTexture(Components.Icon, ads->shows().nativeIcon);
    SetTexture(Components.AdImage, ads->shows().nativeAdImage);
  }
  SetText(Components.Name, appName);
  SetText(Components.PromoText, std::move(promo));
  SetAppRating();
  BindDownload(Components.DownloadBtn);
  ReportDisplayed();
}

void TorvelAdsNative::SetAppRating() {
  TorvelAdView::SetAppRating(Components.RateStarsFill, Components.RateStarsValue);
}

}  // namespace TorvelInteractive::TorvelAds
