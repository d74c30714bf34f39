// Whole races on the packaged content, headless, through the autoplay driver.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/Files.h"
#include "game/GameTest.h"
#include "game/frontend/Varn_InterfaceController.h"
#include "game/gameplay/Autoplay.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"
#include "game/race/LevelAISpawner.h"

namespace {

using namespace TorvelInteractive::Varn;
using chainline_test::GameTest;
using GamePlay::Autoplay;
using GamePlay::AutoplayPolicy;
using GamePlay::RaceOutcome;

class WholeRaceTest : public GameTest {
 protected:
  void StartUp(AutoplayPolicy policy) {
    CompleteBoot();
    autoplay = std::make_unique<Autoplay>(rt(), policy);
    auto prepared = autoplay->Prepare();
    ASSERT_TRUE(prepared) << prepared.message();
  }
  RaceOutcome Race(int n) {
    auto outcome = autoplay->RunRace(n);
    EXPECT_TRUE(outcome) << (outcome ? "" : outcome.message());
    return outcome ? *outcome : RaceOutcome{};
  }
  engine::Json SavedFile() {
    return engine::Json::parse(*engine::files::ReadText(Generic::Varn_SaveSystem::GetSavePath()));
  }
  // The race controller's own progression events (the router's go through the wrapper).
  std::vector<engine::Json> AnalyticsLines() {
    std::vector<engine::Json> lines;
    std::istringstream in(*engine::files::ReadText(data() / "analytics.jsonl"));
    for (std::string line; std::getline(in, line);) {
      engine::Json event = engine::Json::parse(line);
      if (event.value("event", "") == "progression" && event["progression"][0] == "World_01")
        lines.push_back(std::move(event));
    }
    return lines;
  }
  const GamePlay::Varn_GamePlay& RaceScreen() {
    return *Generic::Varn_InterfaceController::Instance()
                ->GamePlay->GetComponent<GamePlay::Varn_GamePlay>();
  }
  std::unique_ptr<Autoplay> autoplay;
};

TEST_F(WholeRaceTest, TutorialRaceThenTheFirstLevel) {
  rt().random().Seed(3);
  StartUp(AutoplayPolicy::Hold);
  RaceOutcome tutorial = Race(1);
  ASSERT_TRUE(tutorial.win) << "the tutorial's riders are tuned for a held finger to win";
  engine::Json file = SavedFile();
  EXPECT_EQ(file["Coins"], tutorial.coins);
  EXPECT_EQ(file["Level"], tutorial.level);
  EXPECT_EQ(file["SubLevel"], tutorial.sublevel);
  EXPECT_EQ(tutorial.level, 1);  // the tutorial never advances the level
  EXPECT_EQ(file["PlayTutorial"], false);
  EXPECT_EQ(tutorial.coins, 50);  // base amount times level 1
  EXPECT_EQ(tutorial.position, 1);
  EXPECT_GT(tutorial.seconds, 30);
  // The result the race screen took is the finish's: a win, first, timed at the crossing.
  EXPECT_TRUE(RaceScreen().Result().Won());
  EXPECT_EQ(RaceScreen().Result().position, 1);
  EXPECT_NEAR(RaceScreen().Result().seconds, autoplay->Stats().finishSeconds, 2.0 / 60);

  auto lines = AnalyticsLines();
  ASSERT_EQ(lines.size(), 1u);  // no completion event for the tutorial
  EXPECT_EQ(lines[0]["status"], "Start");
  EXPECT_EQ(lines[0]["progression"][1], "Stage_Tutorial");

  RaceOutcome first = Race(2);
  EXPECT_EQ(SavedFile()["Coins"], first.coins);
  EXPECT_EQ(SavedFile()["SubLevel"], first.sublevel);
  EXPECT_EQ(first.coins, 50 + 50);  // level 1 pays 50 for a win and for a loss
  EXPECT_EQ(first.sublevel, first.win ? 1 : 0);
  EXPECT_EQ(RaceScreen().Result().Won(), first.win);
  lines = AnalyticsLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1]["status"], "Start");
  EXPECT_EQ(lines[1]["progression"][1], "Stage_Level_01");
  EXPECT_EQ(lines[2]["status"], first.win ? "Complete" : "Fail");
}

// Every level plays to a result in the tuned time on each policy.
TEST_F(WholeRaceTest, EveryLevelPlaysToAResult) {
  StartUp(AutoplayPolicy::Careful);
  auto& save = *Generic::SaveData::Instance();
  save.PlayTutorial = false;
  int levels = 0;
  if (auto loaded = rt().resources().LoadJson("Race/LevelAndAISpawner")) {
    for (const auto& c : (**loaded)["components"])
      if (c["type"] == "LevelSpawner") levels = static_cast<int>(c["GameLevels"].size());
  }
  ASSERT_GE(levels, 6);
  for (int level = 1; level <= levels; ++level) {
    SCOPED_TRACE(level);
    save.Level = level;
    save.SubLevel = 0;
    RaceOutcome outcome = Race(level);
    EXPECT_GE(outcome.position, 1);
    EXPECT_LE(outcome.position, 3);
    EXPECT_GT(outcome.seconds, 20);
    EXPECT_LT(outcome.seconds, 90);
  }
}

TEST_F(WholeRaceTest, SameSeedSameRaces) {
  std::vector<std::string> lines;
  for (int run = 0; run < 2; ++run) {
    std::filesystem::remove(Generic::Varn_SaveSystem::GetSavePath());
    MakeRuntime();
    rt().random().Seed(7);
    StartUp(AutoplayPolicy::Hold);
    std::string joined;
    for (int n = 1; n <= 2; ++n) joined += Autoplay::FormatLine(Race(n)) + "\n";
    lines.push_back(joined);
  }
  EXPECT_EQ(lines[0], lines[1]);
}

// A race whose result could not be saved gives no outcome, and the error names the file.
TEST_F(WholeRaceTest, AnUnsavedRaceIsNoOutcome) {
  rt().random().Seed(3);
  StartUp(AutoplayPolicy::Hold);
  Race(1);
  // The data folder becomes a plain file: every later write fails, whoever runs the test.
  std::filesystem::remove_all(data());
  ASSERT_TRUE(engine::files::WriteAtomically(data(), ""));
  auto outcome = autoplay->RunRace(2);
  ASSERT_FALSE(outcome);
  EXPECT_NE(outcome.message().find(Generic::Varn_SaveSystem::GetSavePath()), std::string::npos)
      << outcome.message();
  std::filesystem::remove(data());
}

}  // namespace
