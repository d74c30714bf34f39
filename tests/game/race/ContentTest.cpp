// The packaged race content on the real assets: the "GamePlay" scene, the spawner, the levels and
// the rider templates load without errors, carry what the race code looks for, and ride as tuned.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../GameTest.h"
#include "engine/Log.h"
#include "engine/animation/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/frontend/Varn_InterfaceController.h"
#include "game/gameplay/ExpertPolicy.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/persistence/SaveData.h"
#include "game/race/FinishLine.h"
#include "game/race/LevelAISpawner.h"
#include "game/race/ObstacleMotionController.h"
#include "game/race/PathFollower.h"
#include "game/race/PlayerEntExtObstacle.h"
#include "game/race/RiderComponents.h"
#include "game/race/TrackComponents.h"
#include "kits/spline/SplineComponents.h"
#include "kits/spline/SplinePath.h"

namespace TorvelInteractive::Varn::GamePlay {
namespace {

using engine::GameObject;
using engine::Json;
using engine::LogLevel;
using Generic::GameManager;
using Generic::SaveData;
using Generic::Varn_InterfaceController;

// This and the ragdoll path name templates for Instantiate, while the hint button below is a path
// through the scene's object tree for Find and PressButton. Renaming any object along that last
// path leaves the tutorial hint unanswered in RideHeld.
constexpr const char* kSpawner = "Race/LevelAndAISpawner";
constexpr const char* kRagdoll = "Race/Riders/Ragdoll";
constexpr const char* kHintButton = "Canvas/GamePlay/TutorialInstruction/BrakeHint/ContinueButton";

// Visits the object itself first, then its children depth first, so a parent is seen before
// anything below it. The callback must not add or remove children, because the loop is still
// iterating over that list.
void Walk(GameObject& object, const std::function<void(GameObject&)>& fn) {
  fn(object);
  for (const auto& child : object.Children()) Walk(*child, fn);
}

// Collects plain pointers that own nothing, so the result is of use only until the tree below the
// root is destroyed.
template <class T>
std::vector<T*> AllBelow(GameObject& root) {
  std::vector<T*> found;
  root.GetComponentsInChildren(found, true);
  return found;
}

// Returns the messages instead of a count, so that comparing with an empty vector prints the
// actual errors when a test fails. Warnings are left out.
std::vector<std::string> ErrorLines(const engine::LogCapture& log) {
  std::vector<std::string> errors;
  for (const auto& [level, line] : log.Lines())
    if (level == LogLevel::Error) errors.push_back(line);
  return errors;
}

// Runs the component's own VisitFields with a JSON writer, so the keys of the result are the field
// names it declares. UnknownKeys compares data against them, and the scene test looks through them
// for unset references.
Json Dump(engine::Component& component) {
  Json out = Json::object();
  auto writer = engine::FieldVisitor::Writer(out);
  component.VisitFields(writer);
  return out;
}

// Keys of `data` that the loaded value does not declare: data files ignore unknown keys, so a
// misspelt designer field would otherwise go unnoticed.
void UnknownKeys(const Json& data, const Json& declared, const std::string& where,
                 std::vector<std::string>& out) {
  // Descends only where both sides are objects. A key missing on the declared side is reported
  // once with its dotted path and not entered: data {"a": {"b": 1}} against declared {"a": {}}
  // under "Bike:X" yields "Bike:X.a.b".
  if (data.is_object() && declared.is_object()) {
    for (const auto& [key, value] : data.items()) {
      auto match = declared.find(key);
      if (match == declared.end())
        out.push_back(where + "." + key);
      else
        UnknownKeys(value, *match, where + "." + key, out);
    }
  } else if (data.is_array() && declared.is_array() && data.size() == declared.size()) {
    // Elements are paired by index, which needs equal sizes. Arrays of different length, and
    // values whose kinds differ, are passed over without a report, since only names are compared
    // here.
    for (std::size_t i = 0; i < data.size(); ++i)
      UnknownKeys(data[i], declared[i], where + "[" + std::to_string(i) + "]", out);
  }
}

// Walks an object description of a file next to the object built from it.
void UnknownFields(const Json& description, GameObject& object, std::vector<std::string>& out) {
  const std::string where = object.Path();
  // The i-th described component is taken to be the i-th component of the object, so the
  // comparison depends on the loader keeping the file's order. The loop stops at the shorter of
  // the two lists.
  if (auto list = description.find("components"); list != description.end()) {
    const auto& components = object.Components();
    for (std::size_t i = 0; i < list->size() && i < components.size(); ++i) {
      // Works on a copy because two keys are erased. "type" and "enabled" belong to the
      // description around the fields, and would be reported as unknown for a component that does
      // not declare them.
      Json data = (*list)[i];
      data.erase("type");
      data.erase("enabled");
      UnknownKeys(data, Dump(*components[i]), where + ":" + (*list)[i].value("type", ""), out);
    }
  }
  // Children are paired by index just like components, and the recursion carries the same output
  // list down, so one call gathers the findings of a whole tree.
  if (auto list = description.find("children"); list != description.end())
    for (std::size_t i = 0; i < list->size() && i < object.Children().size(); ++i)
      UnknownFields((*list)[i], *object.Children()[i], out);
}

// A multiset keeps duplicates, so count() tells how many objects carry a tag: two objects tagged
// "AIpath" give 2. The root's own tag is included.
std::multiset<std::string> TagsBelow(GameObject& root) {
  std::multiset<std::string> tags;
  Walk(root, [&](GameObject& o) { tags.insert(o.Tag()); });
  return tags;
}

// Shared steps for the content tests. LoadRaceScene must have succeeded before Controller or
// RideHeld is used, since both reach the race panel through the interface controller. Spawner and
// Save work without that scene.
class RaceContentTest : public chainline_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    rt().prefs().SetInt("ConsentGiven", 1);  // answered earlier: no dialogue slows the races
    // Each group of components is recognised by one of its types, and registered only if that type
    // is absent, so a group already present is not registered a second time.
    auto& registry = rt().registry();
    if (!registry.Has("Rigidbody")) engine::RegisterPhysicsComponents(registry);
    if (!registry.Has("SplinePath")) kits::spline::RegisterSplineComponents(registry);
    if (!registry.Has("PathFollower")) RegisterRiderComponents(registry);
    if (!registry.Has("LevelSpawner")) RegisterTrackComponents(registry);
  }

