// The native advert: a card laid out inside a screen, optionally at a given position.
#pragma once

#include <string>

#include "engine/Ref.h"
#include "engine/ui/RectTransform.h"
#include "game/houseads/TorvelAdView.h"
#include "game/houseads/TorvelAdViewData.h"

namespace TorvelInteractive::TorvelAds {

class TorvelAds;

// Puts a view's rectangle with its centre at (x, y) on its canvas, the world position (x, y, 0),
// unrotated; the view's own keep-clear placement, if any, stops for it.
void PlaceViewAt(engine::RectTransform& rect, float x, float y);

class TorvelAdsNative final : public TorvelAdView {
 public:
  TorvelAdsNative() : TorvelAdView(Shared::AdTypes::NATIVE) {}

  TorvelAdData Components;
  engine::Ref<engine::RectTransform> NativeObject;
  engine::Ref<TorvelAds> _torvelAds;

  void CreateAd(TorvelAds& torvelAds, std::string name, std::string promo, std::string url);
  void CreateAdWithPosition(TorvelAds& torvelAds, float PosX, float PosY, std::string name,
                            std::string promo, std::string url);
  void BuildAd(std::string name, std::string promo, std::string url);
  void SetAppRating();

  void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace TorvelInteractive::TorvelAds
