// The video interstitial: a full-screen video with its remaining seconds, the still picture and
// a replay button at its end. Its close button appears five real seconds after the view is built,
// whatever the video does; a video that cannot be played shows the still picture and the close
// button at once.
#pragma once

#include <memory>
#include <string>

#include "engine/Connection.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Texture.h"
#include "engine/video/VideoPlayer.h"
#include "game/houseads/TorvelAdView.h"
#include "game/houseads/TorvelAdViewData.h"

namespace TorvelInteractive::TorvelAds {

class TorvelAds;

class TorvelAdsInterstitialVideo final : public TorvelAdView {
 public:
  static constexpr float kCloseAfterSeconds = 5;

  TorvelAdsInterstitialVideo() : TorvelAdView(Shared::AdTypes::INTERSTITIALVIDEO) {}

  TorvelAdData Components;
  engine::Ref<engine::GameObject> LoaderPanel;
  engine::Ref<engine::GameObject> ReplayButton;
  engine::Ref<engine::Text> VideoTimer;
  engine::Ref<TorvelAds> _torvelAds;
  engine::Ref<engine::VideoPlayer> player;
  std::shared_ptr<engine::Texture> InterstitialVideoTex;
  float CloseTimer = 0;  // real seconds since the view was built
  double videoTimer = 0;
  double videoMaxTimer = 0;
  bool adStarted = false;  // the video's countdown runs

  void CreateAd(std::string name, std::string promo, std::string url, std::string videoURL,
                TorvelAds& torvelAds);
  void OnVideoLoaded(engine::VideoPlayer& source);
  void OnVideoEnded(engine::VideoPlayer& source);
  void OnVideoError(engine::VideoPlayer& source, const std::string& message);
  void ReplayVideo();
  void SetAppRating();
  // Starts the interstitial interval again and removes the view with its pictures.
  void CloseInterstitial();
  bool CloseButtonShown() const { return close_shown_; }

  void VisitFields(engine::FieldVisitor& v) override;
  void VisitActions(engine::ActionVisitor& a) override;

 protected:
  void Awake() override;

 private:
  engine::Routine StartTimer();
  void RestartTimer();
  void ShowCloseButton();
  void CountDownVideo();
  void ShowPicture(const std::shared_ptr<engine::Texture>& picture);

  engine::RoutineHandle timer_;
  bool close_shown_ = false;
  // The player's events this view waits on: loaded or failed, then the end.
  engine::Connection video_loaded_, video_error_, video_ended_;
};

}  // namespace TorvelInteractive::TorvelAds
