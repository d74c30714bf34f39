// Desktop notifications through the desktop's notification service (libnotify, over the session
// bus). Only the windowed program links it; nothing else sees GLib.
#pragma once

#include <memory>
#include <string>

#include "engine/Result.h"
#include "kits/native/NotificationDelivery.h"

namespace kits::native {

class LibnotifyDelivery final : public NotificationDelivery {
 public:
  // Connects when there is a session bus (DBUS_SESSION_BUS_ADDRESS, or $XDG_RUNTIME_DIR/bus) and
  // a notification service on it answers; else the reason. `appName` names the sender, `icon`
  // is the icon and desktop entry's name. One at a time per process.
  static engine::Result<std::unique_ptr<LibnotifyDelivery>> Connect(const std::string& appName,
                                                                    const std::string& icon);
  ~LibnotifyDelivery() override;
  LibnotifyDelivery(const LibnotifyDelivery&) = delete;
  LibnotifyDelivery& operator=(const LibnotifyDelivery&) = delete;

  engine::Status Show(const LocalNotification& notification) override;
  // The service's own name, as it answered ("notification-daemon", ...).
  const std::string& ServerName() const { return server_; }

 private:
  struct Shown;
  LibnotifyDelivery(std::string icon, std::string server, std::unique_ptr<Shown> shown);

  std::string icon_;
  std::string server_;
  std::unique_ptr<Shown> shown_;
};

}  // namespace kits::native
