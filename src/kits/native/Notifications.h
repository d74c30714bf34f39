// The device's local notifications: the permission to show them, and scheduling and cancelling
// them by identifier. The scripted form (the default) answers at once and records everything.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EnumNames.h"
#include "engine/Result.h"
#include "engine/Services.h"

namespace kits::native {

enum class NotificationPermission { NotDetermined, Denied, Authorized, Provisional };

struct LocalNotification {
  std::string id;  // scheduling an id again replaces the earlier one
  std::string title;
  std::string text;
  double delaySeconds = 0;  // from the moment of scheduling
  bool repeats = false;     // again every delaySeconds
};

// Answers come on the main thread, possibly frames later: a component captures a Ref to itself.
class Notifications : public engine::Service<Notifications> {
 public:
  using PermissionAnswer = std::function<void(NotificationPermission)>;
  using Scheduled = std::function<void(const engine::Status&)>;
  virtual ~Notifications() = default;

  virtual void QueryPermission(PermissionAnswer answer) = 0;
  // `options` is the platform's authorisation option set (badge 1, sound 2, alert 4, ...).
  virtual void RequestPermission(int options, PermissionAnswer answer) = 0;
  virtual void Schedule(LocalNotification notification, Scheduled done) = 0;
  virtual void Cancel(std::string_view id) = 0;
  // Every notification this application scheduled.
  virtual void CancelAll() = 0;

  static std::unique_ptr<Notifications> CreateDefault(engine::Runtime& runtime);
};

class ScriptedNotifications final : public Notifications {
 public:
  void QueryPermission(PermissionAnswer answer) override;
  // The player answers with SetRequestAnswer's status (Authorized unless told otherwise).
  void RequestPermission(int options, PermissionAnswer answer) override;
  void Schedule(LocalNotification notification, Scheduled done) override;
  void Cancel(std::string_view id) override;
  void CancelAll() override;

  void SetPermission(NotificationPermission status) { permission_ = status; }
  void SetRequestAnswer(NotificationPermission status) { request_answer_ = status; }
  // Schedulings fail with this text while it is set.
  void SetScheduleError(std::optional<std::string> error) { schedule_error_ = std::move(error); }

  NotificationPermission Permission() const { return permission_; }
  // The options of every permission request, in order.
  const std::vector<int>& PermissionRequests() const { return requests_; }
  // Every scheduling that succeeded, in order, and what is pending now.
  const std::vector<LocalNotification>& ScheduleHistory() const { return history_; }
  const std::vector<LocalNotification>& Pending() const { return pending_; }
  int CancelAllCount() const { return cancel_all_; }

 private:
  NotificationPermission permission_ = NotificationPermission::NotDetermined;
  NotificationPermission request_answer_ = NotificationPermission::Authorized;
  std::optional<std::string> schedule_error_;
  std::vector<int> requests_;
  std::vector<LocalNotification> history_;
  std::vector<LocalNotification> pending_;
  int cancel_all_ = 0;
};

}  // namespace kits::native

namespace engine {
template <>
struct EnumNames<kits::native::NotificationPermission> {
  using P = kits::native::NotificationPermission;
  static constexpr std::array<std::pair<std::string_view, P>, 4> members{{
      {"NotDetermined", P::NotDetermined},
      {"Denied", P::Denied},
      {"Authorized", P::Authorized},
      {"Provisional", P::Provisional},
  }};
};
}  // namespace engine
