// The house-ad shows: each takes the files its format's last request prepared, decodes the new
// pictures before it lets go of the old ones, fills the format's view from its template and asks
// for the next advert. The views and the pictures they show are kept here until DestroyAd.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Connection.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "game/enums/Enums.h"

namespace engine {
struct Texture;
}

namespace TorvelInteractive::TorvelAds {

class TorvelAds;
struct PreparedAd;
class TorvelAdsIcon;
class TorvelAdsBanner;
class TorvelAdsInterstitial;
class TorvelAdsNative;
class TorvelAdsInterstitialVideo;
class TorvelAdsVideo;
class TorvelAdsNativeVideo;

class TorvelAdsShows {
 public:
  static constexpr std::string_view kTemplateFolder = "TorvelInteractive/Sylvex/TorvelAds/Prefabs/";

  explicit TorvelAdsShows(TorvelAds& system) : system_(system) {}

  // Resource paths of the view templates; empty when the template is not packaged.
  std::string IconAdTemplate, BannerAdTemplate, InterstitialAdTemplate, InterstitialVideoAdTemplate,
      NativeAdTemplate, NativeVideoAdTemplate, VideoAdTemplate;
  std::shared_ptr<engine::Texture> icon, bannerIcon, interstitialIcon, interstitialAdImage,
      nativeIcon, nativeAdImage;
  engine::Ref<TorvelAdsIcon> iconAdView;
  engine::Ref<TorvelAdsBanner> bannerAdView;
  engine::Ref<TorvelAdsNative> nativeAdView;
  engine::Ref<TorvelAdsInterstitial> interstitialAdView;
  engine::Ref<TorvelAdsInterstitialVideo> interstitialVideoAdView;
  engine::Ref<TorvelAdsNativeVideo> nativeVideoAdView;
  engine::Ref<TorvelAdsVideo> videoView;

  // The templates for the game's orientation.
  void CacheAdTemplates();

  void ShowIconAd();
  void ShowBannerAd();
  bool ShowInterstitialAd();
  // `position`: the world position of the panel, or nullptr for where the template puts it.
  bool ShowNativeAd(const engine::Vec2* position);
  bool ShowInterstitialVideoAd();
  void ShowVideoAd(const engine::Vec2* position);
  // A video show waiting for its video to be ready gives up.
  void StopWaitingForVideo() { video_wait_.Disconnect(); }
  bool ShowNativeVideoAd();

  // Removes every view of the format and frees its pictures; readiness is kept.
  void DestroyAd(Shared::AdTypes adType);
  // A view of the format is on screen.
  bool IsShowing(Shared::AdTypes adType) const;
  // A still or video interstitial of ours is on screen.
  bool HouseInterstitialOnScreen() const;
  // A cached video that would not play: removed, and a ready format showing it asks again.
  void DiscardBrokenVideo(const std::string& file);

 private:
  // An interstitial may open: the interval is over and no other interstitial is on screen.
  bool InterstitialMayOpen() const;
  // The files the format's last request prepared, when the format is switched on and ready;
  // otherwise nullptr, after a warning that names `format`.
  const PreparedAd* ReadyPrepared(Shared::AdTypes adType, std::string_view format) const;

  TorvelAds& system_;
  engine::Connection video_wait_;  // the unpositioned show, once the video is ready
};

}  // namespace TorvelInteractive::TorvelAds
