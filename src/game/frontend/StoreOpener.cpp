/*
 * Forwards a scene button's OpenStore action to whichever store is live at the moment of the
 * press, handing over this component's StopTime; with no store it logs the warning text shared
 * with Varn_Demo.
 */
#include "game/frontend/StoreOpener.h"

#include "engine/Actions.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "game/core/Varn_Demo.h"
#include "game/frontend/Varn_StoreManager.h"

namespace TorvelInteractive::Varn::Generic {

void StoreOpener::VisitFields(engine::FieldVisitor& v) {
  v.Field("StopTime", StopTime);
}

void StoreOpener::VisitActions(engine::ActionVisitor& a) {
  a.Action("OpenStore", this, &StoreOpener::OpenStore);
}

void StoreOpener::OpenStore() {
  if (auto* store = Varn_StoreManager::Instance())
    store->OpenStore(StopTime);
  else
    engine::Log::Warning(Varn_Demo::kNoStoreWarning);
}

}  // namespace TorvelInteractive::Varn::Generic