  // The main menu builds its track behind itself; these tests lay their own, so it goes.
  void LoadRaceScene() {
    // A frame runs between the load request and the checks on the active scene. The track the menu
    // built must exist before it is removed: the assertion on LevelInst guards the Destroy call
    // below it.
    rt().scenes().LoadScene("GamePlay");
    rt().Frame();
    ASSERT_EQ(rt().scenes().ActiveSceneName(), "GamePlay");
    ASSERT_NE(Varn_InterfaceController::Instance(), nullptr);
    GameManager& game = GameManager::Instance();
    ASSERT_TRUE(game.LevelInst) << "the main menu built no track";
    rt().objects().Destroy(game.LevelInst.Get());
    game.LevelInst.Reset();
    rt().Frame();
  }

  // Looks the component up on each call and checks nothing on the way, so the panel must be wired.
  // The panel may be inactive: the scene test reads it while the main menu is showing.
  Varn_GamePlay& Controller() {
    auto* panel = Varn_InterfaceController::Instance()->GamePlay.Get();
    return *panel->GetComponent<Varn_GamePlay>();
  }

  struct SpawnerLists {
    std::vector<std::string> levels, riders;
    std::string tutorial;
    // Starts at -1 so that a spawner that could not be built fails the test expecting 0, instead
    // of passing with a default.
    int levelOverride = -1;
    // Lists the spawner, the ragdoll, the tutorial, then levels and riders. With 6 levels and 4
    // riders that makes 13 paths.
    std::vector<std::string> All() const {
      std::vector<std::string> all{kSpawner, kRagdoll, tutorial};
      all.insert(all.end(), levels.begin(), levels.end());
      all.insert(all.end(), riders.begin(), riders.end());
      return all;
    }
  };

