/*
 * Plays a video advert over the screen, with a close button that appears after a countdown and a
 * replay button once the video ends. CreateAd connects the player's signals and starts both the
 * preparation and the countdown; OnVideoLoaded then plays, or OnVideoError falls back to the still
 * picture. One routine serves the close button and the video's remaining seconds, steered by
 * adStarted (a video is being counted down) and close_shown_.
 */
#include "game/houseads/TorvelAdsInterstitialVideo.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Actions.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "game/config/SharedUtils.h"
#include "game/houseads/TorvelAds.h"

namespace TorvelInteractive::TorvelAds {

using Self = TorvelAdsInterstitialVideo;

void TorvelAdsInterstitialVideo::VisitFields(engine::FieldVisitor& v) {
  v.Field("Components", Components);
  v.Field("LoaderPanel", LoaderPanel);
  v.Field("ReplayButton", ReplayButton);
  v.Field("VideoTimer", VideoTimer);
}

void TorvelAdsInterstitialVideo::VisitActions(engine::ActionVisitor& a) {
  TorvelAdView::VisitActions(a);
  a.Action("ReplayVideo", this, &Self::ReplayVideo);
  a.Action("CloseInterstitial", this, &Self::CloseInterstitial);
}

void TorvelAdsInterstitialVideo::Awake() {
  player = gameObject().GetComponent<engine::VideoPlayer>();
}

void TorvelAdsInterstitialVideo::CreateAd(std::string name, std::string promo, std::string url,
                                          std::string videoURL, TorvelAds& torvelAds) {
  _torvelAds = &torvelAds;
  // Remembers the surface the video is drawn on: OnVideoEnded covers it with the still picture,
  // and ReplayVideo needs it to bring the video back.
  if (auto* surface = Components.AdImage.Get()) InterstitialVideoTex = surface->texture;
  SetTexture(Components.AdBG, InterstitialVideoTex);
  Show(LoaderPanel.Get(), true);
  Show(ReplayButton.Get(), false);
  appURL = std::move(url);
  appName = std::move(name);
  SetTexture(Components.Icon, torvelAds.shows().interstitialIcon);
  CloseTimer = 0;
  adStarted = false;
  close_shown_ = false;
  if (auto* p = player.Get()) {
    p->url = std::move(videoURL);
    // The signals are connected before Prepare, so an outcome reported during that call is not
    // missed.
    video_loaded_ = p->prepareCompleted.Connect<&Self::OnVideoLoaded>(this);
    video_error_ = p->errorReceived.Connect<&Self::OnVideoError>(this);
    ReportDisplayedAtFirstPicture(*p);
    p->Prepare();
  }
  SetText(Components.Name, appName);
  SetText(Components.PromoText, std::move(promo));
  SetText(VideoTimer, "");  // no length to count down until the video is prepared
  if (auto* close = Components.CloseBtn.Get()) Show(&close->gameObject(), false);
  SetAppRating();
  BindDownload(Components.DownloadBtn);
  BindOnce<&Self::CloseInterstitial>(Components.CloseBtn, this);
  RestartTimer();  // the close countdown runs from now, prepared or not
}

void TorvelAdsInterstitialVideo::OnVideoLoaded(engine::VideoPlayer& source) {
  // Preparation has one outcome, so both of its handlers go as soon as either has run.
  video_loaded_.Disconnect();
  video_error_.Disconnect();
  Show(LoaderPanel.Get(), false);
  source.Play();
  Show(ReplayButton.Get(), false);
  video_ended_ = source.loopPointReached.Connect<&Self::OnVideoEnded>(this);
  videoTimer = videoMaxTimer = source.Length();
  SetText(VideoTimer, std::to_string(static_cast<long>(std::lround(videoTimer))));
  adStarted = true;
  // If preparing took eight seconds, the countdown ended at the fifth with the button shown and no
  // video to count, so a new one is needed. After three seconds it is still running and picks up
  // the video at its next tick.
  if (timer_.Finished()) RestartTimer();
}

void TorvelAdsInterstitialVideo::OnVideoEnded(engine::VideoPlayer&) {
  // Connected for one playing only; ReplayVideo connects it again.
  video_ended_.Disconnect();
  if (auto* label = VideoTimer.Get()) Show(&label->gameObject(), false);
  ShowPicture(_torvelAds ? _torvelAds->shows().interstitialAdImage : nullptr);
  Show(ReplayButton.Get(), true);
}

// Nothing to play: the still picture takes the video's place and the player may leave at once.
void TorvelAdsInterstitialVideo::OnVideoError(engine::VideoPlayer& source,
                                              const std::string& message) {
  video_loaded_.Disconnect();
  video_error_.Disconnect();
  CancelDisplayReport(source);
  Shared::SharedUtils::ShowWarning_Sylvex("Interstitial video not played: " + message);
  // Tells the system which file failed, by the url the player was given.
  if (auto* ads = _torvelAds.Get()) ads->DiscardBrokenVideo(source.url);
  Show(LoaderPanel.Get(), false);
  if (auto* label = VideoTimer.Get()) Show(&label->gameObject(), false);
  ShowPicture(_torvelAds ? _torvelAds->shows().interstitialAdImage : nullptr);
  // With this false and the button shown, the countdown has nothing left to do and ends after its
  // next tick.
  adStarted = false;
  ShowCloseButton();
}

// One countdown at a time, the one running since the build when it still runs: a close button
// already shown stays, one not yet shown keeps its five seconds from the build.
void TorvelAdsInterstitialVideo::ReplayVideo() {
  engine::VideoPlayer* p = player.Get();
  // Replay does nothing until the player has a prepared video.
  if (!p || !p->IsPrepared()) return;
  p->Play();
  videoTimer = videoMaxTimer = p->Length();
  Show(ReplayButton.Get(), false);
  if (auto* label = VideoTimer.Get()) Show(&label->gameObject(), true);
  ShowPicture(InterstitialVideoTex);
  adStarted = true;
  if (timer_.Finished()) RestartTimer();
  // A replay before the video's end finds the handler still connected; a second connection would
  // run OnVideoEnded twice.
  if (!video_ended_.Connected())
    video_ended_ = p->loopPointReached.Connect<&Self::OnVideoEnded>(this);
}

void TorvelAdsInterstitialVideo::RestartTimer() {
  // The old routine is stopped first, so two never add to CloseTimer together.
  StopRoutine(timer_);
  timer_ = StartRoutine(StartTimer());
}

// Real time, in whole seconds: the close button after five, the video's seconds left each tick.
engine::Routine TorvelAdsInterstitialVideo::StartTimer() {
  // Runs while either job is open: with a 20-second video the button comes at the fifth tick and
  // the loop goes on for the label; without a video it stops once the button is shown.
  while (adStarted || !close_shown_) {
    co_await engine::WaitRealtime(1.0);
    CloseTimer += 1;
    if (CloseTimer >= kCloseAfterSeconds) ShowCloseButton();
    if (adStarted) CountDownVideo();
  }
}

void TorvelAdsInterstitialVideo::CountDownVideo() {
  engine::VideoPlayer* p = player.Get();
  // With a length of 20 and the player at 5, 15 seconds are left, the ring stands at 0.75 and the
  // label reads 15. The tick after the count reaches 0 takes the other branch and ends the video's
  // part, as does a length of 0 at the first tick.
  if (videoTimer > 0 && p && videoMaxTimer > 0) {
    videoTimer = std::max(0.0, videoMaxTimer - p->Time());
    if (auto* fill = Components.CloseFill.Get())
      fill->SetFillAmount(static_cast<float>(videoTimer / videoMaxTimer));
    SetText(VideoTimer, std::to_string(static_cast<long>(std::lround(videoTimer))));
  } else {
    videoTimer = 0;
    adStarted = false;
  }
}

void TorvelAdsInterstitialVideo::ShowCloseButton() {
  // Set even when there is no button, since the countdown waits for this flag. The timer calls
  // this on every tick from the fifth on; repeating it changes nothing.
  close_shown_ = true;
  if (auto* close = Components.CloseBtn.Get()) {
    Show(&close->gameObject(), true);
    close->interactable = true;
  }
}

void TorvelAdsInterstitialVideo::ShowPicture(const std::shared_ptr<engine::Texture>& picture) {
  SetTexture(Components.AdBG, picture);
  SetTexture(Components.AdImage, picture);
}

void TorvelAdsInterstitialVideo::SetAppRating() {
  TorvelAdView::SetAppRating(Components.RateStarsFill, Components.RateStarsValue);
}

void TorvelAdsInterstitialVideo::CloseInterstitial() {
  if (HouseAdHost* host = Host()) host->RestartInterval();
  // The player lets go of its video before the view is removed, whichever way the removal goes.
  if (auto* p = player.Get()) p->Release();
  if (auto* ads = _torvelAds.Get())
    ads->DestroyAd(Shared::AdTypes::INTERSTITIALVIDEO);
  else
    runtime().objects().Destroy(&gameObject());
}

}  // namespace TorvelInteractive::TorvelAds
