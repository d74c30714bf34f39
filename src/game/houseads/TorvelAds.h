// The house-ad (cross-promotion) system: fetches the catalogue of the maker's other games, keeps
// their media in a per-project cache, rotates each format through its entries and shows the seven
// advert views. The mediation wrapper adds it to its own object; one per process.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Instance.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/core/Enums.h"
#include "game/houseads/AdData.h"

namespace engine {
struct Texture;
}

namespace TorvelInteractive::TorvelAds {

class TorvelAdsIcon;
class TorvelAdsBanner;
class TorvelAdsInterstitial;
class TorvelAdsNative;
class TorvelAdsInterstitialVideo;
class TorvelAdsVideo;
class TorvelAdsNativeVideo;

using Shared::AdTypes;

// The files one request of a format made ready, kept with the request: the format's show reads
// these, whatever other formats' requests have since moved the shared counters to.
struct PreparedAd {
  int entry = -1;           // entry index in adData; -1 before the first request
  std::string iconFile;     // full local paths; empty when the format does not use the file
  std::string pictureFile;  // still picture
  std::string videoFile;
};

// TorvelAds::Instance() is the live system, or nullptr.
class TorvelAds final : public engine::Component, public engine::ComponentInstance<TorvelAds> {
 public:
  // Caps on what the server may make us hold.
  static constexpr std::size_t kMaxProjects = 64;
  static constexpr std::size_t kMaxRecords = 2048;
  static constexpr std::size_t kMaxLinksPerKind = 16;
  static constexpr std::size_t kMaxMediaBytes = 32 * 1024 * 1024;
  static constexpr double kFreshHours = 168;
  // A format whose download failed asks for its next advert after this many real seconds.
  static constexpr double kRetrySeconds = 30;
  static constexpr std::string_view kMediaPath = "/torvelads/ads/";
  static constexpr std::string_view kFetchProjects = "/torvelads/scripts/fetchcpproject.php";
  static constexpr std::string_view kFetchMedia = "/torvelads/scripts/fetchcpadurl.php";
  static constexpr std::string_view kTemplateFolder = "TorvelInteractive/Sylvex/TorvelAds/Prefabs/";

  // Raised after a configuration that produced at least one entry, before the first requests.
  static engine::Event<>& OnAdsInitialized();
  // Raised when the video format becomes ready.
  static engine::Event<>& OnVideoAdReady();

  // ---- catalogue ----
  std::vector<int> projects;   // ids of the last project list, in reply order
  std::vector<AdData> adData;  // entry i belongs to projects[i]
  std::vector<int> IconAds, BannerAds, InterstitialAds, InterstitialVideoAds, VideoAds, NativeAds,
      NativeVideoAds;  // entry indices per format
  bool isInitialized = false;

  // ---- download cache: files of the current request on disk, per format ----
  int iconFilesCounter = 0, bannerFilesCounter = 0, interstitialFilesCounter = 0,
      interstitialVideoFilesCounter = 0, videoFilesCounter = 0, nativeFilesCounter = 0,
      nativeVideoFilesCounter = 0;

  // ---- rotation ----
  int currentIcon = -1, currentBanner = -1, currentInterstitial = -1, currentInterstitialVideo = -1,
      currentVideo = -1, currentNative = -1,
      currentNativeVideo = -1;  // positions in the format lists
  int seedValue = -1;           // seed of the latest shuffle, one for all formats
  bool isIconAdReady = false, isBannerAdReady = false, isInterstitialAdReady = false,
       isInterstitialVideoAdReady = false, isVideoAdReady = false, isNativeAdReady = false,
       isNativeVideoAdReady = false;
  // Resource paths of the view templates; empty when the template is not packaged.
  std::string IconAdTemplate, BannerAdTemplate, InterstitialAdTemplate, InterstitialVideoAdTemplate,
      NativeAdTemplate, NativeVideoAdTemplate, VideoAdTemplate;

  // ---- presentation ----
  std::shared_ptr<engine::Texture> icon, bannerIcon, interstitialIcon, interstitialAdImage,
      nativeIcon, nativeAdImage;
  engine::Ref<TorvelAdsIcon> iconAdView;
  engine::Ref<TorvelAdsBanner> bannerAdView;
  engine::Ref<TorvelAdsNative> nativeAdView;
  engine::Ref<TorvelAdsInterstitial> interstitialAdView;
  engine::Ref<TorvelAdsInterstitialVideo> interstitialVideoAdView;
  engine::Ref<TorvelAdsNativeVideo> nativeVideoAdView;
  engine::Ref<TorvelAdsVideo> videoView;