  // The spawner's lists, read from a copy that is removed before it can build anything.
  SpawnerLists Spawner() {
    // GoogleTest's fatal assertions need a void function, so this one uses EXPECT_NE with an early
    // return, which hands back empty lists on failure.
    SpawnerLists lists;
    GameObject* object = rt().objects().Instantiate(kSpawner);
    EXPECT_NE(object, nullptr);
    if (!object) return lists;
    const auto& spawner = *object->GetComponent<LevelSpawner>();
    for (const auto& t : spawner.GameLevels) lists.levels.push_back(t.path);
    for (const auto& t : spawner.AIPrefabs) lists.riders.push_back(t.path);
    lists.tutorial = spawner.TutorialLevel.path;
    lists.levelOverride = spawner.GameManager_Instance_Level;
    // Switched off and destroyed ahead of the next frame, because running frames is what makes a
    // spawner build its level. The paths have been copied into the lists by then, so they outlive
    // the object.
    object->SetActive(false);
    rt().objects().Destroy(object);
    rt().Frame();
    return lists;
  }

  // Builds and removes a spawner on every call, so the tests keep the result instead of calling
  // this inside their loops.
  std::vector<std::string> Levels() { return Spawner().levels; }

  // Initializes the game before touching the save data. Tests call this twice in a row to set two
  // fields, so they depend on a repeated InitializeGame leaving the values already set alone.
  SaveData& Save() {
    GameManager::Instance().InitializeGame();
    return *SaveData::Instance();
  }

  struct HeldRide {
    double seconds = 0;
    int hints = 0;  // times the tutorial hint stopped the game and was answered
  };

  // Plays the race panel with the finger held from the start, or lifted by the expert; the
  // tutorial hint is answered as soon as it slows the game. Game seconds from "GO" until the
  // player's rider crosses the line.
  HeldRide RideHeld(PathFollower& rider, ExpertPolicy* expert = nullptr) {
    // The caller must set CurrentPlayer to the index of the rider passed in, or the ride waits on
    // a rider that is not racing. The pointer is still held or lifted as last decided on return;
    // the caller releases it.
    HeldRide ride;
    rt().input().SetPointerHeld(true);
    Varn_InterfaceController::Instance()->StartGamePlay();
    Varn_GamePlay& gc = Controller();
    // Allows 600 frames, 10 s at 60 frames a second, for the start counter. The clock is read only
    // afterwards, so the countdown does not count towards the ride.
    const bool started = rt().RunUntil([&] { return gc.GameStart; }, 60 * 10);
    EXPECT_TRUE(started);
    const double go = rt().time().GameTime();
    rt().RunUntil(
        [&] {
          // A time scale below 1 is the sign that the hint is showing. The button is tried only
          // then, and a hint counts only if the press succeeded.
          if (rt().time().TimeScale() < 1 && engine::PressButton(rt(), kHintButton)) ++ride.hints;
          if (expert) rt().input().SetPointerHeld(expert->Decide(rider, rt()));
          // Two limits are needed: 120 s of game time ends a ride that never finishes, and the
          // frame limit of 24000 ends one whose game time is slowed so far that it hardly
          // advances.
          return rider.FinishLineCheck || rt().time().GameTime() - go > 120;
        },
        60 * 400);
    // A ride cut off by the game time limit comes back as more than 120, which fails the caller's
    // upper bound of 60.
    ride.seconds = rt().time().GameTime() - go;
    return ride;
  }
};

