// The icon tile: a small advert that moves on to the next game every IconTime seconds of game
// time while the next icon is ready.
#pragma once

#include <string>

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/houseads/TorvelAdView.h"
#include "game/houseads/TorvelAdViewData.h"

namespace TorvelInteractive::TorvelAds {

class TorvelAds;

class TorvelAdsIcon final : public TorvelAdView {
 public:
  TorvelAdsIcon() : TorvelAdView(Shared::AdTypes::ICON) {}

  IconData Components;
  float IconTime = 12;
  engine::Ref<TorvelAds> _torvelAds;

  void CreateAd(TorvelAds& torvelAds, std::string name, std::string url);
  void SetAppRating();

  void VisitFields(engine::FieldVisitor& v) override;

 private:
  engine::Routine IconTimer();
};

}  // namespace TorvelInteractive::TorvelAds