  // ---- catalogue operations ----
  // Loads the templates, starts the project-list exchange and follows scene changes; once only.
  void Initialize();
  engine::Routine FetchProjectsMeta();
  engine::Routine ConfigureBaseAds(std::vector<int> projectIds, std::vector<PromoText> promoTxt);
  // Builds the catalogue from the media-list records, as ConfigureBaseAds does after its reply.
  void BuildCatalogue(const std::vector<CrossPromoURL>& url, const std::vector<PromoText>& promo);
  static std::vector<std::string> GetLinks(int project, int adType,
                                           const std::vector<CrossPromoURL>& url);
  static std::vector<std::string> GetPromoMessages(int project,
                                                   const std::vector<PromoText>& promoText);
  // One of the entry's texts at random; empty when it has none or the index is not an entry.
  std::string GetPromoText(int adIndex) const;

  // ---- download cache operations ----
  // The cache accepts only "<project id>/<plain file name>" for the entry's own project.
  static bool IsUsableLink(int project, std::string_view link);
  // The persistent data folder joined with the link.
  std::filesystem::path LocalPath(std::string_view link) const;
  std::string DownloadAddress(std::string_view link) const;
  // Fetches one file of the format's request `request` (0: its latest); a request that has
  // been replaced since counts nothing.
  engine::Routine AdDownloadHandler(std::string downloadURL, std::string saveURL, AdTypes adType,
                                    int totalFiles, std::uint64_t request = 0);
  void AdRequestCompleted(AdTypes adType, int TotalFiles);
  static bool IsFileFresh(double hours);
  static bool FileExists(const std::filesystem::path& path);
  // Fresh: written less than 168 hours ago, by the last write time; a future time is stale.
  static bool IsCachedFileFresh(const std::filesystem::path& path);
  // Deletes the numeric folders of the data folder whose project is not in `projects`.
  void CleanExtraAds();

  // ---- rotation operations ----
  void ShuffleAdCounters();
  void SetNextAdCounter(AdTypes adType);
  void AdRequestHandler(AdTypes adType);
  void RequestIconAd();
  void RequestBanneAd();
  void RequestInterstitialAd();
  void RequestInterstitialVideoAd();
  void RequestVideoAd();
  void RequestNativeAd();
  void RequestNativeVideoAd();
  // The request of any format by its type (the seven above); nothing for REWARDED.
  void RequestFormat(AdTypes adType);
  void OnSceneChanged(const std::string& current, const std::string& next);
  void CacheAdTemplates();
  // The files the format's last request prepared (ready ones once its flag is set).
  const PreparedAd& Prepared(AdTypes adType) const;
  // The entry a format's last request prepared, or nullptr.
  const AdData* PreparedEntry(AdTypes adType) const;
  // The format's readiness flag; false for REWARDED and unknown values.
  bool IsReady(AdTypes adType) const;

  // ---- presentation operations (TorvelAdsShows.cpp) ----
  void ShowIconAd();
  void ShowBannerAd();
  bool ShowInterstitialAd();
  bool ShowNativeAd();
  bool ShowNativeAdWithPosition(float PosX, float PosY);
  bool ShowInterstitialVideoAd();
  void ShowVideoAd();
  void ShowVideoWithPosition(float PosX, float PosY);
  bool ShowNativeVideoAd();
  // Removes the views of a format and frees its textures; readiness is kept.
  void DestroyAd(AdTypes adType);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // What the rotation keeps for one format.
  struct FormatSlots {
    std::vector<int>* list = nullptr;
    int* current = nullptr;
    bool* ready = nullptr;
    int* filesCounter = nullptr;
  };
  // The format's fields; every pointer null for REWARDED and unknown values.
  FormatSlots Slots(AdTypes adType);
  static int FormatIndex(AdTypes adType);  // 0..6, or -1
  void RequestEnabledFormats();
  void CountFile(AdTypes adType, int totalFiles, std::uint64_t request);
  void DownloadFailed(AdTypes adType, std::uint64_t request);
  engine::Routine RetryLater(AdTypes adType, std::uint64_t request);
  bool IsCurrentRequest(AdTypes adType, std::uint64_t request) const;

  // Clears the shared flag when the exchange's routine ends, however it ends.
  struct ExchangeEnd {
    std::shared_ptr<bool> running;
    ~ExchangeEnd() { *running = false; }
  };

  std::shared_ptr<bool> exchange_running_ = std::make_shared<bool>(false);
  bool scene_subscribed_ = false;
  std::array<PreparedAd, 7> prepared_{};
  std::array<std::uint64_t, 7> request_ids_{};  // the latest request per format
  std::array<bool, 7> request_failed_{};
  std::uint64_t next_request_id_ = 1;
};

}  // namespace TorvelInteractive::TorvelAds
