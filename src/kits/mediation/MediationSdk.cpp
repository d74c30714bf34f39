/*
 * Makes the scripted network the default, so adverts get an answer only when told.
 */
#include "kits/mediation/MediationSdk.h"

#include "kits/mediation/ScriptedMediationSdk.h"

namespace kits::mediation {

std::unique_ptr<MediationSdk> MediationSdk::CreateDefault(engine::Runtime&) {
  return std::make_unique<ScriptedMediationSdk>();
}

}  // namespace kits::mediation
