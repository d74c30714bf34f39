/*
 * Turns the rotation's next advert into files on disk and a ready flag for its format. Request
 * clears the flag and hands over to AdRequestHandler, which records the file paths, counts the
 * fresh files and starts one download routine for each other usable link. Every counted file ends
 * in AdRequestCompleted, which sets the flag and raises the events once the total is reached.
 * Failures go through DownloadFailed to RetryLater, which calls Request again. Downloads and
 * retries outlive the call that started them, so each carries its request number and has no effect
 * on the format once a newer request has replaced it.
 */
#include "game/houseads/TorvelAdsRequests.h"

#include <algorithm>

#include "engine/Component.h"
#include "engine/web/WebCall.h"
#include "game/config/SharedUtils.h"
#include "game/houseads/TorvelAdsCache.h"
#include "game/houseads/TorvelAdsCatalogue.h"
#include "game/houseads/TorvelAdsDownloads.h"
#include "game/houseads/TorvelAdsEvents.h"
#include "game/houseads/TorvelAdsSettings.h"

namespace TorvelInteractive::TorvelAds {

using Shared::AdTypes;
using Shared::SharedUtils;

bool* TorvelAdsRequests::ReadyFlag(AdTypes adType) {
  return ReadyFlagOf(*this, adType);
}

int* TorvelAdsRequests::FilesCounter(AdTypes adType) {
  // The order must follow FormatIndex, as the flags in ReadyFlagOf and the per-format arrays do.
  const std::array counters{&iconFilesCounter,         &bannerFilesCounter,
                            &interstitialFilesCounter, &interstitialVideoFilesCounter,
                            &videoFilesCounter,        &nativeFilesCounter,
                            &nativeVideoFilesCounter};
  const int format = FormatIndex(adType);
  return format < 0 ? nullptr : counters[static_cast<std::size_t>(format)];
}

bool TorvelAdsRequests::IsReady(AdTypes adType) const {
  const bool* flag = ReadyFlagOf(*this, adType);
  return flag && *flag;
}

const PreparedAd& TorvelAdsRequests::Prepared(AdTypes adType) const {
  static const PreparedAd kNone;
  const int format = FormatIndex(adType);
  return format < 0 ? kNone : prepared_[static_cast<std::size_t>(format)];
}

const AdData* TorvelAdsRequests::PreparedEntry(AdTypes adType) const {
  return parts_.catalogue.Entry(Prepared(adType).entry);
}

bool TorvelAdsRequests::Request(AdTypes adType) {
  bool* ready = ReadyFlag(adType);
  if (!ready) return true;  // no format: nothing to ask for
  const std::vector<int>* list = parts_.catalogue.List(adType);
  // Tested before the flag is cleared, so a refused request leaves an advert that is already ready
  // untouched.
  if (!parts_.catalogue.isInitialized || list->empty()) return false;
  *ready = false;
  AdRequestHandler(adType);
  return true;
}

// Entries whose files this launch has given up on are passed over, so a format goes on with
// the others; when every entry waits on such a file, the format rests until the next launch.
std::optional<NextAd> TorvelAdsRequests::NextUsable(AdTypes adType) {
  const std::vector<int>* list = parts_.catalogue.List(adType);
  if (!list || list->empty()) return std::nullopt;
  // Twice the list: a reshuffle on the way still leaves every entry tried once.
  for (std::size_t tried = 0; tried < 2 * list->size(); ++tried) {
    // With three entries and the position on the first, two steps finish the old order and three
    // more walk the reshuffled one: five tries, within the six allowed. Each try also moves the
    // entry's own picture or video counter on.
    std::optional<NextAd> next = parts_.rotation.Next(adType);
    if (!next) return std::nullopt;
    const std::vector<std::string> links = next->Links();
    // An entry without links passes this test; AdRequestHandler then fails it as incomplete.
    const bool givenUp = std::any_of(links.begin(), links.end(), [&](const std::string& link) {
      return parts_.downloads.GivenUp(parts_.cache.LocalPath(link).string());
    });
    if (!givenUp) return next;
  }
  return std::nullopt;
}

PreparedAd TorvelAdsRequests::Prepare(const NextAd& next) const {
  auto path = [&](const std::string& link) {
    return link.empty() ? std::string() : parts_.cache.LocalPath(link).string();
  };
  PreparedAd prepared;
  prepared.entry = next.entry;
  prepared.videoFile = path(next.video);
  prepared.pictureFile = path(next.picture);
  prepared.iconFile = path(next.icon);
  return prepared;
}

void TorvelAdsRequests::AdRequestHandler(AdTypes adType) {
  std::optional<NextAd> next = NextUsable(adType);
  // Leaves before a new number is given out, so the previous request stays the current one.
  if (!next) return;
  const std::size_t format = static_cast<std::size_t>(FormatIndex(adType));
  // Number, failure mark, paths and counter are all renewed before the loop below, because that
  // loop may count files at once. Numbers start at 1, which leaves 0 free to mean no request.
  const std::uint64_t request = next_request_id_++;
  request_ids_[format] = request;
  request_failed_[format] = false;
  prepared_[format] = Prepare(*next);
  *FilesCounter(adType) = 0;

  if (!next->complete) {
    DownloadFailed(adType, request);
    return;
  }
  const std::vector<std::string> links = next->Links();
  // A video interstitial has three links: with two of them fresh on disk the counter stands at 2,
  // and the one download brings it to 3 and makes the format ready.
  const int total = static_cast<int>(links.size());
  for (const std::string& link : links) {
    // Checked again here: whatever reaches the requests, only the entry's own folder is touched.
    if (!TorvelAdsCache::IsUsableLink(next->project, link)) {
      DownloadFailed(adType, request);
      // The other files are still fetched into the cache, but the count can no longer reach the
      // total, so this request never becomes ready.
      continue;
    }
    const std::filesystem::path local = parts_.cache.LocalPath(link);
    // When all files are fresh, the last one sets the flag and raises the events inside this loop,
    // before Request has returned.
    if (TorvelAdsCache::IsCachedFileFresh(local))
      CountFile(adType, total, request);
    else
      parts_.owner.StartRoutine(AdDownloadHandler(parts_.cache.DownloadAddress(link),
                                                  local.string(), adType, total, request));
  }
}

// The strings are taken by value because the routine goes on after its caller's locals are gone.
engine::Routine TorvelAdsRequests::AdDownloadHandler(std::string downloadURL, std::string saveURL,
                                                     AdTypes adType, int totalFiles,
                                                     std::uint64_t request) {
  const int format = FormatIndex(adType);
  if (format < 0) co_return;
  if (request == 0) request = request_ids_[static_cast<std::size_t>(format)];
  // The paths and the project number are copied before the first wait, so nothing later depends on
  // a reference into state that another request may replace.
  const PreparedAd prepared = prepared_[static_cast<std::size_t>(format)];
  const AdData* entry = PreparedEntry(adType);
  if (!entry) co_return;
  const int project = entry->project;
  TorvelAdsDownloads& downloads = parts_.downloads;
  // A file that failed lately waits out its pause; the request may be replaced meanwhile.
  if (const double pause = downloads.RetryWait(saveURL); pause > 0) {
    co_await engine::WaitRealtime(pause);
    if (!IsCurrentRequest(adType, request)) co_return;
  }
  // Asked after the pause, since the file's other transfers may have failed in the meantime.
  if (downloads.GivenUp(saveURL)) {
    DownloadFailed(adType, request, false);
    co_return;
  }
  std::string why;
  // The fourth argument is true for a picture or an icon and false for the advert's video.
  engine::web::WebCall call =
      downloads.Start(downloadURL, saveURL, project, saveURL != prepared.videoFile, why);
  if (!call.Valid()) {
    SharedUtils::ShowWarning_Sylvex("Ads download Failed." + why);
    DownloadFailed(adType, request, downloads.StartRefused(saveURL));
    co_return;
  }
  co_await call;
  const engine::web::WebResponse response = call.Response();
  // Told of success and failure alike, and before the remaining budget decides on a retry below.
  downloads.Finished(saveURL, call);
  if (!response.Succeeded()) {
    SharedUtils::ShowWarning_Sylvex("Ads download Failed." + response.error);
    DownloadFailed(adType, request, downloads.BudgetLeft() > 0);
    co_return;
  }
  co_await engine::WaitRealtime(1.0);
  // The request may have been replaced during the transfer or the second's wait; CountFile then
  // ignores the file, which stays on disk.
  CountFile(adType, totalFiles, request);
  SharedUtils::ShowMessage_Sylvex("Ads download Complete.");  // news, not a warning
}

// Does not check which request a file belongs to; the routines here come through CountFile for
// that.
void TorvelAdsRequests::AdRequestCompleted(AdTypes adType, int TotalFiles) {
  int* counter = FilesCounter(adType);
  if (!counter) return;
  *counter += 1;
  if (*counter != TotalFiles) return;
  *ReadyFlag(adType) = true;
  *counter = 0;
  // Flag and counter are settled before the events, so a handler finds the format ready and may
  // start a new request at once. A video advert raises its own event first, then the general one.
  TorvelAdsEvents& events = TorvelAdsEvents::Instance();
  if (adType == AdTypes::VIDEO && events.videoAdReady.HasSubscribers()) events.videoAdReady.Raise();
  events.adReady.Raise(adType);
}

void TorvelAdsRequests::CountFile(AdTypes adType, int totalFiles, std::uint64_t request) {
  if (IsCurrentRequest(adType, request)) AdRequestCompleted(adType, totalFiles);
}

void TorvelAdsRequests::DownloadFailed(AdTypes adType, std::uint64_t request, bool retry) {
  const int format = FormatIndex(adType);
  if (format < 0 || !IsCurrentRequest(adType, request)) return;
  bool& failed = request_failed_[static_cast<std::size_t>(format)];
  // The first failure settles whether the request is retried; later ones stop here, whatever their
  // retry argument.
  if (failed) return;  // one retry per request, however many of its files failed
  failed = true;
  if (retry) parts_.owner.StartRoutine(RetryLater(adType, request));
}

// The rotation moves on to the next entry, so one broken file does not end the format; the file
// itself waits out its own pause when its entry comes round again.
engine::Routine TorvelAdsRequests::RetryLater(AdTypes adType, std::uint64_t request) {
  co_await engine::WaitRealtime(TorvelAdsSettings::Instance().RetrySeconds);
  // If the format was asked again during the pause, that newer request stands and this retry
  // lapses.
  if (IsCurrentRequest(adType, request)) Request(adType);
}

bool TorvelAdsRequests::IsCurrentRequest(AdTypes adType, std::uint64_t request) const {
  const int format = FormatIndex(adType);
  // A format that was never requested holds 0, so 0 must not count as a match.
  return format >= 0 && request != 0 && request_ids_[static_cast<std::size_t>(format)] == request;
}

}  // namespace TorvelInteractive::TorvelAds