// Crash and ramp messages of whole races stay out of the test output.
struct QuietLog {
  // Echo is off for as long as the object lives, and the destructor turns it on again even when a
  // failed assertion leaves the test early. It sets echo on rather than restoring an earlier
  // state, so a nested instance would end the quiet too soon.
  QuietLog() { engine::Log::SetEcho(false); }
  ~QuietLog() { engine::Log::SetEcho(true); }
  // Copying is forbidden because the copy's destructor would switch the echo on while the original
  // is still in scope.
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;
};

TEST_F(RaceContentTest, SceneLoadsWithTheRaceWired) {
  // Opened before the scene loads, so that messages logged during loading are captured.
  engine::LogCapture log;
  LoadRaceScene();
  EXPECT_EQ(ErrorLines(log), std::vector<std::string>{});

  auto& ui = *Varn_InterfaceController::Instance();
  ASSERT_TRUE(ui.MainMenu && ui.PlayerSelection && ui.GamePlay);
  EXPECT_TRUE(ui.MainMenu->ActiveSelf());
  EXPECT_FALSE(ui.GamePlay->ActiveSelf());

  Varn_GamePlay& gc = Controller();
  EXPECT_TRUE(gc.EnableRewardSystem);
  EXPECT_EQ(gc.GameReward.BaseAmount, 50);
  EXPECT_EQ(gc.GameReward.MultiplierCondition, Shared::RewardMultipliers::Level);
  EXPECT_EQ(gc.TotalSubLevels, 3);
  EXPECT_TRUE(gc.EnableReviveSystem);
  EXPECT_GT(gc.ReviveCountdown, 0);
  EXPECT_TRUE(gc.EnableStartCounter);
  EXPECT_NEAR(gc.GameWinDelay, 2, 0.5);
  EXPECT_NEAR(gc.GameLooseDelay, 2, 0.5);
  // Every interface reference the controller declares is wired to an object.
  const Json declared = Dump(gc);
  // Goes through whatever fields the controller declares, so a reference added later is checked
  // without touching this test. A null value stands for a reference that was left unset.
  for (const auto& [field, value] : declared.items())
    EXPECT_FALSE(value.is_null()) << "Varn_GamePlay." << field << " is not set";
  auto* hint = gc.TutorialInstruction.Get();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->CompareTag("TutorialObj"));
  EXPECT_GE(hint->Children().size(), 2u);
  EXPECT_NE(rt().objects().Find(kHintButton), nullptr);

  // Fatal, because the code further down indexes the first entry.
  ASSERT_GE(gc.Players.size(), 3u);
  for (const auto& entry : gc.Players) {
    GameObject* object = entry.PlayerObject.Get();
    ASSERT_NE(object, nullptr);
    SCOPED_TRACE(object->Name());
    EXPECT_TRUE(object->CompareTag("Player"));
    auto* rider = object->GetComponent<PathFollower>();
    ASSERT_NE(rider, nullptr);
    EXPECT_FALSE(rider->IsAI);
    EXPECT_GE(rider->MaxBikeSpeed, 10);
    EXPECT_LE(rider->MaxBikeSpeed, 16);
    auto* body = object->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_NE(object->GetComponentInChildren<engine::CapsuleCollider>(true), nullptr);
    EXPECT_NE(object->GetComponent<engine::AudioSource>(), nullptr);
    ASSERT_TRUE(rider->PlayerAnimator);
    EXPECT_TRUE(rider->PlayerAnimator->HasParameter("ride"));
    EXPECT_TRUE(rider->FrontTyre && rider->BackTyre && rider->SkidMark && rider->NosParticles);
    EXPECT_TRUE(rider->PlayerCharacter && rider->CameraHandle && rider->CameraSpeedlines);
    ASSERT_TRUE(rider->PositionText);
    EXPECT_NE(rider->PositionText->GetComponentInChildren<engine::Text>(true), nullptr);
    EXPECT_EQ(rider->PlayerRagdoll.path, kRagdoll);
  }
  ASSERT_TRUE(gc.Players[0].PlayerObject->GetComponent<PathFollower>()->CameraHandle);
  EXPECT_TRUE(
      gc.Players[0].PlayerObject->GetComponent<PathFollower>()->CameraHandle->WinningParticles);

  // Every button does something.
  for (auto* button : rt().objects().FindObjectsOfType<engine::Button>(true))
    EXPECT_FALSE(button->onClick.PersistentCalls().empty()) << button->gameObject().Path();
}

