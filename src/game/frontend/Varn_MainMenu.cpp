#include "game/frontend/Varn_MainMenu.h"

#include <string_view>

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/ads/AdsManager.h"
#include "game/ads/Sylvex.h"
#include "game/config/SharedUtils.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/frontend/Varn_GameSettings.h"
#include "game/frontend/Varn_InterfaceController.h"
#include "game/frontend/Varn_PlayerSelection.h"
#include "game/frontend/Varn_SFXController.h"
#include "game/frontend/Varn_StoreManager.h"
#include "game/houseads/TorvelAds.h"
#include "game/persistence/Saturating.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"
#include "game/race/LevelAISpawner.h"
#include "kits/native/NativeDialogs.h"
#include "kits/native/ReviewPrompt.h"
#include "kits/native/ShareSheet.h"

namespace TorvelInteractive::Varn::Generic {

using Settings::VarnSettings;
using Shared::Platforms;
using Shared::SharedUtils;
using Shared::SoundType;

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool on) {
  if (auto* o = object.Get()) o->SetActive(on);
}

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
  if (auto* t = label.Get()) t->text = std::move(text);
}

// Null when the game state reports no controller or none is live, so callers skip their audio
// step.
Varn_SFXController* Audio() {
  return GameManager::Instance().IsSFXControllerAvailable() ? Varn_SFXController::Instance()
                                                            : nullptr;
}

// Only a web page is opened or shared: unset addresses ("Not Fetched"), empty ones and anything
// that is not http(s) are left alone.
bool IsWebAddress(std::string_view address) {
  return address.starts_with("https://") || address.starts_with("http://");
}

// Unset addresses carry a text such as "Not Fetched"; their buttons are hidden.
void HideWhenUnset(const engine::Ref<engine::GameObject>& button, const std::string& address) {
  // Only hides; a button with a set address keeps the state it already had. The match is
  // case-sensitive and looks anywhere in the text.
  if (address.find("Not") != std::string::npos) Show(button, false);
}

}  // namespace

void MainMenu_UI::VisitFields(engine::FieldVisitor& v) {
  v.Field("ExitScreen", ExitScreen);
  v.Field("RateUs", RateUs);
  v.Field("MoreGames", MoreGames);
  v.Field("Reset", Reset);
  v.Field("GameStore", GameStore);
  v.Field("Facebook", Facebook);
  v.Field("Youtube", Youtube);
  v.Field("Instagram", Instagram);
}

void Varn_MainMenu::VisitFields(engine::FieldVisitor& v) {
  v.Field("SettingsScreen", SettingsScreen);
  v.Field("ExitScreen", ExitScreen);
  v.Field("SocialMediaPanel", SocialMediaPanel);
  v.Field("ResetScreen", ResetScreen);
  v.Field("LevelAndAISpawner", LevelAndAISpawner);
  v.Field("SubLevelPanel", SubLevelPanel);
  v.Field("CurrentLevel", CurrentLevel);
  v.Field("NextLevel", NextLevel);
  v.Field("MainMenuUI", MainMenuUI);
}

void Varn_MainMenu::VisitActions(engine::ActionVisitor& a) {
  a.Action("PlayGame", this, &Varn_MainMenu::PlayGame);
  a.Action("PlayerSelection", this, &Varn_MainMenu::PlayerSelection);
  a.Action("OpenSettingsScreen", this, &Varn_MainMenu::OpenSettingsScreen);
  a.Action("CloseSettingsScreen", this, &Varn_MainMenu::CloseSettingsScreen);
  a.Action("OpenExitScreen", this, &Varn_MainMenu::OpenExitScreen);
  a.Action("CloseExitScreen", this, &Varn_MainMenu::CloseExitScreen);
  a.Action("OpenResetScreen", this, &Varn_MainMenu::OpenResetScreen);
  a.Action("CloseResetScreen", this, &Varn_MainMenu::CloseResetScreen);
  a.Action("ExitGame", this, &Varn_MainMenu::ExitGame);
  a.Action("ShareGame", this, &Varn_MainMenu::ShareGame);
  a.Action("RateGame", this, &Varn_MainMenu::RateGame);
  a.Action("OpenMoreGames", this, &Varn_MainMenu::OpenMoreGames);
  a.Action("Facebook", this, &Varn_MainMenu::Facebook);
  a.Action("Youtube", this, &Varn_MainMenu::Youtube);
  a.Action("SocialMediaPanelHandle", this, &Varn_MainMenu::SocialMediaPanelHandle);
  a.Action("PrivacyDialogue", this, &Varn_MainMenu::PrivacyDialogue);
  a.Action("ResetGame", this, &Varn_MainMenu::ResetGame);
  a.Action("ButtonPressed", this, &Varn_MainMenu::ButtonPressed);
}

