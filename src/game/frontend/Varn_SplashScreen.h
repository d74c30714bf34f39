// The first scene: shows the brand logo, sets the frame rate, readies the game state and the save
// record, plays the jingle, and after WaitTime seconds of game time fades over to "GamePlay".
#pragma once

#include "engine/Component.h"
#include "engine/Connection.h"
#include "engine/ui/Image.h"

namespace TorvelInteractive::Varn::Generic {

class Varn_SplashScreen final : public engine::Component {
 public:
  static constexpr int kTargetFrameRate = 60;

  float WaitTime = 3;
  engine::Ref<engine::Image> BrandLogo;

  void InitializeController();
  void LoadNextScene();

  void VisitFields(engine::FieldVisitor& v) override;

 protected:
  void Start() override;

 private:
  engine::Routine StartGame();

  engine::Connection game_initialized_;  // until the game's start reaches the splash
};

}  // namespace TorvelInteractive::Varn::Generic
