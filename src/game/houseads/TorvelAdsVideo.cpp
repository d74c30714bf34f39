/*
 * Plays one advert clip and, when it ends or fails, asks the house-ad system for the next show,
 * which can refill this same view. Both CreateAd variants store the system and the placement mode
 * before BuildAd starts playback, and GoOn reads them later to repeat the same kind of show. The
 * player's events are connected only while the component is enabled.
 */
#include "game/houseads/TorvelAdsVideo.h"

#include <utility>

#include "engine/GameObject.h"
#include "game/houseads/TorvelAds.h"
#include "game/houseads/TorvelAdsNative.h"

namespace TorvelInteractive::TorvelAds {

void TorvelAdsVideo::VisitFields(engine::FieldVisitor& v) {
  v.Field("AppName", AppName);
  v.Field("VideoObject", VideoObject);
}

void TorvelAdsVideo::Awake() {
  player = gameObject().GetComponent<engine::VideoPlayer>();
}

void TorvelAdsVideo::OnEnable() {
  if (auto* p = player.Get()) {
    video_complete_ = p->loopPointReached.Connect<&TorvelAdsVideo::OnVideoComplete>(this);
    video_error_ = p->errorReceived.Connect<&TorvelAdsVideo::OnVideoError>(this);
  }
}

void TorvelAdsVideo::OnDisable() {
  video_complete_.Disconnect();
  video_error_.Disconnect();
}

void TorvelAdsVideo::CreateAd(std::string videoUrl, std::string name, std::string appurl,
                              TorvelAds& torvelAds) {
  _torvelAds = &torvelAds;
  // Nothing is moved here: a panel placed by an earlier positioned show stays where it was.
  withPosition = false;
  BuildAd(std::move(videoUrl), std::move(name), std::move(appurl));
}

void TorvelAdsVideo::CreateAdWithPosition(float PosX, float PosY, std::string videoUrl,
                                          std::string name, std::string appurl,
                                          TorvelAds& torvelAds) {
  _torvelAds = &torvelAds;
  withPosition = true;
  BuildAd(std::move(videoUrl), std::move(name), std::move(appurl));
  Pos = {PosX, PosY};
  if (auto* rect = VideoObject.Get()) PlaceViewAt(*rect, PosX, PosY);
}

void TorvelAdsVideo::BuildAd(std::string videoUrl, std::string name, std::string appurl) {
  appURL = std::move(appurl);
  appName = std::move(name);
  SetText(AppName, appName);
  BindDownload(gameObject().GetComponentInChildren<engine::Button>(true));
  if (auto* p = player.Get()) {
    p->url = std::move(videoUrl);
    clip_playing_ = true;
    ReportDisplayedAtFirstPicture(*p);
    p->Play();
  }
}

void TorvelAdsVideo::OnVideoComplete(engine::VideoPlayer&) {
  // Cleared before GoOn, because a show request returns early while ClipPlaying() is true and the
  // chain would stop.
  clip_playing_ = false;
  GoOn();
}

void TorvelAdsVideo::OnVideoError(engine::VideoPlayer& source, const std::string&) {
  clip_playing_ = false;
  CancelDisplayReport(source);
  // Must come before GoOn, since building the next advert overwrites the url that names the failed
  // file.
  if (TorvelAds* ads = _torvelAds.Get()) ads->DiscardBrokenVideo(source.url);
  GoOn();
}

void TorvelAdsVideo::GoOn() {
  TorvelAds* ads = _torvelAds.Get();
  if (!ads) return;
  if (withPosition)
    ads->ShowVideoWithPosition(Pos.x, Pos.y);
  else
    ads->ShowVideoAd();
}

}  // namespace TorvelInteractive::TorvelAds
