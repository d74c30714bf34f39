// Local notifications on a desktop, where this file is their store of record: the permission the
// player gave and every scheduled notification (identifier, title, body, interval, repeat, and
// when it was scheduled), kept in "Notifications.json" in the data folder and rewritten
// atomically on every change. Permission is asked once, through an alert dialogue. Given a
// delivery (the desktop's notification service), the ones that come due while the game runs are
// shown through it too; the file stays the same either way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FrameHooks.h"
#include "engine/Result.h"
#include "kits/native/NotificationDelivery.h"
#include "kits/native/Notifications.h"

namespace kits::native {

class DesktopNotifications final : public Notifications {
 public:
  static constexpr std::string_view kFileName = "Notifications.json";
  static constexpr const char* kAllow = "Allow";
  static constexpr const char* kDontAllow = "Don't Allow";

  struct Entry {
    LocalNotification notification;
    std::int64_t scheduledAt = 0;  // seconds since 1970 (UTC)
  };

  // Seconds since 1970 (UTC); the system clock unless a test gives its own.
  using WallClock = std::function<double()>;
  static double SystemSeconds();

  // Reads the file in `dataFolder`; one that can't be read is moved aside, with a warning naming
  // it, and the service starts as if never asked. `productName` titles the permission alert.
  DesktopNotifications(const std::filesystem::path& dataFolder, std::string productName,
                       WallClock now = SystemSeconds);
  ~DesktopNotifications() override;
  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;

  // From now on, every frame shows through `delivery` what comes due, while the player allows
  // notifications: each one at its interval after it was scheduled, and a repeating one again
  // at every interval. What came due before this call (while the game was not running) is not
  // shown. When the delivery fails it is dropped, with one info line, and the file goes on alone.
  void StartDelivery(engine::FrameHooks& hooks, std::unique_ptr<NotificationDelivery> delivery);
  bool Delivering() const { return delivery_ != nullptr; }
  // Shows what is due at `now`; the frame hook calls it with the clock's time.
  void DeliverDue(double now);

  void QueryPermission(PermissionAnswer answer) override;
  void RequestPermission(int options, PermissionAnswer answer) override;
  // Fails, naming the value or the file, for an interval that is not a positive number of
  // seconds, or when the file can't be written (nothing changes then).
  void Schedule(LocalNotification notification, Scheduled done) override;
  void Cancel(std::string_view id) override;
  void CancelAll() override;

  NotificationPermission Permission() const { return permission_; }
  const std::vector<Entry>& ScheduledEntries() const { return scheduled_; }
  // The options of every permission request, in order.
  const std::vector<int>& PermissionRequests() const { return requests_; }
  const std::filesystem::path& File() const { return file_; }

 private:
  void Load();
  engine::Status Save(NotificationPermission permission, const std::vector<Entry>& scheduled);
  void Answered(int button);
  // The first time after `after` that the entry comes due; none for a one-off already past.
  static std::optional<double> NextDue(const Entry& entry, double after);
  void PlanDelivery(const Entry& entry, double after);
  void StopDelivery();

  std::filesystem::path file_;
  std::string product_;
  NotificationPermission permission_ = NotificationPermission::NotDetermined;
  std::vector<Entry> scheduled_;
  std::vector<int> requests_;
  WallClock now_;
  // The delivery and when each identifier it shows comes due next.
  std::unique_ptr<NotificationDelivery> delivery_;
  std::map<std::string, double, std::less<>> due_;
  engine::Connection hook_;
  // Answers waiting for the open permission alert.
  std::vector<PermissionAnswer> waiting_;
  // The alert answers this service only while it serves.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kits::native
