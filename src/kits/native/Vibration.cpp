/*
 * Fetches the vibration service from whichever runtime is current at the call.
 */
#include "kits/native/Vibration.h"

#include "engine/Runtime.h"

namespace kits::native {

Vibration& Vibration::Instance() {
  return engine::Runtime::Current().Singleton<Vibration>();
}

}  // namespace kits::native
