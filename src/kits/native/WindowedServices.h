// The native services of a windowed desktop run: alerts as modal UI, the share sheet through the
// clipboard, a review notice, and notifications stored in the data folder. The program that
// opens the window provides them; headless runs and tests keep the scripted defaults.
#pragma once

#include <memory>

#include "engine/Runtime.h"
#include "kits/native/NotificationDelivery.h"

namespace kits::native {

// With a delivery (the desktop's notification service), the stored notifications that come due
// while the game runs are shown through it as well.
void ProvideWindowedServices(engine::Runtime& runtime,
                             std::unique_ptr<NotificationDelivery> delivery = nullptr);

}  // namespace kits::native
