/*
 * Keeps notifications in memory and runs callbacks before each call returns. The first request
 * settles an undetermined permission; pending_ holds what is scheduled now, while history_ also
 * keeps what was since replaced or cancelled.
 */
#include "kits/native/Notifications.h"

#include <algorithm>

namespace kits::native {

std::unique_ptr<Notifications> Notifications::CreateDefault(engine::Runtime&) {
  return std::make_unique<ScriptedNotifications>();
}

void ScriptedNotifications::QueryPermission(PermissionAnswer answer) {
  if (answer) answer(permission_);
}

void ScriptedNotifications::RequestPermission(int options, PermissionAnswer answer) {
  requests_.push_back(options);
  // Asked once: a player who answered is not asked again by the device.
  if (permission_ == NotificationPermission::NotDetermined) permission_ = request_answer_;
  if (answer) answer(permission_);
}

void ScriptedNotifications::Schedule(LocalNotification notification, Scheduled done) {
  // Checked before Cancel, so a failed scheduling leaves an earlier notification with the same id
  // pending.
  if (schedule_error_) {
    if (done) done(engine::Fail(*schedule_error_));
    return;
  }
  // Scheduling one id twice leaves one pending entry but two in the history.
  Cancel(notification.id);
  history_.push_back(notification);
  pending_.push_back(std::move(notification));
  if (done) done(engine::Ok());
}

void ScriptedNotifications::Cancel(std::string_view id) {
  std::erase_if(pending_, [&](const LocalNotification& n) { return n.id == id; });
}

void ScriptedNotifications::CancelAll() {
  // Counts calls, including those made with nothing pending.
  ++cancel_all_;
  pending_.clear();
}

}  // namespace kits::native
