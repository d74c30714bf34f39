/*
 * Chooses which entry a format shows next and which of that entry's files. Next moves the format's
 * position through its shuffled list, then moves the counters of the chosen entry and collects the
 * links. The positions belong to this object, while the file counters live in the catalogue's
 * entries and are therefore shared between formats. A list that has been walked to its end is
 * shuffled again with a new seed.
 */
#include "game/houseads/TorvelAdsRotation.h"

#include <array>

#include "game/houseads/HouseAdFormats.h"
#include "game/houseads/TorvelAdsCatalogue.h"
#include "game/houseads/TorvelUtils.h"

namespace TorvelInteractive::TorvelAds {

using Shared::AdTypes;

namespace {

// Add 1, and start over at the end of the links (counters start at -1).
void Advance(int& counter, std::size_t links) {
  // With three links the counter runs -1, 0, 1, 2, 0. Without links it stays at 0 once moved, and
  // LinkAt answers with an empty string.
  counter += 1;
  if (counter >= static_cast<int>(links)) counter = 0;
}

std::string LinkAt(const std::vector<std::string>& links, int counter) {
  if (counter < 0 || counter >= static_cast<int>(links.size())) return {};
  return links[static_cast<std::size_t>(counter)];
}

}  // namespace

// The number of links is also the file total a request waits for: two for a native advert with
// picture and icon, one for a video advert.
std::vector<std::string> NextAd::Links() const {
  std::vector<std::string> links;
  for (const std::string* link : {&video, &picture, &icon})
    if (!link->empty()) links.push_back(*link);
  return links;
}

int* TorvelAdsRotation::Position(AdTypes adType) {
  // The order must be the one ForFormat expects.
  const std::array positions{
      &currentIcon,  &currentBanner, &currentInterstitial, &currentInterstitialVideo,
      &currentVideo, &currentNative, &currentNativeVideo};
  return ForFormat(positions, adType);
}

void TorvelAdsRotation::ShuffleAdCounters() {
  for (std::vector<int>* list : catalogue_.Lists()) {
    // Starting from -1, the first list is shuffled with seed 0 and the second with 1. The
    // positions stay where they are.
    seedValue += 1;
    TorvelUtils::Shuffle(*list, seedValue);
  }
}

void TorvelAdsRotation::SetNextAdCounter(AdTypes adType) {
  std::vector<int>* list = catalogue_.List(adType);
  int* current = Position(adType);
  if (!list || !current) return;
  *current += 1;
  // In a list of three, position 2 becomes 3, which is past the end: the list is reshuffled and
  // the position returns to 0.
  if (*current < static_cast<int>(list->size())) return;
  seedValue += 1;
  TorvelUtils::Shuffle(*list, seedValue);
  *current = 0;
}

// The still formats and the video interstitial share the entry's picture counter, the video
// interstitial and the native video its video counter: whichever asks moves both on.
std::optional<NextAd> TorvelAdsRotation::Next(AdTypes adType) {
  std::vector<int>* list = catalogue_.List(adType);
  // An empty list must stop here, because the step below would leave position 0 with nothing to
  // index.
  if (!list || list->empty()) return std::nullopt;
  SetNextAdCounter(adType);
  const int entryIndex = (*list)[static_cast<std::size_t>(*Position(adType))];
  AdData* entry = catalogue_.Entry(entryIndex);
  // The position has already moved, so the next call goes on with the following entry.
  if (!entry) return std::nullopt;

  NextAd next;
  next.entry = entryIndex;
  next.project = entry->project;
  bool needsPicture = false, needsVideo = false;
  switch (adType) {
    case AdTypes::INTERSTITIAL:
    case AdTypes::NATIVE:
      needsPicture = true;
      Advance(entry->interstitialFileCounter, entry->interstitialFileLink.size());
      next.picture = LinkAt(entry->interstitialFileLink, entry->interstitialFileCounter);
      break;
    case AdTypes::VIDEO:
      needsVideo = true;
      // This format has its own list and counter; the other two video formats draw on the
      // interstitial video links.
      Advance(entry->videoFileCounter, entry->videoFileLink.size());
      next.video = LinkAt(entry->videoFileLink, entry->videoFileCounter);
      break;
    case AdTypes::INTERSTITIALVIDEO:
      needsPicture = needsVideo = true;
      Advance(entry->interstitialVideoCounter, entry->interstitialVideoLink.size());
      Advance(entry->interstitialFileCounter, entry->interstitialFileLink.size());
      next.video = LinkAt(entry->interstitialVideoLink, entry->interstitialVideoCounter);
      next.picture = LinkAt(entry->interstitialFileLink, entry->interstitialFileCounter);
      break;
    case AdTypes::NATIVEVIDEO:
      needsVideo = true;
      Advance(entry->interstitialVideoCounter, entry->interstitialVideoLink.size());
      next.video = LinkAt(entry->interstitialVideoLink, entry->interstitialVideoCounter);
      break;
    // Formats without a case of their own need just the icon, which is added below.
    default:
      break;
  }
  const bool needsIcon = adType != AdTypes::VIDEO;
  if (needsIcon) next.icon = entry->iconFileLink;
  // A native entry with an icon but no picture still returns its icon link, yet is marked
  // incomplete, and the request fails it without fetching anything.
  next.complete = (!needsPicture || !next.picture.empty()) &&
                  (!needsVideo || !next.video.empty()) && (!needsIcon || !next.icon.empty());
  return next;
}

}  // namespace TorvelInteractive::TorvelAds
