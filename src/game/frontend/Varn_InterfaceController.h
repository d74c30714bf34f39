// Switches the three panels of the gameplay scene (main menu, rider selection, race), under the
// fade system's cover when fade transitions are on.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Instance.h"
#include "engine/ui/FrameRateCounter.h"
#include "game/enums/Enums.h"

namespace TorvelInteractive::Varn::Generic {

// Varn_InterfaceController::Instance() is the live controller of the current scene, or nullptr.
class Varn_InterfaceController final : public engine::Component,
                                       public engine::ComponentInstance<Varn_InterfaceController> {
 public:
  bool DontOverrideActivation = false;
  engine::Ref<engine::GameObject> MainMenu;
  engine::Ref<engine::GameObject> PlayerSelection;
  engine::Ref<engine::GameObject> GamePlay;
  // The on-screen frame-rate counter, when the scene has one: off in production builds.
  engine::Ref<engine::FrameRateCounter> FrameRateCounter;

  // False when the fade system refused the switch (another one is under way): nothing changes.
  bool ToggleObjects(engine::GameObject* objToHide, engine::GameObject* objToShow);
  void StartMainMenu(Shared::Scenes scene);
  void StartPlayerSelection();
  void StartGamePlay();
  void ReloadMainMenu(bool reload = false);
  void ReloadGamePlay(bool reload = false);
  void ReloadScene();
  void InitializeController();

  void VisitFields(engine::FieldVisitor& v) override;
  void VisitActions(engine::ActionVisitor& a) override;

 protected:
  void OnEnable() override;
  void Start() override;
};

}  // namespace TorvelInteractive::Varn::Generic
