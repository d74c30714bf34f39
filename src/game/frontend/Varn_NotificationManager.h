// Keeps one repeating reminder notification scheduled: at each start of the game it cancels what
// the game scheduled before, asks for permission when the player was never asked, and schedules
// the reminder again with a message picked at random. A persistent single instance.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Instance.h"
#include "kits/native/Notifications.h"

namespace TorvelInteractive::Varn::Generic {

// Varn_NotificationManager::Instance() is the live manager, or nullptr.
class Varn_NotificationManager final : public engine::Component,
                                       public engine::ComponentInstance<Varn_NotificationManager> {
 public:
  using NotificationPermission = kits::native::NotificationPermission;
  static constexpr const char* kIdentifier = "notification-default";
  // Badge, sound, alert and the app's own notification settings.
  static constexpr int kPermissionOptions = 1 + 2 + 4 + 32;
  // A reminder sooner than this would nag: such an interval is refused.
  static constexpr double kShortestIntervalSeconds = 60;

  double TimeValue = 24;  // hours between reminders
  std::vector<std::string> Messages;

  void InitNotificationManager();
  void RequestNotificationPermission();
  void CreateAndScheduleNotification(double interval);
  void OnPermissionStatusChange(NotificationPermission status);

  void VisitFields(engine::FieldVisitor& v) override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  double IntervalSeconds() const { return TimeValue * 3600; }
  void SettingsAnswered(NotificationPermission status);
  void RequestAnswered(NotificationPermission status);
};

}  // namespace TorvelInteractive::Varn::Generic
