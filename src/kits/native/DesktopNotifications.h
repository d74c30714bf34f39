// Local notifications on a desktop, where this file is their store of record: the permission the
// player gave and every scheduled notification (identifier, title, body, interval, repeat, and
// when it was scheduled), kept in "Notifications.json" in the data folder and rewritten
// atomically on every change. Permission is asked once, through an alert dialogue.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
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

  // Reads the file in `dataFolder`; one that can't be read is moved aside, with a warning naming
  // it, and the service starts as if never asked. `productName` titles the permission alert.
  DesktopNotifications(const std::filesystem::path& dataFolder, std::string productName);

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

  std::filesystem::path file_;
  std::string product_;
  NotificationPermission permission_ = NotificationPermission::NotDetermined;
  std::vector<Entry> scheduled_;
  std::vector<int> requests_;
  // Answers waiting for the open permission alert.
  std::vector<PermissionAnswer> waiting_;
  // The alert answers this service only while it serves.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kits::native
