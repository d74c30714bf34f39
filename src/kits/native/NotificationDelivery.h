// Shows a local notification on the desktop now, as the desktop's notification service draws it.
// Scheduling stays with the notification store; this is only the moment one comes due.
#pragma once

#include "engine/Result.h"
#include "kits/native/Notifications.h"

namespace kits::native {

class NotificationDelivery {
 public:
  virtual ~NotificationDelivery() = default;
  // Shows `notification` (its id replaces what that id showed before); an error when the
  // service did not take it.
  virtual engine::Status Show(const LocalNotification& notification) = 0;
};

}  // namespace kits::native
