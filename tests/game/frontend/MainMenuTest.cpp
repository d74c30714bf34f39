// The main menu, its settings screen and the audio controller, played through the menu's buttons
// on the "GamePlay" scene.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/KeptWindow.h"
#include "engine/ui/FrameRateCounter.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWorld.h"
#include "game/ads/Sylvex.h"
#include "game/frontend/FrontEndTest.h"
#include "game/frontend/Varn_MainMenu.h"
#include "game/frontend/Varn_StoreManager.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/persistence/SaveData.h"
#include "kits/native/NativeDialogs.h"
#include "kits/native/ReviewPrompt.h"
#include "kits/native/ShareSheet.h"

namespace {

using namespace TorvelInteractive::Varn;
using chainline_test::FrontEndTest;
using Generic::GameManager;
using Generic::SaveData;
using Generic::Varn_SaveSystem;
using Settings::VarnSettings;
using TorvelInteractive::Shared::Platforms;
using TorvelInteractive::Shared::SoundType;
using TorvelInteractive::Shared::Stage;

constexpr const char* kMenu = "Canvas/MainMenu";
constexpr const char* kPlay = "Canvas/MainMenu/PlayButton";
constexpr const char* kRiders = "Canvas/MainMenu/RidersButton";
constexpr const char* kSettings = "Canvas/MainMenu/SettingsButton";
constexpr const char* kSettingsScreen = "Canvas/MainMenu/SettingsScreen";
constexpr const char* kMusicSlider = "Canvas/MainMenu/SettingsScreen/Window/MusicSlider";
constexpr const char* kSave = "Canvas/MainMenu/SettingsScreen/Window/SaveButton";
constexpr const char* kDiscard = "Canvas/MainMenu/SettingsScreen/Window/DiscardButton";
constexpr const char* kFullscreen = "Canvas/MainMenu/SettingsScreen/Window/FullscreenButton";
constexpr const char* kReset = "Canvas/MainMenu/ResetButton";
constexpr const char* kResetYes = "Canvas/MainMenu/ResetScreen/Window/YesButton";
constexpr const char* kResetNo = "Canvas/MainMenu/ResetScreen/Window/NoButton";
constexpr const char* kRace = "Canvas/GamePlay";
constexpr const char* kPauseButton = "Canvas/GamePlay/PauseButton";
constexpr const char* kPauseMenu = "Canvas/GamePlay/PauseDialogue/MenuButton";

class MainMenuTest : public FrontEndTest {
 protected:
  engine::Slider& MusicSlider() {
    return *rt().objects().Find(kMusicSlider)->GetComponent<engine::Slider>();
  }
  GamePlay::Varn_GamePlay& Race() {
    return *rt().objects().Find(kRace)->GetComponent<GamePlay::Varn_GamePlay>();
  }
  // Into a race from the menu and back through the pause dialogue.
  void RaceAndReturn() {
    Press(kPlay);
    ASSERT_TRUE(rt().RunUntil([&] { return Race().GameStart; }, 10 * 60));
    Press(kPauseButton);
    Press(kPauseMenu);
    ASSERT_TRUE(rt().RunUntil([&] { return Shown(kMenu); }, 3 * 60));
  }
  // Through the rider selection and back: the menu shows again without a race between.
  void RidersAndBack() {
    Press(kRiders);
    ASSERT_TRUE(rt().RunUntil([&] { return Shown("Canvas/PlayerSelection"); }, 3 * 60));
    Press("Canvas/PlayerSelection/BackButton");
    ASSERT_TRUE(rt().RunUntil([&] { return Shown(kMenu); }, 3 * 60));
  }
  // The menu's interstitials are placement "Both": each request moves the saved counter.
  int MenuAdRequests() { return SavedFile()["TorvelAdsConditionalCounter"].get<int>(); }
};

// The first showing after start-up asks for no interstitial; every later one does.
TEST_F(MainMenuTest, TheFirstMenuShowsNoInterstitialAndLaterOnesDo) {
  OpenGamePlay();
  auto* mediation = TorvelInteractive::Sylvex::Sylvex::Instance();
  ASSERT_NE(mediation, nullptr);
  mediation->IsInitialized = true;
  EXPECT_FALSE(GameManager::Instance().FirstLaunch);
  EXPECT_EQ(MenuAdRequests(), 0);
  RidersAndBack();
  EXPECT_EQ(MenuAdRequests(), 1);
  RaceAndReturn();
  EXPECT_EQ(MenuAdRequests(), 2);
}

// The menu is laid out to be tapped: at 1280x720 the play button is at the middle of the screen,
// and an open settings screen takes the taps meant for what lies under it.
TEST_F(MainMenuTest, ThePlayButtonIsWhereATapFindsIt) {
  OpenGamePlay();
  const engine::Vec2 play{640, 347};
  Press(kSettings);
  engine::TapScreen(rt(), play);
  rt().RunRealSeconds(1);
  EXPECT_TRUE(Shown(kMenu));
  Press(kDiscard);
  engine::TapScreen(rt(), play);
  EXPECT_TRUE(rt().RunUntil([&] { return Shown(kRace); }, 2 * 60));
}

// "Back" (Escape) closes what is open over the menu, else asks to quit; in a race it pauses and
// resumes.
TEST_F(MainMenuTest, BackClosesScreensAndPausesTheRace) {
  OpenGamePlay();
  auto back = [&] {
    rt().input().PressBack();
    rt().Frame();
  };
  back();
  EXPECT_TRUE(Shown("Canvas/MainMenu/ExitScreen"));
  back();
  EXPECT_FALSE(Shown("Canvas/MainMenu/ExitScreen"));
  Press(kSettings);
  MusicSlider().Drag(0.2f);
  back();
  EXPECT_FALSE(Shown(kSettingsScreen));
  EXPECT_EQ(Mixer("MusicVolume"), 1) << "back discards";
  EXPECT_FALSE(rt().application().QuitRequested());

  Press(kPlay);
  ASSERT_TRUE(rt().RunUntil([&] { return Race().GameStart; }, 10 * 60));
  back();
  EXPECT_TRUE(Shown("Canvas/GamePlay/PauseDialogue"));
  EXPECT_FLOAT_EQ(rt().time().TimeScale(), 0) << "the race stands still under the pause panel";
  back();
  EXPECT_FALSE(Shown("Canvas/GamePlay/PauseDialogue"));
  EXPECT_FLOAT_EQ(rt().time().TimeScale(), VarnSettings::GetDefaultTimeScale());
}

// Back from a race the menu stands on a fresh track, which stays: the race takes away only its own.
TEST_F(MainMenuTest, BackFromARaceTheMenuKeepsAFreshTrack) {
  for (bool fades : {false, true}) {
    SCOPED_TRACE(fades ? "with fades" : "without fades");
    MakeRuntime();
    VarnSettings::Instance().FadeTransition = fades;
    OpenGamePlay();
    auto* raced = GameManager::Instance().LevelInst.Get();
    ASSERT_NE(raced, nullptr);
    RaceAndReturn();
    rt().RunRealSeconds(1);
    auto* track = GameManager::Instance().LevelInst.Get();
    ASSERT_NE(track, nullptr);
    EXPECT_NE(track, raced);
    EXPECT_FALSE(track->Destroyed());
    EXPECT_EQ(rt().objects().FindObjectsWithTag("path").size(), 1u) << "one track in the world";
  }
}

// The menu music starts once and keeps playing across showings; back from a race it starts again
// from the beginning at the menu's volume, without a fade.
TEST_F(MainMenuTest, MenuMusicIsNotRestartedByTheMenu) {
  OpenGamePlay();
  ASSERT_EQ(MusicClip(), "MenusMusic");
  const auto plays = Music().PlayCount();
  rt().RunRealSeconds(1);
  RidersAndBack();
  EXPECT_EQ(Music().PlayCount(), plays);
  EXPECT_GT(Music().Time(), 1);

  RaceAndReturn();
  EXPECT_EQ(MusicClip(), "MenusMusic");
  EXPECT_LT(Music().Time(), 1);
  EXPECT_FLOAT_EQ(Music().Volume(), Sound().MenusMusicVolume);
  EXPECT_FALSE(Sound().CrossFading());
}

// The race's cross-fade runs in real time: a stopped game still gets its race music, at the
// cross-fade's end volume.
TEST_F(MainMenuTest, ACrossFadeCompletesWhileTheGameIsStopped) {
  OpenGamePlay();
  rt().time().SetTimeScale(0);
  Sound().CrossFadeMusicLoop(SoundType::GamePlayMusic);
  EXPECT_FALSE(Sound().Initialized);
  rt().RunRealSeconds(0.3);
  EXPECT_EQ(MusicClip(), "MenusMusic");
  EXPECT_LT(Music().Volume(), 1);
  rt().RunRealSeconds(2.2);  // each half of the fade takes at least a second of real time
  EXPECT_EQ(MusicClip(), "GamePlayMusic");
  EXPECT_TRUE(Music().IsPlaying());
  EXPECT_FLOAT_EQ(Music().Volume(), Sound().GamePlayVolume);
  EXPECT_FALSE(Sound().CrossFading());
}

// Leaving for the menu while the race music fades in leaves no race music in the menu.
TEST_F(MainMenuTest, TheMenuMusicCancelsARunningCrossFade) {
  OpenGamePlay();
  Sound().CrossFadeMusicLoop(SoundType::GamePlayMusic);
  rt().RunRealSeconds(0.2);
  Sound().PlayMusicLoop(SoundType::MenusMusic);
  rt().RunRealSeconds(2);
  EXPECT_EQ(MusicClip(), "MenusMusic");
  EXPECT_FLOAT_EQ(Music().Volume(), Sound().MenusMusicVolume);
  Sound().CrossFadeMusicLoop(SoundType::GamePlayMusic);
  Sound().StopMusicLoop();
  rt().RunRealSeconds(2);
  EXPECT_FALSE(Music().IsPlaying());
}

// A fade duration that is no positive number switches the music in the same frame.
TEST_F(MainMenuTest, AFadeDurationThatIsNoPositiveNumberSwitchesAtOnce) {
  for (float duration : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(duration);
    MakeRuntime();
    OpenGamePlay();
    Sound().SoundFadeDuration = duration;
    Sound().CrossFadeMusicLoop(SoundType::GamePlayMusic);
    EXPECT_EQ(MusicClip(), "GamePlayMusic");
    EXPECT_FLOAT_EQ(Music().Volume(), Sound().GamePlayVolume);
    EXPECT_FALSE(Sound().CrossFading());
  }
}

// The slider's value reaches the mixer as it is; discarding puts the stored value back and saves
// nothing; saving stores it outside the digest.
TEST_F(MainMenuTest, SettingsPreviewDiscardAndSave) {
  OpenGamePlay();
  Press(kSettings);
  ASSERT_TRUE(Shown(kSettingsScreen));
  for (float value : {0.0f, 0.3f, 0.75f, 1.0f}) {
    ASSERT_TRUE(MusicSlider().Drag(value));
    EXPECT_EQ(Mixer("MusicVolume"), value);
  }
  MusicSlider().Drag(0.3f);
  const engine::Json before = SavedFile();
  Press(kDiscard);
  EXPECT_FALSE(Shown(kSettingsScreen));
  EXPECT_EQ(Mixer("MusicVolume"), 1);
  EXPECT_EQ(SavedFile(), before);

  Press(kSettings);
  EXPECT_EQ(MusicSlider().Value(), 1) << "the slider shows the stored value again";
  MusicSlider().Drag(0.4f);
  Press(kSave);
  EXPECT_FALSE(Shown(kSettingsScreen));
  EXPECT_FLOAT_EQ(SavedFile()["MusicVolume"].get<float>(), 0.4f);
  EXPECT_EQ(SavedFile()["hashOfSaveData"], before["hashOfSaveData"]);
  EXPECT_FLOAT_EQ(Mixer("MusicVolume"), 0.4f);
}

// The fullscreen switch changes the screen at once and says so; discarding goes back to the kept
// choice, saving keeps it for the next launch (key-value store), with the volumes.
TEST_F(MainMenuTest, SettingsFullscreenSwitchIsKeptOnlyBySave) {
  OpenGamePlay();
  auto label = [&] {
    return rt()
        .objects()
        .Find(std::string(kFullscreen) + "/Label")
        ->GetComponent<engine::Text>()
        ->text;
  };
  auto kept = [&] { return engine::KeptWindow::Read(rt().prefs()).fullscreen; };
  Press(kSettings);
  EXPECT_EQ(label(), "OFF");
  Press(kFullscreen);
  EXPECT_TRUE(rt().screen().Fullscreen());
  EXPECT_EQ(label(), "ON");
  Press(kDiscard);
  EXPECT_FALSE(rt().screen().Fullscreen());
  EXPECT_EQ(kept(), std::nullopt) << "nothing kept without saving";

  Press(kSettings);
  Press(kFullscreen);
  Press(kSave);
  EXPECT_TRUE(rt().screen().Fullscreen());
  EXPECT_EQ(kept(), true);

  // F11 (the window layer) changes and keeps it while the screen is open: the switch follows,
  // and discarding keeps what F11 chose.
  Press(kSettings);
  EXPECT_EQ(label(), "ON");
  rt().screen().SetFullscreen(false);
  engine::KeptWindow::KeepFullscreen(rt().prefs(), false);
  rt().Frame();
  EXPECT_EQ(label(), "OFF");
  Press(kDiscard);
  EXPECT_FALSE(rt().screen().Fullscreen());
}

// The keyboard through the real screens: the menu's focus starts on PLAY, the quit question's on
// its safe answer; in the race the hold key rides, a pause key pauses and the pause dialogue
// takes the keys.
TEST_F(MainMenuTest, TheKeysDriveTheMenuAndLeaveTheRaceToTheRide) {
  OpenGamePlay();
  PressMenuKey(engine::MenuAction::Down);
  EXPECT_EQ(FocusedPath(), kPlay);
  EXPECT_TRUE(rt().input().KeysOnMenu());
  rt().input().PressBack();
  rt().Frame();
  EXPECT_EQ(FocusedPath(), "Canvas/MainMenu/ExitScreen/Window/NoButton");
  PressMenuKey(engine::MenuAction::Submit);
  EXPECT_FALSE(Shown("Canvas/MainMenu/ExitScreen"));
  EXPECT_FALSE(rt().application().QuitRequested());
  EXPECT_EQ(FocusedPath(), kPlay) << "the menu gets its focus back";

  PressMenuKey(engine::MenuAction::Submit);
  ASSERT_TRUE(rt().RunUntil([&] { return Race().GameStart; }, 10 * 60));
  EXPECT_FALSE(rt().input().KeysOnMenu()) << "the race's keys ride";
  EXPECT_EQ(FocusedPath(), "");
  rt().input().PressPause();
  rt().Frame();
  ASSERT_TRUE(Shown("Canvas/GamePlay/PauseDialogue"));
  EXPECT_TRUE(rt().input().KeysOnMenu());
  EXPECT_EQ(FocusedPath(), "Canvas/GamePlay/PauseDialogue/ResumeButton");
  PressMenuKey(engine::MenuAction::Submit);
  EXPECT_FALSE(Shown("Canvas/GamePlay/PauseDialogue"));
  EXPECT_FLOAT_EQ(rt().time().TimeScale(), VarnSettings::GetDefaultTimeScale());
}

// Stored volumes outside the sliders' range (an edited save file) reach the mixer kept to it.
TEST_F(MainMenuTest, StoredVolumesAreKeptToTheSliderRange) {
  OpenGamePlay();
  const struct {
    float stored, mixer;
  } cases[] = {{0.25f, 0.25f},
               {-2, 0},
               {7, 1},
               {std::numeric_limits<float>::quiet_NaN(), 1},
               {-std::numeric_limits<float>::infinity(), 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    SaveData::Instance()->SFXVolume = c.stored;
    Sound().LoadDefaultVolumes();
    EXPECT_EQ(Mixer("SFXVolume"), c.mixer);
  }
}

// On the UDP store build the store, rate and more-games buttons go, and rating does nothing; in
// production the reset entry and the frame-rate counter go too.
TEST_F(MainMenuTest, PlatformAndStageHideTheirButtons) {
  VarnSettings::Instance().Platform = Platforms::UDP;
  VarnSettings::Instance().ProjectStage = Stage::PRODUCTION;
  OpenGamePlay();
  for (const char* hidden : {"StoreButton", "RateButton", "MoreGamesButton", "ResetButton"})
    EXPECT_FALSE(Shown(std::string(kMenu) + "/" + hidden)) << hidden;
  EXPECT_TRUE(Shown(kPlay));
  EXPECT_FALSE(Shown("Canvas/FrameRateCounter"));
  auto& menu = *rt().objects().Find(kMenu)->GetComponent<Generic::Varn_MainMenu>();
  menu.RateGame();
  EXPECT_EQ(
      dynamic_cast<kits::native::ScriptedReviewPrompt&>(kits::native::ReviewPrompt::Instance())
          .Requests(),
      0);
  EXPECT_TRUE(rt().application().OpenedURLs().empty());
}

TEST_F(MainMenuTest, TestingBuildsShowEveryButton) {
  OpenGamePlay();
  for (const char* shown : {"StoreButton", "RateButton", "MoreGamesButton", "ResetButton"})
    EXPECT_TRUE(Shown(std::string(kMenu) + "/" + shown)) << shown;
  EXPECT_TRUE(Shown("Canvas/FrameRateCounter"));
  EXPECT_EQ(rt().objects()
                .Find("Canvas/FrameRateCounter")
                ->GetComponent<engine::FrameRateCounter>()
                ->Mode(),
            engine::FrameRateCounterMode::Normal);
  Press("Canvas/MainMenu/RateButton");
  EXPECT_EQ(
      dynamic_cast<kits::native::ScriptedReviewPrompt&>(kits::native::ReviewPrompt::Instance())
          .Requests(),
      1);
}

// Only web pages are opened: unset, empty and other kinds of address are not.
TEST_F(MainMenuTest, OnlyWebAddressesAreOpened) {
  OpenGamePlay();
  auto& menu = *rt().objects().Find(kMenu)->GetComponent<Generic::Varn_MainMenu>();
  for (const char* address : {"", "Not Fetched", "ftp://example.com/x", "mailto:a@example.com",
                              "javascript:alert(1)", "https://www.facebook.com/quillbygames"}) {
    VarnSettings::Instance().SocialMedia_Facebook = address;
    menu.Facebook();
  }
  EXPECT_EQ(rt().application().OpenedURLs(),
            std::vector<std::string>{"https://www.facebook.com/quillbygames"});
}

// An unset social address hides its button when the menu shows.
TEST_F(MainMenuTest, UnsetSocialAddressesHideTheirButtons) {
  VarnSettings::Instance().SocialMedia_Youtube = "Not Fetched";
  OpenGamePlay();
  Press("Canvas/MainMenu/SocialButton");
  EXPECT_TRUE(Shown("Canvas/MainMenu/SocialMediaPanel/FacebookButton"));
  EXPECT_FALSE(Shown("Canvas/MainMenu/SocialMediaPanel/YoutubeButton"));
  Press("Canvas/MainMenu/SocialButton");
  EXPECT_FALSE(Shown("Canvas/MainMenu/SocialMediaPanel"));
}

// The reset asks first; confirmed, it resets the save and what lives beside it: the bought store
// items, the chosen rider, the track (built again for the tutorial), the mixer and the progress
// labels.
TEST_F(MainMenuTest, ResetAsksFirstThenResetsEverything) {
  OpenGamePlay();
  SaveData& save = *SaveData::Instance();
  save.Level = 4;
  save.SubLevel = 2;
  save.Coins = 900;
  save.PlayTutorial = false;
  save.MusicVolume = 0.2f;
  save.PlayersData = {Generic::PlayerData(true), Generic::PlayerData(true)};
  ASSERT_TRUE(Varn_SaveSystem::SaveProgress());
  Sound().LoadDefaultVolumes();
  GameManager::Instance().CurrentPlayer = 1;
  auto& store = *Generic::Varn_StoreManager::Instance();
  rt().prefs().SetInt("StoreItem." + store.VirtualItems[0].Identifier, store.kWorn);
  ASSERT_TRUE(store.IsOwned(0));
  RaceAndReturn();
  auto* oldTrack = GameManager::Instance().LevelInst.Get();
  ASSERT_TRUE(Shown("Canvas/MainMenu/SubLevelPanel"));
  EXPECT_EQ(rt().objects()
                .Find("Canvas/MainMenu/SubLevelPanel/CurrentLevel")
                ->GetComponent<engine::Text>()
                ->text,
            "4");

  Press(kReset);
  Press(kResetNo);
  EXPECT_EQ(SavedFile()["Coins"], 900);
  Press(kReset);
  Press(kResetYes);
  EXPECT_FALSE(Shown("Canvas/MainMenu/ResetScreen"));
  const engine::Json file = SavedFile();
  EXPECT_EQ(file["Coins"], 0);
  EXPECT_EQ(file["Level"], 1);
  EXPECT_EQ(file["SubLevel"], 0);
  EXPECT_EQ(file["PlayTutorial"], true);
  EXPECT_EQ(file["MusicVolume"], 1);
  EXPECT_TRUE(file["PlayersData"].empty());
  EXPECT_EQ(GameManager::Instance().CurrentPlayer, 0);
  EXPECT_FALSE(store.IsOwned(0));
  EXPECT_FALSE(rt().prefs().HasKey("StoreItem." + store.VirtualItems[0].Identifier));
  EXPECT_EQ(Mixer("MusicVolume"), 1);
  EXPECT_FALSE(Shown("Canvas/MainMenu/SubLevelPanel"));
  rt().Frame();
  ASSERT_TRUE(GameManager::Instance().LevelInst);
  EXPECT_NE(GameManager::Instance().LevelInst.Get(), oldTrack);
  ASSERT_TRUE(GameManager::Instance().LevelPrefabRef);
  EXPECT_EQ(GameManager::Instance().LevelPrefabRef->Name(), "Tutorial(Clone)");
}

// A reset the disk cannot carry out (the old file can be neither removed nor replaced) changes
// nothing, and the player hears so instead of finding the old progress back at the next launch.
TEST_F(MainMenuTest, AResetTheDiskRefusesLeavesEverythingAsItWas) {
  OpenGamePlay();
  SaveData& save = *SaveData::Instance();
  save.Level = 4;
  save.Coins = 900;
  save.PlayTutorial = false;
  ASSERT_TRUE(Varn_SaveSystem::SaveProgress());
  GameManager::Instance().CurrentPlayer = 1;
  auto& store = *Generic::Varn_StoreManager::Instance();
  rt().prefs().SetInt("StoreItem." + store.VirtualItems[0].Identifier, store.kWorn);
  RaceAndReturn();
  const std::string path = Varn_SaveSystem::GetSavePath();
  std::filesystem::remove(path);
  std::filesystem::create_directories(std::filesystem::path(path) / "inside");

  Press(kReset);
  Press(kResetYes);
  EXPECT_FALSE(Shown("Canvas/MainMenu/ResetScreen"));
  EXPECT_EQ(SaveData::Instance()->Coins, 900);
  EXPECT_EQ(SaveData::Instance()->Level, 4);
  EXPECT_EQ(GameManager::Instance().CurrentPlayer, 1);
  EXPECT_TRUE(store.IsWorn(0));
  EXPECT_EQ(rt().objects()
                .Find("Canvas/MainMenu/SubLevelPanel/CurrentLevel")
                ->GetComponent<engine::Text>()
                ->text,
            "4");
  auto& dialogs =
      dynamic_cast<kits::native::ScriptedDialogs&>(kits::native::NativeDialogs::Instance());
  ASSERT_FALSE(dialogs.History().empty());
  EXPECT_EQ(dialogs.History().back().alert.title, Varn_SaveSystem::kNotResetTitle);
  std::filesystem::remove_all(path);
}

// The share carries the product's name and the menu's line, with the store page only when that is
// a web page; the thank-you alert follows a share that was done, and only that.
TEST_F(MainMenuTest, ShareThanksOnlyForADoneShare) {
  using kits::native::ShareResult;
  OpenGamePlay();
  auto& sheet =
      dynamic_cast<kits::native::ScriptedShareSheet&>(kits::native::ShareSheet::Instance());
  auto& dialogs =
      dynamic_cast<kits::native::ScriptedDialogs&>(kits::native::NativeDialogs::Instance());
  for (ShareResult result : {ShareResult::Cancelled, ShareResult::Failed, ShareResult::Done}) {
    sheet.SetResult(result);
    Press("Canvas/MainMenu/ShareButton");
    rt().Frame();
  }
  ASSERT_EQ(sheet.Requests().size(), 3u);
  EXPECT_EQ(sheet.Requests()[0].text, "Chainline Rush\n Get this game now , It is awesome !");
  EXPECT_EQ(sheet.Requests()[0].link,
            "https://play.google.com/store/apps/details?id=com.quillby.chainlinerush");
  ASSERT_EQ(dialogs.History().size(), 1u);
  EXPECT_EQ(dialogs.History()[0].alert.title, "Share Successfull");
  EXPECT_EQ(dialogs.History()[0].alert.message, "Thank you for sharing our game.");
  EXPECT_EQ(dialogs.History()[0].alert.buttons, std::vector<std::string>{"Ok"});

  VarnSettings::Instance().RateUs_Google = "Not Fetched";
  Press("Canvas/MainMenu/ShareButton");
  EXPECT_EQ(sheet.Requests().back().link, "");
}

// The sound of the race flow: the countdown, the result effects and the music held by pause.
TEST_F(MainMenuTest, TheRaceMakesItsSounds) {
  OpenGamePlay();
  Press(kPlay);
  ASSERT_TRUE(rt().RunUntil([&] { return Shown(kRace); }, 3 * 60));
  rt().Frame();
  EXPECT_EQ(Effects().Clip()->name, "CountDown");
  ASSERT_TRUE(rt().RunUntil([&] { return Race().GameStart; }, 10 * 60));
  EXPECT_EQ(MusicClip(), "GamePlayMusic");
  Press(kPauseButton);
  EXPECT_TRUE(Music().IsPaused());
  EXPECT_EQ(Effects().Clip()->name, "ButtonPress");
  Press("Canvas/GamePlay/PauseDialogue/ResumeButton");
  EXPECT_TRUE(Music().IsPlaying());
  Race().GameLoose();
  EXPECT_EQ(Effects().Clip()->name, "LevelFailed");
}

}  // namespace
