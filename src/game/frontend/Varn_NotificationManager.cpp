/*
 * Keeps a repeating reminder scheduled through a chain of callbacks: Start cancels earlier
 * notifications and queries the permission, and the answer leads to scheduling. When the player
 * was never asked, a request goes out as well, and an Authorized reply schedules once more, with a
 * newly picked message under the same identifier. The callbacks hold a checked reference to the
 * manager, since an answer may arrive after it is destroyed.
 */
#include "game/frontend/Varn_NotificationManager.h"

#include <cmath>
#include <string>

#include "engine/EnumNames.h"
#include "engine/Fields.h"
#include "engine/Runtime.h"
#include "game/config/SharedUtils.h"

namespace TorvelInteractive::Varn::Generic {

using kits::native::Notifications;
using Shared::SharedUtils;

void Varn_NotificationManager::VisitFields(engine::FieldVisitor& v) {
  v.Field("TimeValue", TimeValue);
  v.Field("Messages", Messages);
}

void Varn_NotificationManager::Awake() {
  // A refused claim ends here: the surplus object is destroyed and returns before it could be
  // marked to outlive its scene.
  if (ClaimInstance() == engine::InstanceClaim::Refused) {
    runtime().objects().Destroy(&gameObject());
    return;
  }
  runtime().objects().DontDestroyOnLoad(gameObject());
}

void Varn_NotificationManager::Start() {
  InitNotificationManager();
}

void Varn_NotificationManager::InitNotificationManager() {
  Notifications& service = Notifications::Instance();
  service.CancelAll();
  // A plain captured pointer would dangle if the manager were destroyed before the answer; with
  // the reference, the answer is dropped instead.
  engine::Ref<Varn_NotificationManager> self(this);
  service.QueryPermission([self](NotificationPermission status) {
    if (auto* manager = self.Get()) manager->SettingsAnswered(status);
  });
}

void Varn_NotificationManager::SettingsAnswered(NotificationPermission status) {
  if (status == NotificationPermission::NotDetermined) RequestNotificationPermission();
  // Delivery is up to the permission; the reminder is handed over whatever it is.
  CreateAndScheduleNotification(IntervalSeconds());
}

void Varn_NotificationManager::RequestNotificationPermission() {
  engine::Ref<Varn_NotificationManager> self(this);
  Notifications::Instance().RequestPermission(kPermissionOptions,
                                              [self](NotificationPermission status) {
                                                if (auto* manager = self.Get())
                                                  manager->RequestAnswered(status);
                                              });
}

void Varn_NotificationManager::RequestAnswered(NotificationPermission status) {
  SharedUtils::ShowMessage_Varn("Request for access finished.");
  SharedUtils::ShowMessage_Varn("Notification access status: " +
                                std::string(engine::EnumToString(status)));
  OnPermissionStatusChange(status);
}

void Varn_NotificationManager::OnPermissionStatusChange(NotificationPermission status) {
  // Other answers add nothing: the reminder that SettingsAnswered handed over stands as it is.
  if (status == NotificationPermission::Authorized)
    CreateAndScheduleNotification(IntervalSeconds());
}

void Varn_NotificationManager::CreateAndScheduleNotification(double interval) {
  if (Messages.empty()) {
    SharedUtils::ShowWarning_Varn("No notification messages are set up: nothing scheduled.");
    return;
  }
  // NaN needs the isfinite test because it would slip through the comparison. The default
  // TimeValue of 24 gives 24 * 3600 = 86400 s and passes; 0.01 gives 36 s and is refused.
  if (!std::isfinite(interval) || interval < kShortestIntervalSeconds) {
    SharedUtils::ShowWarning_Varn("A notification interval of " + std::to_string(interval) +
                                  " s is under a minute or not a number: nothing scheduled.");
    return;
  }
  // The early return for an empty list matters here: without a message there is no valid index to
  // pick.
  const int pick = runtime().random().Range(0, static_cast<int>(Messages.size()));
  kits::native::LocalNotification reminder{kIdentifier,
                                           std::string(runtime().application().ProductName()),
                                           Messages[pick], interval, true};
  Notifications::Instance().Schedule(std::move(reminder), [](const engine::Status& done) {
    if (done)
      SharedUtils::ShowMessage_Varn("Request to schedule notification finished successfully.");
    else
      SharedUtils::ShowWarning_Varn("Request to schedule notification failed with error. Error: " +
                                    done.message());
  });
}

}  // namespace TorvelInteractive::Varn::Generic