// ---- showing the menu ----

void Varn_MainMenu::OnEnable() {
  runtime().time().SetTimeScale(VarnSettings::GetDefaultTimeScale());
  GameManager& game = GameManager::Instance();
  game_initialized_ = game.OnGameInitialized.Connect<&Varn_MainMenu::InitializeController>(this);
  game.InitializeGame();
  if (game.FirstLaunch) RecallChosenRider();
  EnsureLevelInstance();
  RequestAdverts();
  house_ad_ready_ = TorvelAds::TorvelAds::OnAdReady().Connect<&Varn_MainMenu::HouseAdReady>(this);
  if (auto* audio = Audio()) audio->PlayMusicLoop(SoundType::MenusMusic);
  ShowLevelProgress();
}

void Varn_MainMenu::OnDisable() {
  house_ad_ready_.Disconnect();
  // A question left open must not wait behind the next screen for the menu's return.
  Show(ExitScreen, false);
  Show(ResetScreen, false);
}

// The first showing of a launch comes while mediation still starts, so the router drops its
// house adverts: the icon and the house video then come as soon as they are ready, as on the
// later showings.
void Varn_MainMenu::HouseAdReady(Shared::AdTypes type) {
  const TorvelAds::TorvelAds* houseAds = TorvelAds::TorvelAds::Instance();
  if (!houseAds || houseAds->IsShowing(type)) return;
  if (type == Shared::AdTypes::ICON) AdsManager::ShowCrosspromoIcon();
  if (type == Shared::AdTypes::VIDEO) AdsManager::ShowCrosspromoVideo();
}

void Varn_MainMenu::InitializeController() {
  game_initialized_.Disconnect();
  Show(SettingsScreen, false);
  Show(MainMenuUI.GameStore, VarnSettings::IsGameStoreEnabled());
  HideWhenUnset(MainMenuUI.Facebook, VarnSettings::GetFacebookURL());
  HideWhenUnset(MainMenuUI.Youtube, VarnSettings::GetYoutubeURL());
  HideWhenUnset(MainMenuUI.Instagram, VarnSettings::GetInstagramURL());
  if (VarnSettings::GetPlatform() == Platforms::UDP) {
    Show(MainMenuUI.GameStore, false);
    Show(MainMenuUI.RateUs, false);
    Show(MainMenuUI.MoreGames, false);
  }
  if (VarnSettings::GetProjectStage() == Shared::Stage::PRODUCTION) Show(MainMenuUI.Reset, false);
}

// The first menu of a run brings back the rider chosen on the run before.
void Varn_MainMenu::RecallChosenRider() {
  auto* ui = Varn_InterfaceController::Instance();
  auto* panel = ui ? ui->PlayerSelection.Get() : nullptr;
  if (auto* selection = panel ? panel->GetComponent<Varn_PlayerSelection>() : nullptr)
    selection->RecallChosenRider();
}

