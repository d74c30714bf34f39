// The house-ad (cross-promotion) system: the catalogue of the maker's other games, their media in
// a per-project cache, each format's rotation and requests, and the seven advert views. The
// mediation wrapper adds it to its own object and is its host; one per process. The operations
// below are what the wrapper, the router, the screens and the views call; each hands on to the
// part that does the work.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Instance.h"
#include "engine/Routine.h"
#include "game/enums/Enums.h"
#include "game/houseads/AdData.h"
#include "game/houseads/HouseAdHost.h"
#include "game/houseads/TorvelAdsCache.h"
#include "game/houseads/TorvelAdsCatalogue.h"
#include "game/houseads/TorvelAdsDownloads.h"
#include "game/houseads/TorvelAdsRequests.h"
#include "game/houseads/TorvelAdsRotation.h"
#include "game/houseads/TorvelAdsShows.h"

namespace TorvelInteractive::TorvelAds {

using Shared::AdTypes;

// TorvelAds::Instance() is the live system, or nullptr.
class TorvelAds final : public engine::Component, public engine::ComponentInstance<TorvelAds> {
 public:
  static constexpr std::string_view kMediaPath = TorvelAdsCache::kMediaPath;
  static constexpr std::string_view kFetchProjects = TorvelAdsCatalogue::kFetchProjects;
  static constexpr std::string_view kFetchMedia = TorvelAdsCatalogue::kFetchMedia;

  TorvelAds();

  // Raised after a configuration that produced at least one entry, before the first requests.
  static engine::Sink<> OnAdsInitialized();
  // Raised when the video format becomes ready.
  static engine::Sink<> OnVideoAdReady();
  // Raised whenever a format becomes ready, after OnVideoAdReady for the video format.
  static engine::Sink<AdTypes> OnAdReady();

  // The parts, each holding the state it changes.
  TorvelAdsCatalogue& catalogue() { return catalogue_; }
  const TorvelAdsCatalogue& catalogue() const { return catalogue_; }
  const TorvelAdsCache& cache() const { return cache_; }
  TorvelAdsDownloads& downloads() { return downloads_; }
  TorvelAdsRotation& rotation() { return rotation_; }
  TorvelAdsRequests& requests() { return requests_; }
  const TorvelAdsRequests& requests() const { return requests_; }
  TorvelAdsShows& shows() { return shows_; }
  const TorvelAdsShows& shows() const { return shows_; }

  // The mediation wrapper on this object, or nullptr: without one no format is switched on, no
  // interstitial opens and nothing is reported.
  HouseAdHost* host() const;
  bool FormatEnabled(AdTypes adType) const;

  // Loads the templates, starts the catalogue's exchanges and follows scene changes; once only.
  void Initialize();
  // The exchanges, then the first requests of the switched-on formats.
  engine::Routine FetchProjectsMeta();
  engine::Routine ConfigureBaseAds(std::vector<int> projectIds, std::vector<PromoText> promoTxt);
  std::string GetPromoText(int adIndex) { return catalogue_.GetPromoText(adIndex); }

  // Requests of the next advert; before the catalogue is in, they start it instead.
  void RequestIconAd() { RequestFormat(AdTypes::ICON); }
  void RequestBanneAd() { RequestFormat(AdTypes::BANNER); }
  void RequestInterstitialAd() { RequestFormat(AdTypes::INTERSTITIAL); }
  void RequestInterstitialVideoAd() { RequestFormat(AdTypes::INTERSTITIALVIDEO); }
  void RequestVideoAd() { RequestFormat(AdTypes::VIDEO); }
  void RequestNativeAd() { RequestFormat(AdTypes::NATIVE); }
  void RequestNativeVideoAd() { RequestFormat(AdTypes::NATIVEVIDEO); }
  // The request of any format by its type (the seven above); nothing for REWARDED.
  void RequestFormat(AdTypes adType);
  bool IsReady(AdTypes adType) const { return requests_.IsReady(adType); }
  // A video waiting for its files is not shown once a scene other than the main menu is active.
  void OnSceneChanged(const std::string& current, const std::string& next);

  // The shows; the bool ones are true when a view was built.
  void ShowIconAd() { shows_.ShowIconAd(); }
  void ShowBannerAd() { shows_.ShowBannerAd(); }
  bool ShowInterstitialAd() { return shows_.ShowInterstitialAd(); }
  bool ShowNativeAd() { return shows_.ShowNativeAd(nullptr); }
  bool ShowNativeAdWithPosition(float PosX, float PosY);
  bool ShowInterstitialVideoAd() { return shows_.ShowInterstitialVideoAd(); }
  void ShowVideoAd() { shows_.ShowVideoAd(nullptr); }
  void ShowVideoWithPosition(float PosX, float PosY);
  bool ShowNativeVideoAd() { return shows_.ShowNativeVideoAd(); }
  void DestroyAd(AdTypes adType) { shows_.DestroyAd(adType); }
  bool IsShowing(AdTypes adType) const { return shows_.IsShowing(adType); }
  bool HouseInterstitialOnScreen() const { return shows_.HouseInterstitialOnScreen(); }
  void DiscardBrokenVideo(const std::string& file) { shows_.DiscardBrokenVideo(file); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // What follows a new catalogue: the shuffle, the clean cache, the event, the first requests.
  void Configured();
  void RequestEnabledFormats();

  TorvelAdsCatalogue catalogue_;
  TorvelAdsCache cache_;
  TorvelAdsDownloads downloads_;
  TorvelAdsRotation rotation_;
  TorvelAdsRequests requests_;
  TorvelAdsShows shows_;
  engine::Connection scene_changed_;
};

}  // namespace TorvelInteractive::TorvelAds
