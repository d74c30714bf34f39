// The native video advert: a card laid out inside a screen that plays one promoted game's video
// after another.
#pragma once

#include <string>

#include "engine/Connection.h"
#include "engine/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/video/VideoPlayer.h"
#include "game/houseads/TorvelAdView.h"
#include "game/houseads/TorvelAdViewData.h"

namespace TorvelInteractive::TorvelAds {

class TorvelAds;

// Reported to analytics as a native advert.
class TorvelAdsNativeVideo final : public TorvelAdView {
 public:
  TorvelAdsNativeVideo() : TorvelAdView(Shared::AdTypes::NATIVE) {}

  TorvelAdData Components;
  engine::Ref<engine::RectTransform> NativeObject;
  engine::Ref<engine::GameObject> LoaderPanel;
  engine::Ref<TorvelAds> _torvelAds;
  engine::Ref<engine::VideoPlayer> player;

  void CreateAd(TorvelAds& torvelAds, std::string name, std::string promo, std::string videoURL,
                std::string url);
  void BuildAd(std::string name, std::string promo, std::string url, std::string videoURL);
  void OnVideoLoaded(engine::VideoPlayer& source);
  void OnVideoEnded(engine::VideoPlayer& source);
  void OnVideoError(engine::VideoPlayer& source, const std::string& message);
  void SetAppRating();

  void VisitFields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;

 private:
  // The player's events this view waits on: loaded or failed, then the end.
  engine::Connection video_loaded_, video_error_, video_ended_;
};

}  // namespace TorvelInteractive::TorvelAds
