/*
 * Fetches media files into the cache and decides whether a transfer may start, is shared, or
 * counts as a failure. Start joins a running transfer, refuses with a reason, or sends a request
 * tied to two byte budgets that the transfers share: the launch's and the room left. Waiters
 * report back through StartRefused or Finished, which feed the failure count kept per local path.
 * Start does not consult that count itself, so callers ask GivenUp and RetryWait first.
 * StartDownloadBudget has to run before the first Start, which reads the amount it sets.
 */
#include "game/houseads/TorvelAdsDownloads.h"

#include <algorithm>
#include <filesystem>

#include "engine/Component.h"
#include "engine/Files.h"
#include "engine/Runtime.h"
#include "engine/web/WebClient.h"
#include "game/config/SharedUtils.h"
#include "game/houseads/TorvelAdsCache.h"
#include "game/houseads/TorvelAdsSettings.h"

namespace TorvelInteractive::TorvelAds {

using Shared::SharedUtils;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// Rounds to the nearest whole MiB by adding half of one first: 1.5 MiB reads as 2 MiB, while
// 500,000 bytes read as 0 MiB.
std::string MiB(std::size_t bytes) {
  return std::to_string((bytes + kMiB / 2) / kMiB) + " MiB";
}

std::string RoomName() {
  const TorvelAdsSettings& settings = TorvelAdsSettings::Instance();
  return "cache cap of " + MiB(settings.CacheCapBytes()) + " with " +
         MiB(settings.FreeSpaceReserveBytes()) + " kept free on the disk";
}

}  // namespace

// The name is more than log text: Finished and RecordFailure compare it with the response's
// budgetUsedUp to tell this budget from the room, so the two names must differ.
void TorvelAdsDownloads::StartDownloadBudget() {
  const std::size_t bytes = TorvelAdsSettings::Instance().DownloadBudgetBytes();
  launch_budget_->remaining = bytes;
  launch_budget_->name = "house-ad download budget of " + MiB(bytes) + " for this launch";
}

engine::web::WebCall TorvelAdsDownloads::Start(const std::string& address,
                                               const std::string& localPath, int project,
                                               bool picture, std::string& why) {
  // A transfer that is done but not yet collected by Finished does not count as running; a new one
  // then takes its place in the map.
  if (auto on = fetches_.find(localPath); on != fetches_.end() && !on->second.Done())
    return on->second;
  // Tested before the room, and StartRefused makes the same test to tell a spent budget from the
  // other refusals.
  if (launch_budget_->remaining == 0) {
    NoteBudgetUsedUp();
    why = "the " + launch_budget_->name + " is used up";
    return {};
  }
  if (NoRoom(localPath, why)) return {};
  const fs::path folder = cache_.Folder() / std::to_string(project);
  if (!engine::files::CreateDirectories(folder)) {
    why = "cannot create " + folder.string();
    return {};
  }
  engine::web::WebRequest download = engine::web::WebRequest::Download(
      address, localPath, picture ? kMaxPictureBytes : kMaxMediaBytes);
  download.limits.timeoutSeconds = kDownloadTimeoutSeconds;
  download.budgets = {launch_budget_, room_};
  const std::string name = cache_.ShownName(localPath);
  // The check runs when the body has arrived, long after this call, so it captures its own copies
  // instead of the caller's references.
  download.check = [picture, name](const fs::path& body) {
    return picture ? TorvelAdsCache::CheckPicture(body, name)
                   : TorvelAdsCache::CheckVideo(body, name);
  };
  engine::web::WebCall call = engine::web::Send(std::move(download));
  // Filed by path so that the next Start can join it and Finished can recognise it.
  fetches_[localPath] = call;
  return call;
}

// The room the transfers share is measured afresh for every new one.
bool TorvelAdsDownloads::NoRoom(const std::string& localPath, std::string& why) {
  // Changes the shared object in place, so transfers already running are held to the new measure
  // as well.
  room_->name = RoomName();
  room_->remaining = cache_.RoomForMedia();
  if (room_->remaining > 0) return false;
  why = "no room for " + fs::path(localPath).filename().string() + ": " + room_->name;
  if (!room_logged_) {
    room_logged_ = true;
    SharedUtils::ShowWarning_Sylvex("House ads: no room for more media (cache " +
                                    MiB(cache_.CacheBytes()) + ", " + room_->name +
                                    "); downloads wait for room");
  }
  return true;
}

// While budget remains, a refusal for lack of room or a folder counts like a failed fetch, which
// makes the file wait and in the end give up.
bool TorvelAdsDownloads::StartRefused(const std::string& localPath) {
  if (launch_budget_->remaining == 0) return false;
  RecordFailure(localPath, {});
  return true;
}

void TorvelAdsDownloads::Finished(const std::string& localPath, const engine::web::WebCall& call) {
  auto on = fetches_.find(localPath);
  // The first waiter removes the call; the others find no entry, or a newer transfer of the same
  // file, and leave. A failure that two waiters share is thus counted once.
  if (on == fetches_.end() || !(on->second == call)) return;
  fetches_.erase(on);
  const engine::web::WebResponse& response = call.Response();
  if (response.budgetUsedUp == launch_budget_->name) {
    launch_budget_->remaining = 0;  // what is left would not hold a whole file either
    NoteBudgetUsedUp();
  }
  // A success wipes the file's earlier failures, so a later fetch starts again with the full
  // number of tries.
  if (response.Succeeded())
    tries_.erase(localPath);
  else
    RecordFailure(localPath, response);
}

void TorvelAdsDownloads::NoteBudgetUsedUp() {
  if (budget_logged_) return;
  budget_logged_ = true;
  SharedUtils::ShowWarning_Sylvex("House ads: the " + launch_budget_->name +
                                  " is used up; no more media are fetched before the next launch");
}

void TorvelAdsDownloads::RecordFailure(const std::string& localPath,
                                       const engine::web::WebResponse& response) {
  if (response.budgetUsedUp == launch_budget_->name) return;  // not the file's fault
  const TorvelAdsSettings& settings = TorvelAdsSettings::Instance();
  FileTries& file = tries_[localPath];
  // Raised before the delay is computed, so the first failure asks for RetryDelay(1).
  file.failures += 1;
  file.retryAt = owner_.runtime().time().RealTime() + settings.RetryDelay(file.failures);
  // Equality, so the warning comes once, on the failure that reaches the limit; GivenUp uses >=
  // and stays true beyond it.
  if (file.failures == settings.DownloadTries)
    SharedUtils::ShowWarning_Sylvex("House ads: " + cache_.ShownName(localPath) + " failed " +
                                    std::to_string(file.failures) +
                                    " times; it is not fetched again before the next launch");
}

bool TorvelAdsDownloads::GivenUp(const std::string& localPath) const {
  auto file = tries_.find(localPath);
  return file != tries_.end() &&
         file->second.failures >= TorvelAdsSettings::Instance().DownloadTries;
}

double TorvelAdsDownloads::RetryWait(const std::string& localPath) const {
  auto file = tries_.find(localPath);
  if (file == tries_.end()) return 0;
  // A time already past gives 0, not a negative wait: with retryAt 100, the answer is 10 at time
  // 90 and 0 at time 130.
  return std::max(0.0, file->second.retryAt - owner_.runtime().time().RealTime());
}

}  // namespace TorvelInteractive::TorvelAds
