#include "kits/native/LibnotifyDelivery.h"

#include <libnotify/notify.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>

namespace kits::native {

namespace {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using NotificationPtr = std::unique_ptr<NotifyNotification, GObjectUnref>;
using BusPtr = std::unique_ptr<GDBusConnection, GObjectUnref>;

// GLib would otherwise start a bus of its own through X11 autolaunch, which outlives the game.
bool SessionBusNamed() {
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
    return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}

// GLib's shared session connection, which libnotify uses too. Held for as long as the delivery
// is, so that it stays the one told that a bus that goes away must not end the game (GLib's
// default for it).
engine::Result<BusPtr> SessionBus() {
  GError* error = nullptr;
  BusPtr bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  if (!bus) {
    std::string why = std::string("no session bus: ") + (error ? error->message : "unknown error");
    if (error) g_error_free(error);
    return engine::Fail(why);
  }
  g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
  return bus;
}

std::string Take(char* text) {
  std::string copy = text ? text : "";
  g_free(text);
  return copy;
}

// Signals the service sends (a notification closed) queue on the default context; nobody waits
// for them, so they are let go here.
void DrainSignals() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

}  // namespace

struct LibnotifyDelivery::Shown {
  BusPtr bus;
  // What each identifier showed last, so that showing it again replaces that notification.
  std::map<std::string, NotificationPtr, std::less<>> byId;
};

engine::Result<std::unique_ptr<LibnotifyDelivery>> LibnotifyDelivery::Connect(
    const std::string& appName, const std::string& icon) {
  if (!SessionBusNamed()) return engine::Fail("no desktop session bus");
  auto bus = SessionBus();
  if (!bus) return bus.error();
  if (!notify_init(appName.c_str())) return engine::Fail("libnotify could not start");
  char *name = nullptr, *vendor = nullptr, *version = nullptr, *protocolVersion = nullptr;
  if (!notify_get_server_info(&name, &vendor, &version, &protocolVersion)) {
    notify_uninit();
    return engine::Fail("no notification service answers on the session bus");
  }
  std::string server = Take(name);
  Take(vendor);
  Take(version);
  Take(protocolVersion);
  auto shown = std::make_unique<Shown>();
  shown->bus = std::move(*bus);
  return std::unique_ptr<LibnotifyDelivery>(
      new LibnotifyDelivery(icon, std::move(server), std::move(shown)));
}

LibnotifyDelivery::LibnotifyDelivery(std::string icon, std::string server,
                                     std::unique_ptr<Shown> shown)
    : icon_(std::move(icon)), server_(std::move(server)), shown_(std::move(shown)) {}

LibnotifyDelivery::~LibnotifyDelivery() {
  shown_->byId.clear();
  DrainSignals();
  notify_uninit();
  shown_.reset();  // the bus last, after libnotify let go of it
}

engine::Status LibnotifyDelivery::Show(const LocalNotification& notification) {
  DrainSignals();
  auto& slot = shown_->byId[notification.id];
  if (!slot) {
    slot.reset(notify_notification_new(notification.title.c_str(), notification.text.c_str(),
                                       icon_.c_str()));
  } else {
    notify_notification_update(slot.get(), notification.title.c_str(), notification.text.c_str(),
                               icon_.c_str());
  }
  if (!icon_.empty())
    notify_notification_set_hint(slot.get(), "desktop-entry", g_variant_new_string(icon_.c_str()));
  GError* error = nullptr;
  if (!notify_notification_show(slot.get(), &error)) {
    std::string why = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return engine::Fail("the notification service refused it: " + why);
  }
  return engine::Ok();
}

}  // namespace kits::native
