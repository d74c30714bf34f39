// A sample integration component: how a game hands its score and race results to the game
// state, and opens the coin store. The game's own scenes do not use it.
#pragma once

#include "engine/Component.h"

namespace TorvelInteractive::Varn::Generic {

class Varn_Demo final : public engine::Component {
 public:
  static constexpr const char* kNoStoreWarning = "StoreManager Instace not found !";

  void UpdateScore(int ScoreValue);
  void GameWin();
  void GameLoose();
  // Opens the coin store without pausing the game; warns when there is no store.
  void OpenStore();

  void VisitActions(engine::ActionVisitor& a) override;
};

}  // namespace TorvelInteractive::Varn::Generic
