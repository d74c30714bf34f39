// The still interstitial: a full-screen picture whose close button unlocks after five seconds of
// real time, the ring around it filling a fifth each second.
#pragma once

#include <string>

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/houseads/TorvelAdView.h"
#include "game/houseads/TorvelAdViewData.h"

namespace TorvelInteractive::TorvelAds {

class TorvelAds;

class TorvelAdsInterstitial final : public TorvelAdView {
 public:
  static constexpr float kCloseAfterSeconds = 5;

  TorvelAdsInterstitial() : TorvelAdView(Shared::AdTypes::INTERSTITIAL) {}

  TorvelAdData Components;
  float Timer = 0;  // seconds since the view was built
  engine::Ref<TorvelAds> _torvelAds;
  bool adStarted = false;

  void CreateAd(std::string name, std::string promo, std::string url, TorvelAds& torvelAds);
  void SetAppRating();
  // Starts the interstitial interval again and removes the view with its pictures.
  void CloseInterstitial();

  void VisitFields(engine::FieldVisitor& v) override;
  void VisitActions(engine::ActionVisitor& a) override;

 private:
  engine::Routine StartTimer();
};

}  // namespace TorvelInteractive::TorvelAds