TEST_F(RaceContentTest, EveryTemplateBuildsCleanly) {
  GameManager::Instance().InitializeGame();
  const SpawnerLists spawner = Spawner();
  EXPECT_GE(spawner.levels.size(), 6u);
  EXPECT_GE(spawner.riders.size(), 4u);
  EXPECT_EQ(spawner.levelOverride, 0);
  for (const auto& path : spawner.All()) {
    SCOPED_TRACE(path);
    // A new capture for each path, so an error is reported under the template that caused it.
    engine::LogCapture log;
    GameObject* built = rt().objects().Instantiate(path);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(ErrorLines(log), std::vector<std::string>{});
    rt().objects().Destroy(built);
    rt().Frame();
  }
}

TEST_F(RaceContentTest, AIRidersDifferAndTheRagdollClearsItself) {
  std::set<float> speeds, accelerations;
  std::set<bool> careless;
  for (const auto& path : Spawner().riders) {
    SCOPED_TRACE(path);
    GameObject* built = rt().objects().Instantiate(path);
    ASSERT_NE(built, nullptr);
    auto* rider = built->GetComponent<PathFollower>();
    ASSERT_NE(rider, nullptr);
    EXPECT_TRUE(rider->IsAI);
    EXPECT_FALSE(built->CompareTag("Player"));
    // Faster than the selectable riders: their random stops cost them a third of their time.
    EXPECT_GE(rider->MaxBikeSpeed, 10);
    EXPECT_LE(rider->MaxBikeSpeed, 20);
    EXPECT_EQ(rider->PlayerRagdoll.path, kRagdoll);
    EXPECT_TRUE(rider->PlayerAnimator && rider->PlayerAnimator->HasParameter("ride"));
    EXPECT_NE(built->GetComponentInChildren<engine::CapsuleCollider>(true), nullptr);
    speeds.insert(rider->MaxBikeSpeed);
    accelerations.insert(rider->SpeedMult);
    careless.insert(rider->DumbAI);
    rt().objects().Destroy(built);
  }
  // Sets drop duplicates, so these count distinct values: speeds of 12, 12, 13, 14 and 15 give 4.
  EXPECT_GE(speeds.size(), 4u);
  EXPECT_GE(accelerations.size(), 4u);
  // A set of bool holds two values at most, so 2 means that at least one rider has DumbAI set and
  // at least one has not.
  EXPECT_EQ(careless.size(), 2u);

  GameObject* ragdoll = rt().objects().Instantiate(kRagdoll);
  ASSERT_NE(ragdoll, nullptr);
  int limbs = 0;
  // Counts only bodies that physics can move and that have a collider on the same object.
  for (auto* body : AllBelow<engine::Rigidbody>(*ragdoll))
    if (!body->IsKinematic() && body->gameObject().GetComponent<engine::Collider>()) ++limbs;
  EXPECT_GE(limbs, 4);
  // The reference turns false once its object is destroyed, where the raw pointer would dangle.
  // Nothing in this test destroys the ragdoll, so it has to remove itself within the 180 frames,
  // or 3 s, that follow.
  engine::Ref<GameObject> alive(ragdoll);
  rt().RunFrames(60 * 3);
  EXPECT_FALSE(alive);
}

