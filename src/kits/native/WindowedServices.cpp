/*
 * Registers the windowed forms of the alert, share, review and notification services with the
 * runtime, and starts desktop delivery of notifications when one is given.
 */
#include "kits/native/WindowedServices.h"

#include <memory>
#include <string>

#include "kits/native/DesktopNotifications.h"
#include "kits/native/WindowedDialogs.h"
#include "kits/native/WindowedReviewPrompt.h"
#include "kits/native/WindowedShareSheet.h"

namespace kits::native {

void ProvideWindowedServices(engine::Runtime& runtime,
                             std::unique_ptr<NotificationDelivery> delivery) {
  auto& services = runtime.services();
  services.Provide<NativeDialogs>(std::make_unique<WindowedDialogs>(runtime));
  services.Provide<ShareSheet>(std::make_unique<WindowedShareSheet>(runtime));
  services.Provide<ReviewPrompt>(std::make_unique<WindowedReviewPrompt>(runtime));
  const auto& app = runtime.application();
  // Keeps the reference Provide returns, because StartDelivery is not part of the Notifications
  // interface.
  auto& notifications = services.Provide<Notifications>(std::make_unique<DesktopNotifications>(
      app.PersistentDataPath(), std::string(app.ProductName())));
  // A null delivery skips only this step; the notification service is still registered.
  if (delivery) notifications.StartDelivery(runtime.hooks(), std::move(delivery));
}

}  // namespace kits::native
