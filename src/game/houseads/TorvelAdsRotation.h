// The house-ad rotation: per format a shuffled order of the catalogue's entries and a position in
// it; a request moves the format on to its next entry and that entry on to its next picture or
// video. One seed counter serves every format's shuffles.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/enums/Enums.h"

namespace TorvelInteractive::TorvelAds {

class TorvelAdsCatalogue;

// The links the next advert of a format shows, in the order its files are fetched.
struct NextAd {
  int entry = -1;  // entry index in the catalogue
  int project = 0;
  std::string video, picture, icon;  // links; empty where the format does not use the file
  bool complete = false;             // the entry has every file the format shows

  std::vector<std::string> Links() const;
};

class TorvelAdsRotation {
 public:
  explicit TorvelAdsRotation(TorvelAdsCatalogue& catalogue) : catalogue_(catalogue) {}

  int currentIcon = -1, currentBanner = -1, currentInterstitial = -1, currentInterstitialVideo = -1,
      currentVideo = -1, currentNative = -1,
      currentNativeVideo = -1;  // positions in the format lists
  int seedValue = -1;           // seed of the latest shuffle, one for all formats

  // The format's position; nullptr for REWARDED and unknown values.
  int* Position(Shared::AdTypes adType);

  void ShuffleAdCounters();
  void SetNextAdCounter(Shared::AdTypes adType);
  // Moves the format on and says what its next advert shows; none when the format has no entry.
  std::optional<NextAd> Next(Shared::AdTypes adType);

 private:
  TorvelAdsCatalogue& catalogue_;
};

}  // namespace TorvelInteractive::TorvelAds