// A track a race was run on is replaced at once: the race's delayed removal of it may still be
// pending, and a new track must not find the old one's paths.
void Varn_MainMenu::EnsureLevelInstance() {
  GameManager& game = GameManager::Instance();
  if (auto* old = game.LevelInst.Get()) {
    auto* spawner = old->GetComponent<GamePlay::LevelSpawner>();
    // A track not yet raced on, or one without a spawner component, is kept and reused.
    if (!spawner || !spawner->Raced()) return;
    runtime().objects().Destroy(old);
    // Cleared by hand so that a failed Instantiate below leaves no reference to the destroyed
    // track.
    game.LevelInst.Reset();
  }
  engine::GameObject* level = runtime().objects().Instantiate(LevelAndAISpawner);
  if (!level) return;  // the loader logged the file and the field
  level->transform().SetPosition({0, 0, 0});
  level->transform().SetRotation(engine::Quat{});
  game.LevelInst = engine::Ref<engine::GameObject>(level);
}

// The very first showing after start-up requests no interstitial.
void Varn_MainMenu::RequestAdverts() {
  GameManager& game = GameManager::Instance();
  if (game.FirstLaunch)
    game.FirstLaunch = false;
  else
    AdsManager::ShowAds(Shared::PlacementNames::MainMenu);
  AdsManager::ShowCrosspromoVideo();
  AdsManager::ShowCrosspromoIcon();
  AdsManager::ShowBanner(Shared::PlacementNames::MainMenu);
}

void Varn_MainMenu::ShowLevelProgress() {
  const SaveData* save = SaveData::Instance();
  if (!save) return;
  if (save->PlayTutorial) {
    Show(SubLevelPanel, false);
    return;
  }
  Show(SubLevelPanel, true);
  SetText(CurrentLevel, std::to_string(save->Level));
  SetText(NextLevel, std::to_string(Generic::NextLevel(save->Level)));
}

// ---- panels ----

bool Varn_MainMenu::OnBack() {
  auto open = [](const engine::Ref<engine::GameObject>& panel) {
    return panel && panel->ActiveSelf();
  };
  if (open(ResetScreen)) {
    CloseResetScreen();
  } else if (open(ExitScreen)) {
    CloseExitScreen();
  } else if (open(SettingsScreen)) {
    if (auto* settings = SettingsScreen->GetComponent<Varn_GameSettings>())
      settings->DiscardSettings();
    else
      CloseSettingsScreen();
  } else if (open(SocialMediaPanel)) {
    SocialMediaPanelHandle();
  } else {
    OpenExitScreen();
  }
  return true;
}

void Varn_MainMenu::SwitchTo(engine::GameObject* panel) {
  // Hides this menu's own object and shows the panel. The result is not used: a switch refused by
  // the fade system is simply dropped, and the player has to press again.
  if (auto* ui = Varn_InterfaceController::Instance())
    ui->ToggleObjects(&gameObject(), panel);
  else
    engine::Log::Warning("Varn_MainMenu: no interface controller to switch panels");
}

void Varn_MainMenu::PlayGame() {
  ButtonPressed();
  // The race panel is known only to the controller, so without one the press goes no further.
  if (auto* ui = Varn_InterfaceController::Instance()) SwitchTo(ui->GamePlay.Get());
}

void Varn_MainMenu::PlayerSelection() {
  ButtonPressed();
  if (auto* ui = Varn_InterfaceController::Instance()) SwitchTo(ui->PlayerSelection.Get());
}

void Varn_MainMenu::OpenSettingsScreen() {
  ButtonPressed();
  Show(SettingsScreen, true);
}

void Varn_MainMenu::CloseSettingsScreen() {
  ButtonPressed();
  Show(SettingsScreen, false);
}

void Varn_MainMenu::OpenExitScreen() {
  ButtonPressed();
  Show(ExitScreen, true);
}

void Varn_MainMenu::CloseExitScreen() {
  ButtonPressed();
  Show(ExitScreen, false);
}

void Varn_MainMenu::OpenResetScreen() {
  ButtonPressed();
  Show(ResetScreen, true);
}

void Varn_MainMenu::CloseResetScreen() {
  ButtonPressed();
  Show(ResetScreen, false);
}