TEST_F(RaceContentTest, DataNamesOnlyDeclaredFields) {
  LoadRaceScene();
  std::vector<std::string> unknown;
  for (const auto& path : Spawner().All()) {
    auto description = rt().resources().LoadJson(path);
    ASSERT_TRUE(description) << path;
    GameObject* built = rt().objects().Instantiate(path);
    ASSERT_NE(built, nullptr) << path;
    UnknownFields(**description, *built, unknown);
    rt().objects().Destroy(built);
  }
  auto scene = rt().resources().LoadSceneJson("GamePlay");
  ASSERT_TRUE(scene);
  for (const auto& root : (*scene)->at("objects")) {
    // Root objects are matched by name, whereas everything below them is matched by index in
    // UnknownFields.
    GameObject* object = rt().objects().Find(root.value("name", ""));
    ASSERT_NE(object, nullptr) << root.value("name", "");
    UnknownFields(root, *object, unknown);
  }
  // Findings from all templates and the scene are collected first, so a single failure lists every
  // one.
  EXPECT_EQ(unknown, std::vector<std::string>{});
}

TEST_F(RaceContentTest, EveryLevelCarriesTheTrackContract) {
  const SpawnerLists spawner = Spawner();
  std::vector<std::string> levels = spawner.levels;
  levels.push_back(spawner.tutorial);
  for (const auto& path : levels) {
    SCOPED_TRACE(path);
    const bool tutorial = path == spawner.tutorial;
    GameObject* level = rt().objects().Instantiate(path);
    ASSERT_NE(level, nullptr);
    auto tags = TagsBelow(*level);
    // One path for the player and at least two for AI riders, because the spawner test expects its
    // two riders on two different "AIpath" splines.
    EXPECT_EQ(tags.count("path"), 1u);
    EXPECT_GE(tags.count("AIpath"), 2u);
    EXPECT_EQ(tags.count("Finish"), 1u);
    std::vector<std::string> required{"boost",       "obstacle",      "RampJumpStart",
                                      "RampJumpEnd", "CameraTrigger", "LoopStart"};
    for (const auto& tag : required) EXPECT_GT(tags.count(tag), 0u) << tag;
    EXPECT_EQ(tags.count("TutorialObj"), 0u);  // the hint lives in the race panel

    std::set<ObstacleMotionController::MotionType> patterns;
    for (auto* m : AllBelow<ObstacleMotionController>(*level)) patterns.insert(m->_motionType);
    if (!tutorial) {
      // Distinct patterns, not obstacles: ten hurdles that all use MovementTwoWay would count as
      // 1. The tutorial is exempt from this variety.
      EXPECT_EQ(patterns.size(), 5u);
    }
    std::set<ObstacleType> zones;
    for (auto* z : AllBelow<PlayerEntExtObstacle>(*level)) zones.insert(z->obstType);
    EXPECT_EQ(zones.size(), 2u);

    // A fatal assertion inside the callback leaves only that call, so the walk goes on to the
    // remaining objects.
    Walk(*level, [&](GameObject& o) {
      auto* collider = o.GetComponent<engine::Collider>();
      const std::string& tag = o.Tag();
      if (tag == "path" || tag == "AIpath") {
        auto* spline = o.GetComponent<kits::spline::SplinePath>();
        ASSERT_NE(spline, nullptr) << o.Path();
        EXPECT_GT(spline->Length(), 300) << o.Path();
        return;
      }
      // An object is a volume by its tag or by carrying a PlayerEntExtObstacle. The "obstacle" tag
      // is absent on purpose of this list: such objects need a collider, but it may be solid or a
      // trigger.
      const bool volume = tag == "Finish" || tag == "boost" || tag == "RampJumpStart" ||
                          tag == "RampJumpEnd" || tag == "CameraTrigger" || tag == "LoopStart" ||
                          o.GetComponent<PlayerEntExtObstacle>();
      if (volume) {
        ASSERT_NE(collider, nullptr) << o.Path();
        EXPECT_TRUE(collider->IsTrigger()) << o.Path();
      }
      if (tag == "obstacle") {
        EXPECT_NE(collider, nullptr) << o.Path();
      }
      if (tag == "boost") {
        EXPECT_GE(o.Children().size(), 2u) << o.Path();
      }
      if (tag == "Finish") {
        EXPECT_NE(o.GetComponent<PositionCalculate>(), nullptr);
      }
    });
    // Since single obstacles may be triggers, this makes sure that the level has at least one that
    // is solid.
    int solids = 0;
    for (auto* c : AllBelow<engine::Collider>(*level))
      if (c->gameObject().CompareTag("obstacle") && !c->IsTrigger()) ++solids;
    EXPECT_GT(solids, 0);
    rt().objects().Destroy(level);
    rt().Frame();
  }
}

