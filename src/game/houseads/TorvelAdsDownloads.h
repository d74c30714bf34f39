// The house-ad downloads: transfers into the media cache, within the launch's byte budget, the
// cache's cap and the free space kept for the save. A body joins the cache only once it has shown
// it decodes; a file is never fetched twice at once; a file that failed waits longer before each
// new try, and after the settings' tries no more in this launch.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include "engine/web/WebCall.h"
#include "engine/web/WebRequest.h"

namespace engine {
class Component;
}

namespace TorvelInteractive::TorvelAds {

class TorvelAdsCache;

class TorvelAdsDownloads {
 public:
  static constexpr std::size_t kMaxMediaBytes = 32 * 1024 * 1024;  // one video
  static constexpr std::size_t kMaxPictureBytes = 8 * 1024 * 1024;
  static constexpr double kDownloadTimeoutSeconds = 120;  // a video on a slow line

  TorvelAdsDownloads(const engine::Component& owner, const TorvelAdsCache& cache)
      : owner_(owner), cache_(cache) {}

  // The launch's budget, from the settings; once, when the system is made.
  void StartDownloadBudget();

  // The transfer of a file into `localPath`: the one already on its way, or a new one; an invalid
  // call when none may start, and `why` says why.
  engine::web::WebCall Start(const std::string& address, const std::string& localPath, int project,
                             bool picture, std::string& why);
  // A transfer that could not start: counted against the file while the budget lasts (no room
  // is tried again later, a few times). False once the budget is spent: nothing will be fetched.
  bool StartRefused(const std::string& localPath);
  // Called by every waiter once the transfer is done; the first keeps the score.
  void Finished(const std::string& localPath, const engine::web::WebCall& call);

  // What the downloads of this launch may still receive.
  std::size_t BudgetLeft() const { return launch_budget_->remaining; }
  // The real time to wait before the file is tried again; 0 when it may go now.
  double RetryWait(const std::string& localPath) const;
  // After the settings' tries a file is not fetched again in this launch.
  bool GivenUp(const std::string& localPath) const;

 private:
  // A file's failed fetches in this launch and the real time before which it is not tried again.
  struct FileTries {
    int failures = 0;
    double retryAt = 0;
  };

  void RecordFailure(const std::string& localPath, const engine::web::WebResponse& response);
  void NoteBudgetUsedUp();
  bool NoRoom(const std::string& localPath, std::string& why);

  const engine::Component& owner_;
  const TorvelAdsCache& cache_;
  std::map<std::string, engine::web::WebCall> fetches_;  // on their way, by local path
  std::map<std::string, FileTries> tries_;               // by local path
  std::shared_ptr<engine::web::ByteBudget> launch_budget_ =
      std::make_shared<engine::web::ByteBudget>();
  std::shared_ptr<engine::web::ByteBudget> room_ = std::make_shared<engine::web::ByteBudget>();
  bool budget_logged_ = false;
  bool room_logged_ = false;
};

}  // namespace TorvelInteractive::TorvelAds
