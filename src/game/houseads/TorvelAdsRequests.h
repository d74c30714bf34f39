// The house-ad requests: per format the advert its last request prepared, how many of its files
// are on disk, and whether it is ready. A request takes the rotation's next advert, counts its
// fresh cached files at once and fetches the others; a request that fails asks again later with
// the next entry. A format's show reads the files its own request prepared, whatever other
// formats' requests have since moved the shared counters to.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/Routine.h"
#include "game/enums/Enums.h"
#include "game/houseads/HouseAdFormats.h"
#include "game/houseads/TorvelAdsRotation.h"

namespace engine {
class Component;
}

namespace TorvelInteractive::TorvelAds {

struct AdData;
class TorvelAdsCatalogue;
class TorvelAdsCache;
class TorvelAdsDownloads;

// The files one request of a format made ready.
struct PreparedAd {
  int entry = -1;           // entry index in the catalogue; -1 before the first request
  std::string iconFile;     // full local paths; empty when the format does not use the file
  std::string pictureFile;  // still picture
  std::string videoFile;
};

class TorvelAdsRequests {
 public:
  struct Parts {
    engine::Component& owner;  // runs the downloads' routines
    const TorvelAdsCatalogue& catalogue;
    TorvelAdsRotation& rotation;
    const TorvelAdsCache& cache;
    TorvelAdsDownloads& downloads;
  };
  explicit TorvelAdsRequests(Parts parts) : parts_(parts) {}

  // Files of the current request on disk, per format.
  int iconFilesCounter = 0, bannerFilesCounter = 0, interstitialFilesCounter = 0,
      interstitialVideoFilesCounter = 0, videoFilesCounter = 0, nativeFilesCounter = 0,
      nativeVideoFilesCounter = 0;
  bool isIconAdReady = false, isBannerAdReady = false, isInterstitialAdReady = false,
       isInterstitialVideoAdReady = false, isVideoAdReady = false, isNativeAdReady = false,
       isNativeVideoAdReady = false;

  // The format's readiness flag; false for REWARDED and unknown values.
  bool IsReady(Shared::AdTypes adType) const;
  // The files the format's last request prepared (ready ones once its flag is set).
  const PreparedAd& Prepared(Shared::AdTypes adType) const;
  // The entry a format's last request prepared, or nullptr.
  const AdData* PreparedEntry(Shared::AdTypes adType) const;

  // Clears the format's flag and prepares its next advert; false, with nothing done, while the
  // catalogue has no entry for the format.
  bool Request(Shared::AdTypes adType);
  void AdRequestHandler(Shared::AdTypes adType);
  // Fetches one file of the format's request `request` (0: its latest); a request that has
  // been replaced since counts nothing. A file already on its way is not fetched twice: the
  // second request waits for the first transfer.
  engine::Routine AdDownloadHandler(std::string downloadURL, std::string saveURL,
                                    Shared::AdTypes adType, int totalFiles,
                                    std::uint64_t request = 0);
  void AdRequestCompleted(Shared::AdTypes adType, int TotalFiles);

 private:
  // The format's flag, of a const or a changeable self; nullptr for REWARDED and unknown values.
  template <class Self>
  static auto ReadyFlagOf(Self& self, Shared::AdTypes adType) {
    const std::array flags{&self.isIconAdReady,         &self.isBannerAdReady,
                           &self.isInterstitialAdReady, &self.isInterstitialVideoAdReady,
                           &self.isVideoAdReady,        &self.isNativeAdReady,
                           &self.isNativeVideoAdReady};
    return ForFormat(flags, adType);
  }
  bool* ReadyFlag(Shared::AdTypes adType);
  int* FilesCounter(Shared::AdTypes adType);
  // The rotation's next advert, passing over entries whose files this launch has given up on.
  std::optional<NextAd> NextUsable(Shared::AdTypes adType);
  PreparedAd Prepare(const NextAd& next) const;
  void CountFile(Shared::AdTypes adType, int totalFiles, std::uint64_t request);
  // `retry`: the format asks again later (with the next entry); not once the budget is spent.
  void DownloadFailed(Shared::AdTypes adType, std::uint64_t request, bool retry = true);
  engine::Routine RetryLater(Shared::AdTypes adType, std::uint64_t request);
  bool IsCurrentRequest(Shared::AdTypes adType, std::uint64_t request) const;

  Parts parts_;
  std::array<PreparedAd, 7> prepared_{};
  std::array<std::uint64_t, 7> request_ids_{};  // the latest request per format
  std::array<bool, 7> request_failed_{};
  std::uint64_t next_request_id_ = 1;
};

}  // namespace TorvelInteractive::TorvelAds