TEST_F(RaceContentTest, SpawnerBuildsEachLevelWithTwoAIRiders) {
  const auto levels = Levels();
  // Saved level numbers start at 1 while the list starts at 0, hence the number - 1 below.
  for (int number = 1; number <= static_cast<int>(levels.size()); ++number) {
    SCOPED_TRACE(number);
    engine::LogCapture log;
    // The save must be set before the spawner is created, because it picks the level from it while
    // the following frames run.
    Save().Level = number;
    Save().PlayTutorial = false;
    GameObject* spawner = rt().objects().Instantiate(kSpawner);
    ASSERT_NE(spawner, nullptr);
    rt().RunFrames(2);
    GameObject* level = GameManager::Instance().LevelPrefabRef.Get();
    ASSERT_NE(level, nullptr);
    // Takes the part after the last slash: "Race/Levels/Hill" becomes "Hill(Clone)". For a path
    // without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole path is kept.
    EXPECT_EQ(level->Name(),
              levels[number - 1].substr(levels[number - 1].rfind('/') + 1) + "(Clone)");
    std::set<kits::spline::SplinePath*> paths;
    int riders = 0;
    // Searches below the spawner, so the AI riders have to be placed somewhere under it.
    for (auto* rider : AllBelow<PathFollower>(*spawner)) {
      ++riders;
      EXPECT_TRUE(rider->IsAI);
      ASSERT_TRUE(rider->followedPath);
      EXPECT_TRUE(rider->followedPath->gameObject().CompareTag("AIpath"));
      paths.insert(rider->followedPath.Get());
      EXPECT_LT(engine::Distance(rider->gameObject().transform().Position(),
                                 rider->followedPath->FirstPoint()),
                0.01f);
    }
    EXPECT_EQ(riders, 2);
    // Two riders sharing a spline would leave one entry in the set.
    EXPECT_EQ(paths.size(), 2u);
    EXPECT_EQ(ErrorLines(log), std::vector<std::string>{});
    rt().objects().Destroy(spawner);
    rt().Frame();
  }
}

