// The native services of a windowed desktop run: alerts as modal UI, the share sheet through the
// clipboard, a review notice, and notifications stored in the data folder. The program that
// opens the window provides them; headless runs and tests keep the scripted defaults.
#pragma once

#include "engine/Runtime.h"

namespace kits::native {

void ProvideWindowedServices(engine::Runtime& runtime);

}  // namespace kits::native