void Varn_MainMenu::SocialMediaPanelHandle() {
  // One action both opens and closes: the panel's own active flag is inverted.
  if (auto* panel = SocialMediaPanel.Get()) panel->SetActive(!panel->ActiveSelf());
}

void Varn_MainMenu::ButtonPressed() {
  if (auto* audio = Audio()) audio->PlaySingleSFX(SoundType::ButtonPressed);
}

// ---- outside the game ----

void Varn_MainMenu::ExitGame() {
  runtime().application().Quit();
}

void Varn_MainMenu::OpenAddress(const std::string& address) {
  // The menu's one call to OpenURL sits behind this test, so new links should go through
  // OpenAddress.
  if (!IsWebAddress(address)) {
    SharedUtils::ShowWarning_Varn("Not opening \"" + address + "\": it is no web address");
    return;
  }
  runtime().application().OpenURL(address);
}

void Varn_MainMenu::OpenMoreGames() {
  ButtonPressed();
  // With no URL set the fallback is an empty text, which OpenAddress turns down with a warning.
  OpenAddress(VarnSettings::GetMoreGamesURL().value_or(std::string()));
}

void Varn_MainMenu::Facebook() {
  OpenAddress(VarnSettings::GetFacebookURL());
}

void Varn_MainMenu::Youtube() {
  OpenAddress(VarnSettings::GetYoutubeURL());
}

// The thank-you alert follows a share that was done; a cancelled or failed one shows nothing.
void Varn_MainMenu::ShareGame() {
  kits::native::ShareRequest request;
  request.text = std::string(runtime().application().ProductName()) + "\n" + kShareLine;
  const std::string link = VarnSettings::GetRateUsURL().value_or(std::string());
  // An unusable link is left out and the text is shared alone.
  if (IsWebAddress(link)) request.link = link;
  // The callback captures nothing from the menu, so it does not matter whether the menu still
  // exists when the share sheet answers.
  kits::native::ShareSheet::Instance().Share(
      std::move(request), [](kits::native::ShareResult result) {
        if (result != kits::native::ShareResult::Done) return;
        kits::native::Alert thanks{"Share Successfull", "Thank you for sharing our game.", {"Ok"}};
        kits::native::NativeDialogs::Instance().ShowAlert(std::move(thanks), nullptr);
      });
}

void Varn_MainMenu::RateGame() {
  // Google and Apple use the native review prompt, while Amazon opens the rating page. On UDP
  // InitializeController hides the button, and the case here does nothing.
  switch (VarnSettings::GetPlatform()) {
    case Platforms::Google:
    case Platforms::Apple:
      kits::native::ReviewPrompt::Instance().RequestReview();
      break;
    case Platforms::Amazon:
      OpenAddress(VarnSettings::GetRateUsURL().value_or(std::string()));
      break;
    case Platforms::UDP:
      break;
  }
}

void Varn_MainMenu::PrivacyDialogue() {
  if (auto* wrapper = Sylvex::Sylvex::Instance())
    wrapper->ShowConsentDialogue();
  else
    SharedUtils::ShowWarning_Varn("Sylvex Instance Not Available !");
}

// A fresh save, and everything the old progress left outside it: the bought store items, the
// chosen rider, the track built for the old level, the mixer and the progress labels. A reset
// the disk refused leaves it all as it was (the player is told).
void Varn_MainMenu::ResetGame() {
  Show(ResetScreen, false);
  if (!Varn_SaveSystem::ResetProgress()) return;
  if (auto* store = Varn_StoreManager::Instance()) store->ForgetOwnedItems();
  GameManager& game = GameManager::Instance();
  game.CurrentPlayer = 0;
  runtime().prefs().DeleteKey(Varn_PlayerSelection::kChosenRiderKey);
  if (auto* level = game.LevelInst.Get()) runtime().objects().Destroy(level);
  game.LevelInst.Reset();
  game.LevelPrefabRef.Reset();
  EnsureLevelInstance();
  if (auto* audio = Audio()) audio->LoadDefaultVolumes();
  ShowLevelProgress();
}

}  // namespace TorvelInteractive::Varn::Generic
