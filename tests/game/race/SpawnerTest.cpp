// The level-and-AI spawner: which level and AI riders it builds for a save record, and how it
// hands the AI riders free AI paths.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/GameTest.h"
#include "game/core/GameManager.h"
#include "game/persistence/SaveData.h"
#include "game/race/LevelAISpawner.h"
#include "game/race/PathFollower.h"
#include "game/race/RiderComponents.h"
#include "game/race/TrackComponents.h"
#include "kits/spline/SplinePath.h"

namespace TorvelInteractive::Varn::GamePlay {
namespace {

using engine::GameObject;
using engine::Vec3;
using Generic::GameManager;
using Generic::SaveData;

// Save levels count from 1, so kLevels + 1 = 6 is the first one past the last template. The cases
// below use it to reach the random choice.
constexpr int kLevels = 5;
const Vec3 kSpawnerAt{10, 0, 5};

// Pastes together the JSON of one object tagged AIpath with a straight two-point spline.
// AIPath("PathB", 3) runs from (0, 0, 3) to (10, 0, 3), so a different z gives each path a first
// point of its own. The name goes in unescaped and must hold no quotes.
std::string AIPath(const std::string& name, float z, bool occupied = false) {
  return R"({"name": ")" + name + R"(", "tag": "AIpath", "components": [{"type": "SplinePath",
      "PathOccupied": )" +
         (occupied ? "true" : "false") + R"(, "ControlPoints": [[0, 0, )" + std::to_string(z) +
         R"(], [10, 0, )" + std::to_string(z) + R"(]]}]})";
}

// Joins the paths with commas; an empty list gives an empty children array, which is still valid
// JSON. The template's own position is deliberately unlike kSpawnerAt, so a level left where its
// template puts it fails the position check.
std::string Level(const std::string& name, const std::vector<std::string>& paths) {
  std::string children;
  for (const auto& p : paths) children += (children.empty() ? "" : ",") + p;
  return R"({"name": ")" + name + R"(", "position": [-3, 7, 1], "children": [)" + children + "]}";
}

class SpawnerTest : public chainline_test::GameTest {
 protected:
  // Writes the templates first, then makes a runtime that reads its assets from that scratch
  // folder. The component types are registered last because they go into the registry of the
  // runtime in use, and the JSON names them by type.
  void SetUp() override {
    GameTest::SetUp();
    for (int i = 1; i <= kLevels; ++i)
      WriteAsset("Resources/Race/Test/Level" + std::to_string(i) + ".json",
                 Level("Level" + std::to_string(i), {AIPath("PathA", 1), AIPath("PathB", 3)}));
    WriteAsset("Resources/Race/Test/Tutorial.json",
               Level("Tutorial", {AIPath("PathA", 1), AIPath("PathB", 3)}));
    WriteAsset(
        "Resources/Race/Test/ThreePaths.json",
        Level("ThreePaths", {AIPath("PathA", 1), AIPath("Taken", 2, true), AIPath("PathC", 3)}));
    WriteAsset("Resources/Race/Test/OnePath.json", Level("OnePath", {AIPath("PathA", 1)}));
    // A valid level without any path, unlike the template named "Missing" further down, for which
    // no file is written.
    WriteAsset("Resources/Race/Test/NoPath.json", Level("NoPath", {}));
    for (int i = 0; i < 5; ++i)
      WriteAsset("Resources/Race/Test/AI" + std::to_string(i) + ".json",
                 R"({"name": "AI)" + std::to_string(i) +
                     R"(", "components": [{"type": "PathFollower", "IsAI": true}]})");
    MakeRuntime(ScratchAssets());
    RegisterRiderComponents(rt().registry());
    RegisterTrackComponents(rt().registry());
    GameManager::Instance();  // its services complain about the scratch assets once, here
  }

  // A spawner for save level `level`; it builds in the next frame.
  LevelSpawner& Spawner(int level, bool tutorial, std::vector<std::string> levels = {}) {
    SaveData& save = SaveData::CreateInstance();
    save.Level = level;
    save.PlayTutorial = tutorial;
    // An empty list stands for the full set. Level1 lands at index 0, so save level L belongs to
    // entry L - 1.
    if (levels.empty())
      for (int i = 1; i <= kLevels; ++i) levels.push_back("Level" + std::to_string(i));
    GameObject& object = rt().objects().CreateObject("Spawner");
    object.transform().SetPosition(kSpawnerAt);
    object.transform().SetEulerAngles({0, 90, 0});
    // The component's lists are filled after it is added. That is early enough because the
    // building waits for the next frame, which also lets a test set the override or drop the save
    // record in between.
    auto& spawner = object.AddComponent<LevelSpawner>();
    for (const auto& name : levels) spawner.GameLevels.push_back({"Race/Test/" + name});
    for (int i = 0; i < 5; ++i) spawner.AIPrefabs.push_back({"Race/Test/AI" + std::to_string(i)});
    spawner.TutorialLevel = {"Race/Test/Tutorial"};
    return spawner;
  }

  // Looks at direct children and keeps those with a PathFollower on the child itself. The level is
  // a child of the spawner too, but its template root has no such component, so it is left out.
  static std::vector<PathFollower*> Riders(const LevelSpawner& spawner) {
    std::vector<PathFollower*> riders;
    for (const auto& child : spawner.gameObject().Children())
      if (auto* rider = child->GetComponent<PathFollower>()) riders.push_back(rider);
    return riders;
  }

  // Takes the level and riders away with the spawner, their parent, and runs a frame so that the
  // next seed starts without them. The spawner reference and any rider pointers must not be used
  // afterwards.
  void Remove(LevelSpawner& spawner) {
    rt().objects().Destroy(&spawner.gameObject());
    rt().Frame();
  }
};