// Every track takes 30 to 60 s of game time: the tutorial with the finger never lifted, crashes
// included, the levels as the expert rides them (a rider that never brakes is meant to get stuck
// at the hurdles that keep time with its crashes).
TEST_F(RaceContentTest, EveryTrackTakesHalfAMinuteToAMinute) {
  QuietLog quiet;
  LoadRaceScene();
  const auto levels = Levels();
  std::vector<std::string> tracks = levels;
  // The tutorial must stay last, because the loop recognises it by comparing with tracks.back().
  tracks.push_back(Spawner().tutorial);
  for (const auto& track : tracks) {
    // Rides each track with the first and the last selectable rider; with three players these are
    // 0 and 2.
    for (int player : {0, static_cast<int>(Controller().Players.size()) - 1}) {
      SCOPED_TRACE(track + " rider " + std::to_string(player));
      const bool tutorial = track == tracks.back();
      Save().PlayTutorial = tutorial;
      Save().Level = 1;
      GameManager::Instance().CurrentPlayer = player;
      GameObject* level = rt().objects().Instantiate(track);
      ASSERT_NE(level, nullptr);
      // The track is created directly, without a spawner, so both references are set by hand and
      // no AI riders take part.
      GameManager::Instance().LevelInst = level;
      GameManager::Instance().LevelPrefabRef = level;
      auto& rider = *Controller().Players[player].PlayerObject->GetComponent<PathFollower>();
      // Made anew for each ride, so that nothing the policy remembers carries over from the last
      // one.
      ExpertPolicy expert;
      const HeldRide ride = RideHeld(rider, tutorial ? nullptr : &expert);
      // Puts the measured time into GoogleTest's report, which helps when a track has to be tuned
      // back into range.
      RecordProperty(track + " rider " + std::to_string(player), std::to_string(ride.seconds));
      EXPECT_GE(ride.seconds, 30);
      EXPECT_LE(ride.seconds, 60);
      // Checks both directions: the tutorial must show its hint at least once, and a normal level
      // must not show it.
      EXPECT_EQ(ride.hints > 0, tutorial);
      Controller().LoadMainMenu();
      rt().input().SetPointerHeld(false);
      rt().RunFrames(60);
      // Left active, the rider would take the next track's path before the next rider does.
      rider.gameObject().SetActive(false);
      rt().objects().Destroy(level);
      rt().Frame();
    }
  }
}

// Every AI rider the spawner places gets through every level: its obstacle volumes move off a
// waiting rider, and nothing leaves it stuck. The race clock is kept running after the first
// finisher so that the second one is measured too.
TEST_F(RaceContentTest, AIRidersFinishEveryLevel) {
  QuietLog quiet;
  LoadRaceScene();
  // A fixed seed makes the riders' random stops repeat from run to run. It is set once before the
  // loop, so the sequence a level gets depends on the levels run before it.
  rt().random().Seed(11);
  const auto levels = Levels();
  for (int number = 1; number <= static_cast<int>(levels.size()); ++number) {
    SCOPED_TRACE(number);
    Save().Level = number;
    Save().PlayTutorial = false;
    GameObject* spawner = rt().objects().Instantiate(kSpawner);
    ASSERT_NE(spawner, nullptr);
    // Here the spawner itself is registered as the level instance, and the frame after it lets it
    // build the track and place its riders, which the search below relies on.
    GameManager::Instance().LevelInst = spawner;
    rt().Frame();
    std::vector<PathFollower*> riders = AllBelow<PathFollower>(*spawner);
    ASSERT_EQ(riders.size(), 2u);
    Varn_InterfaceController::Instance()->StartGamePlay();
    Varn_GamePlay& gc = Controller();
    ASSERT_TRUE(rt().RunUntil([&] { return gc.GameStart; }, 60 * 10));
    const double go = rt().time().GameTime();
    // Zero means not finished yet, which works because a finishing time is always above zero.
    std::vector<double> times(riders.size(), 0);
    rt().RunUntil(
        [&] {
          // Set again on each check, since the race would otherwise end with the first finisher.
          gc.GameStart = true;
          for (std::size_t i = 0; i < riders.size(); ++i)
            if (riders[i]->FinishLineCheck && times[i] == 0) times[i] = rt().time().GameTime() - go;
          // Ends as soon as both riders have a time, or after 150 s of game time. A rider still at
          // zero is then named in the failure message.
          return std::all_of(times.begin(), times.end(), [](double t) { return t > 0; }) ||
                 rt().time().GameTime() - go > 150;
        },
        60 * 200);
    for (std::size_t i = 0; i < riders.size(); ++i)
      EXPECT_GT(times[i], 0) << riders[i]->gameObject().Name() << " did not finish";
    gc.LoadMainMenu();
    rt().RunFrames(60);
    // The player's rider stays active after the return to the menu, and is switched off so that it
    // does not take the next level's path.
    if (auto* player = gc.currentPlayerObj.Get()) player->SetActive(false);
    rt().Frame();
  }
}

}  // namespace
}  // namespace TorvelInteractive::Varn::GamePlay
