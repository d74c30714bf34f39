// The video advert: a panel that plays one promoted game after another until it is removed.
#pragma once

#include <string>

#include "engine/Connection.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/video/VideoPlayer.h"
#include "game/houseads/TorvelAdView.h"

namespace TorvelInteractive::TorvelAds {

class TorvelAds;

class TorvelAdsVideo final : public TorvelAdView {
 public:
  TorvelAdsVideo() : TorvelAdView(Shared::AdTypes::VIDEO) {}

  engine::Ref<engine::Text> AppName;
  engine::Ref<engine::VideoPlayer> player;
  engine::Ref<engine::RectTransform> VideoObject;
  bool withPosition = false;
  engine::Vec2 Pos{};
  engine::Ref<TorvelAds> _torvelAds;

  void CreateAd(std::string videoUrl, std::string name, std::string appurl, TorvelAds& torvelAds);
  void CreateAdWithPosition(float PosX, float PosY, std::string videoUrl, std::string name,
                            std::string appurl, TorvelAds& torvelAds);
  void BuildAd(std::string videoUrl, std::string name, std::string appurl);
  // The next video, in this view, as soon as it is ready.
  void OnVideoComplete(engine::VideoPlayer& source);
  // A cached file that does not play goes, and the view waits for the next video.
  void OnVideoError(engine::VideoPlayer& source, const std::string& message);
  // Built with a clip that has not ended yet: a new show leaves it playing.
  bool ClipPlaying() const { return clip_playing_; }

  void VisitFields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void GoOn();

  bool clip_playing_ = false;
  engine::Connection video_complete_, video_error_;  // while enabled
};

}  // namespace TorvelInteractive::TorvelAds
