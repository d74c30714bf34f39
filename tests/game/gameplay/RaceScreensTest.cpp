// What the player sees of a race on the real "GamePlay" scene: the tutorial's hints, the pause
// panel (also when the window goes to the background), the place and the track bar, the coins
// paid at the finish. Buttons are tapped where the screen shows them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWorld.h"
#include "game/GameTest.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/gameplay/Autoplay.h"
#include "game/gameplay/RaceStandings.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"
#include "game/race/PathFollower.h"
#include "kits/mediation/ScriptedMediationSdk.h"

namespace {

using namespace TorvelInteractive::Varn;
using GamePlay::Autoplay;
using GamePlay::AutoplayPolicy;
using GamePlay::PathFollower;
using GamePlay::Varn_GamePlay;
using Generic::GameManager;
using Generic::SaveData;

constexpr const char* kPlay = "Canvas/MainMenu/PlayButton";
constexpr const char* kRace = "Canvas/GamePlay";
constexpr const char* kHint = "Canvas/GamePlay/TutorialInstruction";
constexpr const char* kHoldHint = "Canvas/GamePlay/TutorialInstruction/HoldHint";
constexpr const char* kBrakeHint = "Canvas/GamePlay/TutorialInstruction/BrakeHint";
constexpr const char* kGotIt = "Canvas/GamePlay/TutorialInstruction/BrakeHint/ContinueButton";
constexpr const char* kPause = "Canvas/GamePlay/PauseButton";
constexpr const char* kPauseDialogue = "Canvas/GamePlay/PauseDialogue";
constexpr const char* kResume = "Canvas/GamePlay/PauseDialogue/ResumeButton";
constexpr const char* kWinDialogue = "Canvas/GamePlay/GameWinDialogue";
constexpr const char* kLossDialogue = "Canvas/GamePlay/GameLooseDialogue";
constexpr const char* kWinMenu = "Canvas/GamePlay/GameWinDialogue/MenuButton";
constexpr const char* kNext = "Canvas/GamePlay/GameWinDialogue/NextButton";
constexpr const char* kWatchVideo = "Canvas/GamePlay/GameWinDialogue/RewardedVideoButton";
constexpr const char* kCounter = "Canvas/GamePlay/StartCounter/CounterText";
constexpr const char* kCoins = "Canvas/GamePlay/ScorePanel/ScoreText";
constexpr const char* kPlace = "Canvas/GamePlay/Hud/PlacePanel/PlaceText";

kits::mediation::ScriptedMediationSdk& Sdk() {
  return dynamic_cast<kits::mediation::ScriptedMediationSdk&>(
      kits::mediation::MediationSdk::Instance());
}

class RaceScreensTest : public chainline_test::GameTest {
 protected:
  void Open(int level, bool tutorial, AutoplayPolicy policy = AutoplayPolicy::Expert) {
    rt().prefs().SetInt("ConsentGiven", 1);  // answered on an earlier launch: no dialogue
    Settings::VarnSettings::OverrideSharedData();
    GameManager::Instance().InitializeGame();
    SaveData& save = *SaveData::Instance();
    save.Level = level;
    save.SubLevel = 0;
    save.PlayTutorial = tutorial;
    ASSERT_TRUE(Generic::Varn_SaveSystem::SaveProgress());
    autoplay = std::make_unique<Autoplay>(rt(), policy);
    auto prepared = autoplay->Prepare();
    ASSERT_TRUE(prepared) << prepared.message();
  }
  engine::GameObject* Find(const std::string& path) { return rt().objects().Find(path); }
  bool Shown(const std::string& path) {
    auto* object = Find(path);
    return object && object->ActiveInHierarchy();
  }
  std::string TextOf(const std::string& path) {
    return Find(path)->GetComponent<engine::Text>()->text;
  }
  Varn_GamePlay& Race() { return *Find(kRace)->GetComponent<Varn_GamePlay>(); }
  PathFollower& Rider() { return *Race().currentPlayerObj->GetComponent<PathFollower>(); }
  double TimeScale() { return rt().time().TimeScale(); }

  // A tap where the screen shows the button, as a finger makes it.
  void Tap(const std::string& path) {
    auto* object = Find(path);
    ASSERT_NE(object, nullptr) << path;
    for (const auto& element : engine::UiWorld::Instance().Layout())
      if (element.object == object) {
        const engine::Rect& r = element.rect;
        rt().input().SetPointerHeld(false);
        rt().Frame();
        engine::TapScreen(rt(), {r.x + r.width / 2, r.y + r.height / 2});
        return;
      }
    FAIL() << path << " is not on the screen";
  }
  bool RunToGo() {
    return rt().RunUntil([&] { return Race().IsActiveAndEnabled() && Race().GameStart; }, 10 * 60);
  }
  // Rides with the finger held, letting the scripted player answer nothing.
  bool HoldUntil(const std::function<bool()>& done, double seconds) {
    rt().input().SetPointerHeld(true);
    return rt().RunUntil(done, static_cast<std::int64_t>(seconds * 60));
  }
  bool Dialogue() { return Shown(kWinDialogue) || Shown(kLossDialogue); }

