// The house-ad (cross-promotion) system: fetches the catalogue of the maker's other games, keeps
// their media in a per-project cache, rotates each format through its entries and shows the seven
// advert views. The mediation wrapper adds it to its own object; one per process.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Instance.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Result.h"
#include "engine/Routine.h"
#include "engine/web/WebCall.h"
#include "engine/web/WebRequest.h"
#include "game/enums/Enums.h"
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
  static constexpr std::size_t kMaxMediaBytes = 32 * 1024 * 1024;  // one video
  static constexpr std::size_t kMaxPictureBytes = 8 * 1024 * 1024;
  static constexpr int kMaxPictureSide = 4096;  // pixels; larger ones are refused, not decoded
  static constexpr double kFreshHours = 168;
  static constexpr std::string_view kMediaPath = protocol::kMediaPath;
  static constexpr std::string_view kFetchProjects = protocol::kProjectListPath;
  static constexpr std::string_view kFetchMedia = protocol::kMediaListPath;
  static constexpr std::string_view kTemplateFolder = "TorvelInteractive/Sylvex/TorvelAds/Prefabs/";

  // Raised after a configuration that produced at least one entry, before the first requests.
  static engine::Event<>& OnAdsInitialized();
  // Raised when the video format becomes ready.
  static engine::Event<>& OnVideoAdReady();
  // Raised whenever a format becomes ready, after OnVideoAdReady for the video format.
  static engine::Event<AdTypes>& OnAdReady();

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
  std::string GetPromoText(int adIndex);
  // The views' random source, seeded from the runtime's when the system is made.
  engine::RandomGenerator& random() { return random_; }

  // ---- download cache operations ----
  // The cache accepts only "<project id>/<plain file name>" for the entry's own project.
  static bool IsUsableLink(int project, std::string_view link);
  // Whether a picture file's header names a size the views may decode (kMaxPictureSide), read
  // without decoding it; the error names the file.
  static engine::Status CheckPictureSize(const std::filesystem::path& file,
                                         const std::string& name = {});
  // The application's cache folder joined with the link.
  std::filesystem::path LocalPath(std::string_view link) const;
  std::string DownloadAddress(std::string_view link) const;
  // Fetches one file of the format's request `request` (0: its latest); a request that has
  // been replaced since counts nothing. A file already on its way is not fetched twice: the
  // second request waits for the first transfer. A file that failed waits longer before each
  // new try, and after the settings' tries no more in this launch.
  engine::Routine AdDownloadHandler(std::string downloadURL, std::string saveURL, AdTypes adType,
                                    int totalFiles, std::uint64_t request = 0);
  void AdRequestCompleted(AdTypes adType, int TotalFiles);
  static bool IsFileFresh(double hours);
  static bool FileExists(const std::filesystem::path& path);
  // Fresh: written less than 168 hours ago, by the last write time; a future time is stale.
  static bool IsCachedFileFresh(const std::filesystem::path& path);
  // Deletes the numeric folders of the cache folder whose project is not in `projects`.
  void CleanExtraAds();
  // Whether a folder of that name holds an advertised project's media: a decimal 32-bit number.
  static bool IsMediaFolderName(std::string_view name);
  // The bytes of every file in the media folders, temporary ones included.
  std::size_t CacheBytes() const;
  // What downloads may still write: the cache's cap less its size, and the free space less the
  // reserve kept for the save; 0 when either is reached.
  std::size_t RoomForMedia() const;
  // What the downloads of this launch may still receive.
  std::size_t BudgetLeft() const { return launch_budget_->remaining; }
  // After the settings' tries a file is not fetched again in this launch.
  bool GivenUp(const std::string& localPath) const;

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
  // A view of the format is on screen.
  bool IsShowing(AdTypes adType) const;
  // A still or video interstitial of ours is on screen.
  bool HouseInterstitialOnScreen() const;
  // A cached video that would not play: removed, and a ready format showing it asks again.
  void DiscardBrokenVideo(const std::string& file);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // What one request of a format fetches: its entry and files, the counters already advanced.
  struct RequestPlan {
    int project = 0;
    PreparedAd prepared;
    std::vector<std::string> links;  // in the order of the request's files
    bool complete = false;           // the entry has every file the format shows
  };
  std::optional<RequestPlan> PlanRequest(AdTypes adType);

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
  // `retry`: the format asks again later (with the next entry); not once the budget is spent.
  void DownloadFailed(AdTypes adType, std::uint64_t request, bool retry = true);
  engine::Routine RetryLater(AdTypes adType, std::uint64_t request);
  bool IsCurrentRequest(AdTypes adType, std::uint64_t request) const;
  // The transfer of a file: the one on its way, or a new one; an invalid call when none may
  // start (`why` says why).
  engine::web::WebCall FetchFile(const std::string& address, const std::string& localPath,
                                 int project, bool picture, std::string& why);
  // Called by every waiter once the transfer is done; true for the first, which keeps score.
  bool EndFetch(const std::string& localPath, const engine::web::WebCall& call);
  void RecordFailure(const std::string& localPath, const engine::web::WebResponse& response);
  double RetryWait(const std::string& localPath) const;
  void NoteBudgetUsedUp();
  static std::string RoomName();
  void StartDownloadBudget();
  void RemoveLeftoverTempFiles();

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

  // A file's failed fetches in this launch and the real time before which it is not tried again.
  struct FileTries {
    int failures = 0;
    double retryAt = 0;
  };
  std::map<std::string, engine::web::WebCall> fetches_;  // on their way, by local path
  std::map<std::string, FileTries> tries_;               // by local path
  std::shared_ptr<engine::web::ByteBudget> launch_budget_ =
      std::make_shared<engine::web::ByteBudget>();
  std::shared_ptr<engine::web::ByteBudget> room_ = std::make_shared<engine::web::ByteBudget>();
  bool budget_logged_ = false;
  bool room_logged_ = false;
  engine::RandomGenerator random_;
};

}  // namespace TorvelInteractive::TorvelAds
