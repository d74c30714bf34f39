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
    p->loopPointReached.Remove<&Self::OnVideoEnded>(this);
    if (!p->prepareCompleted.Contains<&Self::OnVideoLoaded>(this))
      p->prepareCompleted.Add<&Self::OnVideoLoaded>(this);
    if (!p->errorReceived.Contains<&Self::OnVideoError>(this))
      p->errorReceived.Add<&Self::OnVideoError>(this);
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
  source.loopPointReached.Add<&Self::OnVideoEnded>(this);
  source.prepareCompleted.Remove<&Self::OnVideoLoaded>(this);
  source.errorReceived.Remove<&Self::OnVideoError>(this);
}

// The next native video when it is ready; otherwise the view stays on the last picture.
void TorvelAdsNativeVideo::OnVideoEnded(engine::VideoPlayer& source) {
  source.loopPointReached.Remove<&Self::OnVideoEnded>(this);
  if (auto* ads = _torvelAds.Get()) ads->ShowNativeVideoAd();
}

void TorvelAdsNativeVideo::OnVideoError(engine::VideoPlayer& source, const std::string& message) {
  source.prepareCompleted.Remove<&Self::OnVideoLoaded>(this);
  source.errorReceived.Remove<&Self::OnVideoError>(this);
  CancelDisplayReport(source);
  Shared::SharedUtils::ShowWarning_Sylvex("Native video not played: " + message);
  Show(LoaderPanel.Get(), false);
  if (auto* ads = _torvelAds.Get()) ads->DiscardBrokenVideo(source.url);
}

void TorvelAdsNativeVideo::SetAppRating() {
  TorvelAdView::SetAppRating(Components.RateStarsFill, Components.RateStarsValue);
}

}  // namespace TorvelInteractive::TorvelAds
