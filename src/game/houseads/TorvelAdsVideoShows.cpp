// The video formats: the video interstitial, the video advert that goes on from clip to clip, the
// native video; and what happens to a cached video that does not play.
#include <filesystem>

#include "engine/Files.h"
#include "engine/Texture.h"
#include "game/houseads/TorvelAds.h"
#include "game/houseads/TorvelAdsInterstitialVideo.h"
#include "game/houseads/TorvelAdsNativeVideo.h"
#include "game/houseads/TorvelAdsShowSteps.h"
#include "game/houseads/TorvelAdsShows.h"
#include "game/houseads/TorvelAdsVideo.h"

namespace TorvelInteractive::TorvelAds {

using Shared::SharedUtils;
using namespace show_steps;

bool TorvelAdsShows::ShowInterstitialVideoAd() {
  if (!InterstitialMayOpen()) return false;
  const PreparedAd* prepared = ReadyPrepared(AdTypes::INTERSTITIALVIDEO, "Interstitial Video Ad");
  if (!prepared) return false;
  const AdData* entry = system_.requests().PreparedEntry(AdTypes::INTERSTITIALVIDEO);
  if (!entry || !OnDisk(prepared->videoFile)) return false;
  Texture newIcon, newPicture;
  if (!DecodeBoth(prepared->iconFile, prepared->pictureFile, newIcon, newPicture)) {
    system_.RequestInterstitialVideoAd();  // the pictures could not be used: a new request
    return false;
  }
  TorvelAdsInterstitialVideo* view =
      CreateNew(system_.runtime(), interstitialVideoAdView, InterstitialVideoAdTemplate);
  if (!view) return false;
  interstitialIcon = std::move(newIcon);
  interstitialAdImage = std::move(newPicture);
  view->CreateAd(entry->name, system_.GetPromoText(prepared->entry), entry->downloadLink,
                 prepared->videoFile, system_);
  system_.RequestInterstitialVideoAd();
  return true;
}

// A video that is not ready yet is shown once it is, by the unpositioned show: one waiting
// subscription at most, ended by DestroyAd(VIDEO) or by a scene other than the main menu.
void TorvelAdsShows::ShowVideoAd(const engine::Vec2* position) {
  StopWaitingForVideo();
  if (!system_.FormatEnabled(AdTypes::VIDEO)) {
    SharedUtils::ShowWarning_Sylvex(position ? "Video Ad not enabled !"
                                             : "Video Ad either not enabled or not ready!");
    return;
  }
  // A clip on screen plays to its end; the view then goes on with the next one by itself.
  if (const TorvelAdsVideo* shown = videoView.Get();
      shown && !shown->Destroyed() && shown->ClipPlaying())
    return;
  const PreparedAd& prepared = system_.requests().Prepared(AdTypes::VIDEO);
  const AdData* entry = system_.requests().PreparedEntry(AdTypes::VIDEO);
  if (!system_.IsReady(AdTypes::VIDEO) || !entry || !OnDisk(prepared.videoFile)) {
    video_wait_ = TorvelAds::OnVideoAdReady().Connect<&TorvelAds::ShowVideoAd>(&system_);
    SharedUtils::ShowWarning_Sylvex("Video Ad not ready yet!");
    return;
  }
  TorvelAdsVideo* view = TakeOrCreate(system_.runtime(), videoView, VideoAdTemplate);
  if (!view) return;
  if (position)
    view->CreateAdWithPosition(position->x, position->y, prepared.videoFile, entry->name,
                               entry->downloadLink, system_);
  else
    view->CreateAd(prepared.videoFile, entry->name, entry->downloadLink, system_);
  system_.RequestVideoAd();
  StopWaitingForVideo();
}

bool TorvelAdsShows::ShowNativeVideoAd() {
  const PreparedAd* prepared = ReadyPrepared(AdTypes::NATIVEVIDEO, "Native Video Ad");
  if (!prepared) return false;
  const AdData* entry = system_.requests().PreparedEntry(AdTypes::NATIVEVIDEO);
  if (!entry || !OnDisk(prepared->videoFile)) return false;
  Texture newIcon = Decode(prepared->iconFile);
  if (!newIcon) {
    system_.RequestNativeVideoAd();
    return false;
  }
  TorvelAdsNativeVideo* view =
      TakeOrCreate(system_.runtime(), nativeVideoAdView, NativeVideoAdTemplate);
  if (!view) return false;
  nativeIcon = std::move(newIcon);
  view->CreateAd(system_, entry->name, system_.GetPromoText(prepared->entry), prepared->videoFile,
                 entry->downloadLink);
  system_.RequestNativeVideoAd();
  return true;
}

// The cached copy goes, so the next request fetches (and checks) it again; a ready format whose
// advert was this file asks for another.
void TorvelAdsShows::DiscardBrokenVideo(const std::string& file) {
  if (file.empty()) return;
  engine::files::Remove(file);
  SharedUtils::ShowWarning_Sylvex("House ads: " + system_.cache().ShownName(file) +
                                  " does not play; removed from the cache");
  for (AdTypes type : {AdTypes::VIDEO, AdTypes::INTERSTITIALVIDEO, AdTypes::NATIVEVIDEO})
    if (system_.requests().Prepared(type).videoFile == file && system_.IsReady(type))
      system_.RequestFormat(type);
}

}  // namespace TorvelInteractive::TorvelAds
