/*
 * Plays a promoted game's video inside a card. BuildAd fills the card, shows the loader and starts
 * preparing the video; then either OnVideoLoaded hides the loader and plays, or OnVideoError hides
 * it and has the file discarded. When a video ends, the ads object is asked for the next one. The
 * subscriptions are taken and dropped step by step, so each event is heard only in the stage that
 * waits for it.
 */
#include "game/houseads/TorvelAdsNativeVideo.h"

#include <utility>

#include "engine/GameObject.h"
#include "game/config/SharedUtils.h"
#include "game/houseads/TorvelAds.h"

namespace TorvelInteractive::TorvelAds {

using Self = TorvelAdsNativeVideo;

void TorvelAdsNativeVideo::VisitFields(engine::FieldVisitor& v) {
  v.Field("Components", Components);
  v.Field("NativeObject", NativeObject);
  v.Field("LoaderPanel", LoaderPanel);
}

void TorvelAdsNativeVideo::Awake() {
  player = gameObject().GetComponent<engine::VideoPlayer>();
}

// The video address comes before the store address here and after it in BuildAd. All four are
// strings, so the compiler does not notice a swap.
void TorvelAdsNativeVideo::CreateAd(TorvelAds& torvelAds, std::string name, std::string promo,
                                    std::string videoURL, std::string url) {
  _torvelAds = &torvelAds;
  BuildAd(std::move(name), std::move(promo), std::move(url), std::move(videoURL));
}

// A rebuild while the last video still prepares keeps one subscription of each kind.
void TorvelAdsNativeVideo::BuildAd(std::string name, std::string promo, std::string url,
                                   std::string videoURL) {
  Show(LoaderPanel.Get(), true);
  appURL = std::move(url);
  appName = std::move(name);
  if (auto* ads = _torvelAds.Get()) SetTexture(Components.Icon, ads->shows().nativeIcon);
  SetText(Components.Name, appName);
  SetText(Components.PromoText, std::move(promo));
  if (auto* p = player.Get()) {
    p->url = std::move(videoURL);
    // The end of the previous video must not ask for another advert while this one prepares.
    video_ended_.Disconnect();
    if (!video_loaded_.Connected())
      video_loaded_ = p->prepareCompleted.Connect<&Self::OnVideoLoaded>(this);
    if (!video_error_.Connected())
      video_error_ = p->errorReceived.Connect<&Self::OnVideoError>(this);
    // Arranged before Prepare, like the subscriptions above, so that nothing the player raises is
    // missed; OnVideoError withdraws it.
    ReportDisplayedAtFirstPicture(*p);
    p->Prepare();
  }
  SetAppRating();
  BindDownload(Components.DownloadBtn);
}

void TorvelAdsNativeVideo::OnVideoLoaded(engine::VideoPlayer& source) {
  // Analytics counts it as a native advert; the log tells the two formats apart.
  Shared::SharedUtils::ShowMessage_Sylvex("Native video advert displayed: " + appName);
  Show(LoaderPanel.Get(), false);
  source.Play();
  video_ended_ = source.loopPointReached.Connect<&Self::OnVideoEnded>(this);
  video_loaded_.Disconnect();
  video_error_.Disconnect();
}

// The next native video when it is ready; otherwise the view stays on the last picture.
void TorvelAdsNativeVideo::OnVideoEnded(engine::VideoPlayer&) {
  video_ended_.Disconnect();
  if (auto* ads = _torvelAds.Get()) ads->ShowNativeVideoAd();
}

// Hears only failures before playback, since OnVideoLoaded drops this subscription. The player's
// url is still the one BuildAd set, which tells the ads object which file to discard.
void TorvelAdsNativeVideo::OnVideoError(engine::VideoPlayer& source, const std::string& message) {
  video_loaded_.Disconnect();
  video_error_.Disconnect();
  CancelDisplayReport(source);
  Shared::SharedUtils::ShowWarning_Sylvex("Native video not played: " + message);
  Show(LoaderPanel.Get(), false);
  if (auto* ads = _torvelAds.Get()) ads->DiscardBrokenVideo(source.url);
}

void TorvelAdsNativeVideo::SetAppRating() {
  TorvelAdView::SetAppRating(Components.RateStarsFill, Components.RateStarsValue);
}

}  // namespace TorvelInteractive::TorvelAds