  std::unique_ptr<Autoplay> autoplay;
};

// The tutorial shows one hint at a time: the first at the start, the second at the first
// obstacle, which slows the race until "GOT IT" is tapped; a pause on the way keeps the slow
// motion, and no hint is left for the result or the next race.
TEST_F(RaceScreensTest, TutorialHintsComeOneAtATimeAndGoWithTheirAnswer) {
  Open(1, /*tutorial=*/true);
  engine::PressButton(rt(), kPlay);
  ASSERT_TRUE(RunToGo());
  EXPECT_TRUE(Shown(kHoldHint));
  EXPECT_FALSE(Shown(kBrakeHint));
  // Understood once the rider rides; the hint goes.
  ASSERT_TRUE(HoldUntil([&] { return !Shown(kHoldHint); }, 3));
  EXPECT_TRUE(Shown(kHint));

  ASSERT_TRUE(HoldUntil([&] { return Shown(kBrakeHint); }, 30)) << "no obstacle hint";
  EXPECT_FALSE(Shown(kHoldHint)) << "one hint at a time";
  EXPECT_DOUBLE_EQ(TimeScale(), 0.01);

  Tap(kPause);
  EXPECT_TRUE(Shown(kPauseDialogue));
  Tap(kResume);
  EXPECT_FALSE(Shown(kPauseDialogue));
  EXPECT_DOUBLE_EQ(TimeScale(), 0.01) << "the resume gives back the hint's slow motion";
  EXPECT_TRUE(Shown(kBrakeHint));

  Tap(kGotIt);
  EXPECT_FALSE(Shown(kBrakeHint));
  EXPECT_FALSE(Shown(kGotIt));
  EXPECT_FALSE(Shown(kHint));
  EXPECT_DOUBLE_EQ(TimeScale(), 1.0);

  ASSERT_TRUE(autoplay->Step([&] { return Dialogue(); }, 120));
  EXPECT_TRUE(Shown(kWinDialogue)) << "the tutorial's rider wins its race";
  EXPECT_FALSE(Shown(kHint));
  Tap(kWinMenu);
  ASSERT_TRUE(rt().RunUntil([&] { return Shown(kPlay); }, 5 * 60));
  engine::PressButton(rt(), kPlay);
  ASSERT_TRUE(rt().RunUntil([&] { return Shown(kCounter); }, 5 * 60));
  rt().RunRealSeconds(1);
  EXPECT_FALSE(Shown(kHint)) << "the next race is no tutorial";
  ASSERT_TRUE(RunToGo());
  EXPECT_FALSE(Shown(kHint));
}

// A window left for the background pauses the race under the pause panel: the countdown waits
// and the riders stand until the player resumes, however long the window was away.
TEST_F(RaceScreensTest, ARaceLeftInTheBackgroundWaitsUnderThePausePanel) {
  Open(2, false);
  engine::PressButton(rt(), kPlay);
  ASSERT_TRUE(rt().RunUntil([&] { return Shown(kCounter) && TextOf(kCounter) == "2"; }, 5 * 60));
  rt().application().SetPaused(true);
  rt().Frame();
  EXPECT_TRUE(Shown(kPauseDialogue));
  rt().RunRealSeconds(10);
  EXPECT_EQ(TextOf(kCounter), "2") << "the countdown ran on under the pause panel";
  EXPECT_FALSE(Race().GameStart);
  rt().application().SetPaused(false);
  rt().RunRealSeconds(1);
  EXPECT_TRUE(Shown(kPauseDialogue)) << "the race waits for the player's resume";
  Tap(kResume);
  rt().RunRealSeconds(1.1);
  EXPECT_EQ(TextOf(kCounter), "1");
  ASSERT_TRUE(RunToGo());

  ASSERT_TRUE(HoldUntil([&] { return Rider().distanceTravelled > 30; }, 20));
  rt().application().SetPaused(true);
  rt().Frame();
  const float at = Rider().distanceTravelled;
  rt().RunRealSeconds(60);
  EXPECT_TRUE(Shown(kPauseDialogue));
  EXPECT_FALSE(Race().GameEnded) << "the race went on in the background";
  EXPECT_NEAR(Rider().distanceTravelled, at, 0.5f);
  rt().application().SetPaused(false);
  Tap(kResume);
  EXPECT_DOUBLE_EQ(TimeScale(), 1.0);
  ASSERT_TRUE(HoldUntil([&] { return Rider().distanceTravelled > at + 5; }, 5));
}

// The HUD's place follows the riders along the track, and the finish order settles it; each
// rider's marker sits on the track bar at its share of the way to the finish line.
TEST_F(RaceScreensTest, ThePlaceAndTheTrackBarFollowTheRiders) {
  rt().random().Seed(4);
  Open(2, false);
  engine::PressButton(rt(), kPlay);
  ASSERT_TRUE(RunToGo());
  auto* hud = Find("Canvas/GamePlay/Hud")->GetComponent<GamePlay::RaceStandings>();
  ASSERT_NE(hud, nullptr);
  std::vector<PathFollower*> rivals;
  GameManager::Instance().LevelInst->GetComponentsInChildren(rivals);
  std::erase_if(rivals, [](PathFollower* r) { return !r->IsAI; });
  ASSERT_EQ(rivals.size(), 2u);
  auto anchor = [&](const std::string& marker) {
    return Find("Canvas/GamePlay/Hud/TrackProgress/" + marker)
        ->GetComponent<engine::RectTransform>()
        ->anchorMin.x;
  };
  std::vector<std::string> places;
  ASSERT_TRUE(autoplay->Step(
      [&] {
        const float mine = Rider().distanceTravelled;
        if (Rider().FinishedAs() == 0 && mine > 5) {
          int ahead = 0;
          for (auto* r : rivals) ahead += r->FinishedAs() > 0 || r->distanceTravelled > mine;
          const std::string expected = GamePlay::Ordinal(1 + ahead);
          if (TextOf(kPlace) != expected) {
            ADD_FAILURE() << "shows " << TextOf(kPlace) << " in place of " << expected;
            return true;
          }
          if (places.empty() || places.back() != expected) places.push_back(expected);
          EXPECT_GT(anchor("PlayerMarker"), 0.0f);
          EXPECT_LT(anchor("PlayerMarker"), 1.0f);
        }
        return Race().GameEnded;
      },
      200));
  EXPECT_GE(places.size(), 2u) << "the place never changed in a whole race";
  rt().RunFrames(2);
  EXPECT_EQ(TextOf(kPlace), GamePlay::Ordinal(Rider().FinishedAs()));
  EXPECT_FLOAT_EQ(anchor("PlayerMarker"), 1.0f);
}

// The coin counter shows what the finish paid, the amount on the dialogue says what it is, and
// the bonus button is offered only by a win that has a video behind it.
TEST_F(RaceScreensTest, TheFinishPaysIntoTheCounterAndOffersTheBonusOnlyWithAVideo) {
  Open(2, false);
  engine::PressButton(rt(), kPlay);
  const bool videos[] = {true, false};
  for (bool video : videos) {
    SCOPED_TRACE(video ? "a video to watch" : "no video");
    Sdk().SetRewardedVideoAvailable(video);
    ASSERT_TRUE(RunToGo());
    EXPECT_EQ(TextOf(kCoins), std::to_string(SaveData::Instance()->Coins));
    ASSERT_TRUE(autoplay->Step([&] { return Dialogue(); }, 200));
    ASSERT_TRUE(Shown(kWinDialogue)) << "the expert finger wins this race";
    rt().Frame();
    EXPECT_EQ(TextOf(kCoins), std::to_string(SaveData::Instance()->Coins));
    EXPECT_EQ(TextOf("Canvas/GamePlay/RewardPanel/RewardText"), "100");
    EXPECT_TRUE(Shown("Canvas/GamePlay/RewardPanel/RewardCaption"));
    EXPECT_EQ(Shown(kWatchVideo), video);
    rt().input().PushMenuAction(engine::MenuAction::Down);
    rt().Frame();
    const engine::FocusNavigator& focus = engine::UiWorld::Instance().Focus();
    ASSERT_TRUE(focus.Focus());
    EXPECT_EQ(focus.Focus()->gameObject().Path(), kNext) << "the keys start on the way on";
    Tap(kNext);
  }
}

TEST(RaceStandingsTest, ThePlaceCountsTheRidersAheadAndTheFinishOrderFirst) {
  using GamePlay::PlaceOf;
  using GamePlay::RiderStanding;
  struct Case {
    const char* name;
    RiderStanding rider;
    std::vector<RiderStanding> others;
    int place;
  };
  const Case cases[] = {
      {"alone", {10, 0}, {}, 1},
      {"ahead of both", {50, 0}, {{40, 0}, {20, 0}}, 1},
      {"between", {30, 0}, {{40, 0}, {20, 0}}, 2},
      {"level counts as ahead of no one", {40, 0}, {{40, 0}, {20, 0}}, 1},
      {"a finished rival is ahead whatever the distance", {90, 0}, {{60, 2}, {95, 0}}, 3},
      {"finished second", {100, 2}, {{110, 1}, {99, 0}}, 2},
      {"finished first", {100, 1}, {{120, 2}, {130, 3}}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceOf(c.rider, c.others), c.place) << c.name;
  const std::pair<int, const char*> ordinals[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},
                                                  {4, "4th"},   {11, "11th"}, {12, "12th"},
                                                  {13, "13th"}, {21, "21st"}, {102, "102nd"}};
  for (const auto& [place, text] : ordinals) EXPECT_EQ(GamePlay::Ordinal(place), text);
}

}  // namespace
