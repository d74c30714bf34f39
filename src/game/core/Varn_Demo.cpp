#include "game/core/Varn_Demo.h"

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/core/GameManager.h"
#include "game/core/RegisteredComponents.h"

namespace TorvelInteractive::Varn::Generic {

void Varn_Demo::VisitActions(engine::ActionVisitor& a) {
  a.Action("GameWin", this, &Varn_Demo::GameWin);
  a.Action("GameLoose", this, &Varn_Demo::GameLoose);
  a.Action("OpenStore", this, &Varn_Demo::OpenStore);
}

void Varn_Demo::UpdateScore(int ScoreValue) {
  GameManager::Instance().UpdateScore(ScoreValue);
}

void Varn_Demo::GameWin() {
  GameManager::Instance().GameWin();
}

void Varn_Demo::GameLoose() {
  GameManager::Instance().GameLoose();
}

void Varn_Demo::OpenStore() {
  // The store lives in a folder above this one: it is reached by its registered name.
  if (!CallSurvivingAction(runtime(), "Varn_StoreManager", "OpenStoreWithoutPause"))
    engine::Log::Warning(kNoStoreWarning);
}

}  // namespace TorvelInteractive::Varn::Generic
