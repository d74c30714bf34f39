// The banner: icon, name, promotional text and rating in a strip, with an install button.
#pragma once

#include <memory>
#include <string>

#include "engine/Texture.h"
#include "game/houseads/TorvelAdView.h"
#include "game/houseads/TorvelAdViewData.h"

namespace TorvelInteractive::TorvelAds {

class TorvelAdsBanner final : public TorvelAdView {
 public:
  TorvelAdsBanner() : TorvelAdView(Shared::AdTypes::BANNER) {}

  TorvelAdData Components;

  void CreateAd(std::shared_ptr<engine::Texture> adIcon, std::string name, std::string promo,
                std::string url);
  void SetAppRating();
  // For a close button in the template: removes this view only; its picture stays with the
  // house-ad system.
  void CloseInterstitial();

  void VisitFields(engine::FieldVisitor& v) override;
  void VisitActions(engine::ActionVisitor& a) override;
};

}  // namespace TorvelInteractive::TorvelAds
