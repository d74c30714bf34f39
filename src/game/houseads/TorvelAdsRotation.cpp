// The rotation: per format a shuffled list of entries, a position in it and the files the
// latest request prepared.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/EnumNames.h"
#include "engine/Files.h"
#include "engine/Runtime.h"
#include "game/config/SharedUtils.h"
#include "game/houseads/TorvelAds.h"
#include "game/houseads/TorvelUtils.h"

namespace TorvelInteractive::TorvelAds {

using Shared::SharedUtils;

namespace {

// Add 1, and start over at the end of the links (counters start at -1).
void Advance(int& counter, std::size_t links) {
  counter += 1;
  if (counter >= static_cast<int>(links)) counter = 0;
}

const std::string* LinkAt(const std::vector<std::string>& links, int counter) {
  if (counter < 0 || counter >= static_cast<int>(links.size())) return nullptr;
  return &links[static_cast<std::size_t>(counter)];
}

}  // namespace

int TorvelAds::FormatIndex(AdTypes adType) {
  switch (adType) {
    case AdTypes::ICON:
      return 0;
    case AdTypes::BANNER:
      return 1;
    case AdTypes::INTERSTITIAL:
      return 2;
    case AdTypes::INTERSTITIALVIDEO:
      return 3;
    case AdTypes::VIDEO:
      return 4;
    case AdTypes::NATIVE:
      return 5;
    case AdTypes::NATIVEVIDEO:
      return 6;
    case AdTypes::REWARDED:
      break;
  }
  return -1;
}

TorvelAds::FormatSlots TorvelAds::Slots(AdTypes adType) {
  switch (adType) {
    case AdTypes::ICON:
      return {&IconAds, &currentIcon, &isIconAdReady, &iconFilesCounter};
    case AdTypes::BANNER:
      return {&BannerAds, &currentBanner, &isBannerAdReady, &bannerFilesCounter};
    case AdTypes::INTERSTITIAL:
      return {&InterstitialAds, &currentInterstitial, &isInterstitialAdReady,
              &interstitialFilesCounter};
    case AdTypes::INTERSTITIALVIDEO:
      return {&InterstitialVideoAds, &currentInterstitialVideo, &isInterstitialVideoAdReady,
              &interstitialVideoFilesCounter};
    case AdTypes::VIDEO:
      return {&VideoAds, &currentVideo, &isVideoAdReady, &videoFilesCounter};
    case AdTypes::NATIVE:
      return {&NativeAds, &currentNative, &isNativeAdReady, &nativeFilesCounter};
    case AdTypes::NATIVEVIDEO:
      return {&NativeVideoAds, &currentNativeVideo, &isNativeVideoAdReady,
              &nativeVideoFilesCounter};
    case AdTypes::REWARDED:
      break;
  }
  return {};
}

bool TorvelAds::IsReady(AdTypes adType) const {
  switch (adType) {
    case AdTypes::ICON:
      return isIconAdReady;
    case AdTypes::BANNER:
      return isBannerAdReady;
    case AdTypes::INTERSTITIAL:
      return isInterstitialAdReady;
    case AdTypes::INTERSTITIALVIDEO:
      return isInterstitialVideoAdReady;
    case AdTypes::VIDEO:
      return isVideoAdReady;
    case AdTypes::NATIVE:
      return isNativeAdReady;
    case AdTypes::NATIVEVIDEO:
      return isNativeVideoAdReady;
    case AdTypes::REWARDED:
      break;
  }
  return false;
}

const PreparedAd& TorvelAds::Prepared(AdTypes adType) const {
  static const PreparedAd kNone;
  const int format = FormatIndex(adType);
  return format < 0 ? kNone : prepared_[static_cast<std::size_t>(format)];
}

const AdData* TorvelAds::PreparedEntry(AdTypes adType) const {
  const int entry = Prepared(adType).entry;
  if (entry < 0 || entry >= static_cast<int>(adData.size())) return nullptr;
  return &adData[static_cast<std::size_t>(entry)];
}

void TorvelAds::ShuffleAdCounters() {
  for (std::vector<int>* list : {&IconAds, &BannerAds, &InterstitialAds, &InterstitialVideoAds,
                                 &VideoAds, &NativeAds, &NativeVideoAds}) {
    seedValue += 1;
    TorvelUtils::Shuffle(*list, seedValue);
  }
}

void TorvelAds::SetNextAdCounter(AdTypes adType) {
  FormatSlots slots = Slots(adType);
  if (!slots.list) return;
  *slots.current += 1;
  if (*slots.current < static_cast<int>(slots.list->size())) return;
  seedValue += 1;
  TorvelUtils::Shuffle(*slots.list, seedValue);
  *slots.current = 0;
}

std::optional<TorvelAds::RequestPlan> TorvelAds::PlanRequest(AdTypes adType) {
  FormatSlots slots = Slots(adType);
  if (!slots.list || slots.list->empty()) return std::nullopt;
  SetNextAdCounter(adType);
  const int entryIndex = (*slots.list)[static_cast<std::size_t>(*slots.current)];
  if (entryIndex < 0 || entryIndex >= static_cast<int>(adData.size())) return std::nullopt;
  AdData& entry = adData[static_cast<std::size_t>(entryIndex)];

  const std::string* picture = nullptr;
  const std::string* video = nullptr;
  switch (adType) {
    case AdTypes::INTERSTITIAL:
    case AdTypes::NATIVE:
      Advance(entry.interstitialFileCounter, entry.interstitialFileLink.size());
      picture = LinkAt(entry.interstitialFileLink, entry.interstitialFileCounter);
      break;
    case AdTypes::VIDEO:
      Advance(entry.videoFileCounter, entry.videoFileLink.size());
      video = LinkAt(entry.videoFileLink, entry.videoFileCounter);
      break;
    case AdTypes::INTERSTITIALVIDEO:
      Advance(entry.interstitialVideoCounter, entry.interstitialVideoLink.size());
      Advance(entry.interstitialFileCounter, entry.interstitialFileLink.size());
      video = LinkAt(entry.interstitialVideoLink, entry.interstitialVideoCounter);
      picture = LinkAt(entry.interstitialFileLink, entry.interstitialFileCounter);
      break;
    case AdTypes::NATIVEVIDEO:
      Advance(entry.interstitialVideoCounter, entry.interstitialVideoLink.size());
      video = LinkAt(entry.interstitialVideoLink, entry.interstitialVideoCounter);
      break;
    default:
      break;
  }
  const bool needsPicture = adType == AdTypes::INTERSTITIAL || adType == AdTypes::NATIVE ||
                            adType == AdTypes::INTERSTITIALVIDEO;
  const bool needsVideo = adType == AdTypes::VIDEO || adType == AdTypes::INTERSTITIALVIDEO ||
                          adType == AdTypes::NATIVEVIDEO;
  const bool needsIcon = adType != AdTypes::VIDEO;

  RequestPlan plan;
  plan.project = entry.project;
  plan.prepared.entry = entryIndex;
  if (video) {
    plan.links.push_back(*video);
    plan.prepared.videoFile = LocalPath(*video).string();
  }
  if (picture) {
    plan.links.push_back(*picture);
    plan.prepared.pictureFile = LocalPath(*picture).string();
  }
  if (needsIcon && !entry.iconFileLink.empty()) {
    plan.links.push_back(entry.iconFileLink);
    plan.prepared.iconFile = LocalPath(entry.iconFileLink).string();
  }
  plan.complete = (!needsPicture || picture) && (!needsVideo || video) &&
                  (!needsIcon || !entry.iconFileLink.empty());
  return plan;
}

// Entries whose files this launch has given up on are passed over, so a format goes on with
// the others; when every entry waits on such a file, the format rests until the next launch.
void TorvelAds::AdRequestHandler(AdTypes adType) {
  FormatSlots slots = Slots(adType);
  if (!slots.list || slots.list->empty()) return;
  std::optional<RequestPlan> plan;
  // Twice the list: a reshuffle on the way still leaves every entry tried once.
  for (std::size_t tried = 0; tried < 2 * slots.list->size(); ++tried) {
    plan = PlanRequest(adType);
    if (!plan) return;
    const bool givenUp = std::any_of(plan->links.begin(), plan->links.end(),
                                     [&](auto& link) { return GivenUp(LocalPath(link).string()); });
    if (!givenUp) break;
    plan.reset();
  }
  if (!plan) return;

  const std::size_t format = static_cast<std::size_t>(FormatIndex(adType));
  const std::uint64_t request = next_request_id_++;
  request_ids_[format] = request;
  request_failed_[format] = false;
  prepared_[format] = plan->prepared;
  *slots.filesCounter = 0;

  if (!plan->complete) {
    DownloadFailed(adType, request);
    return;
  }
  const int total = static_cast<int>(plan->links.size());
  for (const std::string& link : plan->links) {
    // Checked again here: whatever reaches the rotation, only the entry's own folder is touched.
    if (!IsUsableLink(plan->project, link)) {
      DownloadFailed(adType, request);
      continue;
    }
    const std::filesystem::path local = LocalPath(link);
    if (IsCachedFileFresh(local))
      CountFile(adType, total, request);
    else
      StartRoutine(
          AdDownloadHandler(DownloadAddress(link), local.string(), adType, total, request));
  }
}

void TorvelAds::RequestFormat(AdTypes adType) {
  FormatSlots slots = Slots(adType);
  if (!slots.list) return;
  if (!isInitialized || slots.list->empty()) {
    Initialize();
    return;
  }
  *slots.ready = false;
  AdRequestHandler(adType);
}

void TorvelAds::RequestIconAd() {
  RequestFormat(AdTypes::ICON);
}
void TorvelAds::RequestBanneAd() {
  RequestFormat(AdTypes::BANNER);
}
void TorvelAds::RequestInterstitialAd() {
  RequestFormat(AdTypes::INTERSTITIAL);
}
void TorvelAds::RequestInterstitialVideoAd() {
  RequestFormat(AdTypes::INTERSTITIALVIDEO);
}
void TorvelAds::RequestVideoAd() {
  RequestFormat(AdTypes::VIDEO);
}
void TorvelAds::RequestNativeAd() {
  RequestFormat(AdTypes::NATIVE);
}
void TorvelAds::RequestNativeVideoAd() {
  RequestFormat(AdTypes::NATIVEVIDEO);
}

void TorvelAds::OnSceneChanged(const std::string& /*current*/, const std::string& next) {
  if (next == "MainMenu") return;
  OnVideoAdReady().Remove<&TorvelAds::ShowVideoAd>(this);
}

void TorvelAds::CacheAdTemplates() {
  const std::string folder =
      std::string(kTemplateFolder) +
      std::string(engine::EnumToString(SharedUtils::Values().GameOrientation()));
  struct Slot {
    std::string* field;
    const char* name;
  };
  const Slot slots[] = {{&IconAdTemplate, "/IconAd"},
                        {&BannerAdTemplate, "/BannerAd"},
                        {&InterstitialAdTemplate, "/InterstitialAd"},
                        {&InterstitialVideoAdTemplate, "/InterstitialVideoAd"},
                        {&NativeAdTemplate, "/NativeAd"},
                        {&NativeVideoAdTemplate, "/NativeVideoAd"},
                        {&VideoAdTemplate, "/VideoAd"}};
  for (const Slot& slot : slots) {
    const std::string path = folder + slot.name;
    auto file = runtime().resources().File(path, ".json");
    *slot.field = file && engine::files::Exists(*file) ? path : std::string();
  }
}

}  // namespace TorvelInteractive::TorvelAds
