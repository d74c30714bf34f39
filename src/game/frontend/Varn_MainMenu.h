// The main menu panel: starts races, opens the rider selection and the settings, shows the level
// progress, builds the track behind itself, asks for the menu's adverts and plays the menu music.
// Its secondary actions: exit confirmation, sharing, rating, more games, social links, the
// privacy dialogue and the progress reset (which the scene asks to confirm first).
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Connection.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/ui/BackReceiver.h"
#include "engine/ui/Text.h"
#include "game/enums/Enums.h"

namespace TorvelInteractive::Varn::Generic {

// The menu's optional buttons.
struct MainMenu_UI {
  engine::Ref<engine::GameObject> ExitScreen;
  engine::Ref<engine::GameObject> RateUs;
  engine::Ref<engine::GameObject> MoreGames;
  engine::Ref<engine::GameObject> Reset;
  engine::Ref<engine::GameObject> GameStore;
  engine::Ref<engine::GameObject> Facebook;
  engine::Ref<engine::GameObject> Youtube;
  engine::Ref<engine::GameObject> Instagram;
  void VisitFields(engine::FieldVisitor& v);
};

class Varn_MainMenu final : public engine::Component, public engine::BackReceiver {
 public:
  static constexpr const char* kShareLine = " Get this game now , It is awesome !";

  engine::Ref<engine::GameObject> SettingsScreen;
  engine::Ref<engine::GameObject> ExitScreen;
  engine::Ref<engine::GameObject> SocialMediaPanel;
  // The confirmation the reset button opens; its "yes" runs ResetGame.
  engine::Ref<engine::GameObject> ResetScreen;
  engine::TemplateRef LevelAndAISpawner;
  engine::Ref<engine::GameObject> SubLevelPanel;
  engine::Ref<engine::Text> CurrentLevel;
  engine::Ref<engine::Text> NextLevel;
  MainMenu_UI MainMenuUI;

  void PlayGame();
  void PlayerSelection();
  void OpenSettingsScreen();
  void CloseSettingsScreen();
  void OpenExitScreen();
  void CloseExitScreen();
  void OpenResetScreen();
  void CloseResetScreen();
  void ExitGame();
  void ShareGame();
  void RateGame();
  void OpenMoreGames();
  void Facebook();
  void Youtube();
  void SocialMediaPanelHandle();
  void PrivacyDialogue();
  void ResetGame();
  void ButtonPressed();

  void VisitFields(engine::FieldVisitor& v) override;
  void VisitActions(engine::ActionVisitor& a) override;
  // "Back" closes the open secondary screen, or asks whether to quit.
  bool OnBack() override;

 protected:
  void OnEnable() override;
  // Closes the questions too: one left open must not wait behind the next screen.
  void OnDisable() override;

 private:
  void InitializeController();
  void RecallChosenRider();
  void EnsureLevelInstance();
  void RequestAdverts();
  void HouseAdReady(Shared::AdTypes type);
  void ShowLevelProgress();
  void SwitchTo(engine::GameObject* panel);
  void OpenAddress(const std::string& address);

  engine::Connection game_initialized_;  // until the game's start reaches this menu
  engine::Connection house_ad_ready_;    // while the menu shows
};

}  // namespace TorvelInteractive::Varn::Generic