::testing::AssertionResult Near(const Vec3& a, const Vec3& b) {
  // Positions pass through float transforms, so they are compared by distance with a small
  // tolerance, not for equality.
  if (engine::Distance(a, b) < 1e-4f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") != ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

// Runs each case over fixed seeds and collects the names that turn up. Comparing whole sets at the
// end checks both directions: nothing outside the allowed choice was built, and each allowed
// choice was reached at least once.
TEST_F(SpawnerTest, ChoosesLevelAndAIRidersFromTheSaveRecord) {
  struct Case {
    const char* name;
    int level;
    bool tutorial;
    // Goes into GameManager_Instance_Level; 0 means no override.
    int override;
    std::set<std::string> levels;  // the ones allowed; all of them must turn up over the seeds
    int savedLevelAfter;
    std::set<std::string> riders;  // empty: no AI rider; else all must turn up
  };
  // Instances carry the template's name with "(Clone)" appended, so the sets hold that form.
  const std::set<std::string> all{"Level1(Clone)", "Level2(Clone)", "Level3(Clone)",
                                  "Level4(Clone)", "Level5(Clone)"};
  const std::set<std::string> firstThree{"AI0(Clone)", "AI1(Clone)", "AI2(Clone)"};
  const std::set<std::string> anyRider{"AI0(Clone)", "AI1(Clone)", "AI2(Clone)", "AI3(Clone)",
                                       "AI4(Clone)"};
  // With save level 1 and override 3, Level3 is built and the record then says 3. With save level
  // 7 the override 2 is ignored: the level is random and the record still says 7.
  const Case cases[] = {
      {"fresh save: tutorial only", 1, true, 0, {"Tutorial(Clone)"}, 1, {}},
      {"level 1 after the tutorial", 1, false, 0, {"Level1(Clone)"}, 1, firstThree},
      {"L = 4: first three riders", 4, false, 0, {"Level4(Clone)"}, 4, firstThree},
      {"L = 5: any rider", 5, false, 0, {"Level5(Clone)"}, 5, anyRider},
      {"L = N + 1: random level", kLevels + 1, false, 0, all, kLevels + 1, anyRider},
      {"designer override", 1, false, 3, {"Level3(Clone)"}, 3, firstThree},
      {"override ignored past the last level", kLevels + 2, false, 2, all, kLevels + 2, anyRider},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<std::string> levelsSeen, ridersSeen;
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
      // Seeded before the frame in which the spawner draws, so a failing seed gives the same level
      // and riders again.
      rt().random().Seed(seed);
      LevelSpawner& spawner = Spawner(c.level, c.tutorial);
      spawner.GameManager_Instance_Level = c.override;
      rt().Frame();

      GameObject* level = GameManager::Instance().LevelPrefabRef.Get();
      ASSERT_NE(level, nullptr);
      EXPECT_EQ(level->Parent(), &spawner.gameObject());
      EXPECT_TRUE(Near(level->transform().Position(), kSpawnerAt));
      levelsSeen.insert(level->Name());
      EXPECT_EQ(SaveData::Instance()->Level, c.savedLevelAfter);
      EXPECT_EQ(spawner.Tutoriallevelcheck, c.tutorial);
      auto riders = Riders(spawner);
      // Riders come in pairs, or not at all when the tutorial is built.
      EXPECT_EQ(riders.size(), c.riders.empty() ? 0u : 2u);
      for (auto* rider : riders) ridersSeen.insert(rider->gameObject().Name());
      Remove(spawner);
    }
    EXPECT_EQ(levelsSeen, c.levels);
    EXPECT_EQ(ridersSeen, c.riders);
  }
}

// Paths are gathered in a set, so two riders given the same path count once and fall short of the
// expected two. The warning is expected exactly where there are fewer free paths than riders.
TEST_F(SpawnerTest, GivesEachAIRiderAFreePathOfItsOwn) {
  struct Case {
    const char* name;
    const char* level;
    int ridersWithPath;
    bool warns;
  };
  const Case cases[] = {
      {"two free paths", "Level1", 2, false},
      {"three paths, one already taken", "ThreePaths", 2, false},
      {"one free path for two riders", "OnePath", 1, true},
      {"no AI path", "NoPath", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
      rt().random().Seed(seed);
      // A new capture for each seed, opened before the spawner exists, so a warning from an
      // earlier build cannot satisfy this one.
      engine::LogCapture log;
      LevelSpawner& spawner = Spawner(1, false, {c.level});
      rt().Frame();
      auto riders = Riders(spawner);
      ASSERT_EQ(riders.size(), 2u);
      std::set<kits::spline::SplinePath*> taken;
      for (auto* rider : riders) {
        auto* path = rider->followedPath.Get();
        if (!path) continue;
        EXPECT_EQ(path->gameObject().Tag(), "AIpath");
        EXPECT_NE(path->gameObject().Name(), "Taken");
        // Handing out a path also marks it occupied, which is what keeps the second rider off it.
        EXPECT_TRUE(path->PathOccupied);
        taken.insert(path);
      }
      EXPECT_EQ(static_cast<int>(taken.size()), c.ridersWithPath);
      EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "LevelSpawner"), c.warns);

      // Next frame each rider takes its path, or stays where the spawner made it.
      rt().Frame();
      for (auto* rider : riders) {
        const Vec3 at = rider->gameObject().transform().Position();
        if (auto* path = rider->followedPath.Get())
          EXPECT_TRUE(Near(at, path->FirstPoint()));
        else
          EXPECT_TRUE(Near(at, kSpawnerAt));
      }
      Remove(spawner);
    }
  }
}

TEST_F(SpawnerTest, BuildsNothingWhenTheLevelCannotBeChosen) {
  struct Case {
    const char* name;
    int override;
    std::vector<std::string> levels;
    bool record;
    const char* error;
  };
  const Case cases[] = {
      {"override above the last level", kLevels + 1, {}, true, "no level template for level 6"},
      {"missing level template", 0, {"Missing"}, true, "Cannot instantiate \"Race/Test/Missing\""},
      {"no save record", 0, {}, false, "no save record"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reference lives in the GameManager and outlasts a spawner, so it is emptied to make the
    // check below speak for this case alone.
    GameManager::Instance().LevelPrefabRef.Reset();
    engine::LogCapture log;
    LevelSpawner& spawner = Spawner(1, false, c.levels);
    spawner.GameManager_Instance_Level = c.override;
    // Spawner() has just created the record, so it has to be destroyed after that call and before
    // the frame that builds.
    if (!c.record) SaveData::DestroyInstance();
    rt().Frame();
    EXPECT_FALSE(GameManager::Instance().LevelPrefabRef);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
    EXPECT_TRUE(Riders(spawner).empty());
    Remove(spawner);
  }
}

}  // namespace
}  // namespace TorvelInteractive::Varn::GamePlay
