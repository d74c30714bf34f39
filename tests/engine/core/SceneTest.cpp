/*
 * Writes small JSON scenes into a temporary assets folder, loads them and checks what lives, dies
 * and is reported. A load request takes effect at the end of a frame, so the tests ask, run a
 * frame and then look. Two records show the course of a load: changes_ collects each switch of the
 * active scene as "from->to", and the Journal collects the labels of destroyed Markers in the
 * order they went. A failed load must leave both untouched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/TempRuntime.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Marker reaches it through Instance() from OnDestroy, so a component needs no link to the test,
// and its line outlasts it.
struct Journal : SingleInstance<Journal> {
  std::vector<std::string> lines;
};

// Notes its end; optionally asks for a scene or spawns an object when it goes.
class Marker : public Component {
 public:
  std::string label;
  std::string loadOnStart;
  bool spawnOnDestroy = false;
  Ref<GameObject> target;
  // Ties the keys used in the scene text to the members. Target is written as a path such as
  // "Stage/Crate/Lid" and arrives as a reference to that object.
  void VisitFields(FieldVisitor& v) override {
    v.Field("Label", label);
    v.Field("Target", target);
    v.Field("LoadOnStart", loadOnStart);
    v.Field("SpawnOnDestroy", spawnOnDestroy);
  }

 protected:
  void Start() override {
    // Asks for the next scene while the current one is still being started. An empty name asks for
    // nothing.
    if (!loadOnStart.empty()) runtime().scenes().LoadSceneAsync(loadOnStart);
  }
  void OnDestroy() override {
    Journal::Instance().lines.push_back(label + " destroyed");
    // The new Marker keeps spawnOnDestroy at false, so its own end makes no further object and the
    // teardown comes to an end.
    if (spawnOnDestroy)
      runtime().objects().CreateObject("Debris").AddComponent<Marker>().label = "debris";
  }
};

// Has no behaviour; it serves the searches by type.
class Other : public Component {};

class SceneTest : public chainline_test::RuntimeTest {
 protected:
  void SetUp() override {
    // The base comes first because rt() is used right after it. The types must be registered
    // before a load, since scene files name components by these strings.
    RuntimeTest::SetUp();
    rt().registry().Register<Marker>("Marker");
    rt().registry().Register<Other>("Other");
    watch_ = rt().scenes().ActiveSceneChanged.Add(
        [this](const std::string& from, const std::string& to) {
          changes_.push_back(from + "->" + to);
        });
    // Camera points at the Lid, which stands later in the file and comes from a template, so the
    // reference must be resolved after the objects are made. Lamp and Spare share a tag and a type
    // but differ in being active, which the searches rely on.
    WriteScene("One", R"({"objects": [
        {"name": "Camera", "tag": "MainCamera",
         "components": [{"type": "Marker", "Label": "camera", "Target": "Stage/Crate/Lid"}]},
        {"name": "Stage", "children": [
          {"name": "Lamp", "tag": "Light", "components": [{"type": "Other"}]},
          {"name": "Spare", "tag": "Light", "active": false, "components": [{"type": "Other"}]},
          {"name": "Crate", "template": "Props/Crate"}]}]})");
    PutResource("Props/Crate", R"({"name": "Box", "children": [{"name": "Lid"}]})");
    WriteScene("Two", R"({"objects": [{"name": "Hud", "tag": "Light",
        "components": [{"type": "Marker", "Label": "hud"}]}]})");
  }
  void WriteScene(const std::string& name, const std::string& text) {
    fs::path file = folder() / "assets" / "Scenes" / (name + ".json");
    fs::create_directories(file.parent_path());
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(files::WriteAtomically(file, text));
  }
  std::vector<std::string>& journal() { return Journal::Instance().lines; }

  std::vector<std::string> changes_;
  Connection watch_;
};

TEST_F(SceneTest, LoadingReplacesTheScenesButKeepsSurvivors) {
  auto& keeper = rt().objects().CreateObject("Keeper");
  auto& keeperChild = rt().objects().CreateObject("Child", &keeper);
  rt().objects().DontDestroyOnLoad(keeperChild);  // moves its whole hierarchy
  // Not marked to survive, so it stands for what a load should sweep away. The Ref shows its end
  // without touching a dead object.
  Ref<GameObject> loose = rt().objects().CreateObject("Loose");
  loose->AddComponent<Marker>().label = "loose";

  rt().scenes().LoadScene("One");
  EXPECT_EQ(rt().scenes().ActiveSceneName(), "Untitled");  // at the end of the frame
  rt().Frame();
  EXPECT_EQ(rt().scenes().ActiveSceneName(), "One");
  EXPECT_FALSE(loose);
  EXPECT_EQ(rt().objects().Find("Keeper/Child"), &keeperChild);
  // The scene of kept objects stands first in the list of loaded scenes.
  EXPECT_EQ(keeper.scene(), rt().scenes().Loaded().front().get());
  ASSERT_NE(rt().objects().Find("Stage/Lamp"), nullptr);
  EXPECT_EQ(changes_, (std::vector<std::string>{"Untitled->One"}));
  GameObject* lid = rt().objects().Find("Stage/Crate/Lid");
  ASSERT_NE(lid, nullptr);  // a template used in a scene keeps the scene's name for it
  EXPECT_EQ(rt().objects().Find("Camera")->GetComponent<Marker>()->target.Get(), lid);

  Ref<GameObject> camera = rt().objects().Find("Camera");
  rt().scenes().LoadScene("Two");
  rt().Frame();
  EXPECT_FALSE(camera);
  EXPECT_EQ(rt().objects().Find("Stage"), nullptr);
  EXPECT_NE(rt().objects().Find("Hud"), nullptr);
  EXPECT_NE(rt().objects().Find("Keeper"), nullptr);
  EXPECT_EQ(changes_, (std::vector<std::string>{"Untitled->One", "One->Two"}));
  // Loose went with the first load and camera with the second. Neither load destroyed anything
  // twice.
  EXPECT_EQ(journal(), (std::vector<std::string>{"loose destroyed", "camera destroyed"}));
}

TEST_F(SceneTest, AMissingOrBrokenSceneLeavesTheCurrentOne) {
  WriteScene("Broken", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
  WriteScene("Garbled", R"({"objects": [{"name": "X",)");
  WriteScene("Overflowing", R"({"objects": [{"name": "X", "position": [1e999, 0, 0]}]})");
  rt().scenes().LoadScene("One");
  rt().Frame();
  // Five ways to fail: no such file, an unknown component type, a name that leads out of the
  // scenes folder, JSON that breaks off, and a number too large for a double.
  for (const char* name : {"Nowhere", "Broken", "../One", "Garbled", "Overflowing"}) {
    SCOPED_TRACE(name);
    // A new capture for each name, so an earlier message cannot satisfy this round's check.
    LogCapture log;
    rt().scenes().LoadScene(name);
    rt().Frame();
    EXPECT_EQ(rt().scenes().ActiveSceneName(), "One");
    EXPECT_NE(rt().objects().Find("Stage/Lamp"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, name));
  }
  LogCapture log;
  rt().scenes().LoadScene("Overflowing");
  rt().Frame();
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           (folder() / "assets" / "Scenes" / "Overflowing.json").string()));
  // The camera's Marker was never destroyed and the one change is the load of "One", so the failed
  // loads did not tear the scene down and build it again.
  EXPECT_TRUE(journal().empty());
  EXPECT_EQ(changes_.size(), 1u);
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
  auto load = rt().scenes().LoadSceneAsync("One");
  load->SetAllowSceneActivation(false);
  rt().RunFrames(100);
  // However many frames pass, a held load stops at 0.9, is not done and leaves the active scene
  // alone.
  EXPECT_FLOAT_EQ(load->Progress(), 0.9f);
  EXPECT_FALSE(load->IsDone());
  EXPECT_EQ(rt().scenes().ActiveSceneName(), "Untitled");
  EXPECT_TRUE(changes_.empty());

  load->SetAllowSceneActivation(true);
  // One frame is enough once activation is allowed, because the loading itself is already over.
  rt().Frame();
  EXPECT_TRUE(load->IsDone());
  EXPECT_FALSE(load->Failed());
  EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
  EXPECT_EQ(rt().scenes().ActiveSceneName(), "One");
  EXPECT_EQ(changes_, (std::vector<std::string>{"Untitled->One"}));

  LogCapture log;
  auto missing = rt().scenes().LoadSceneAsync("Nowhere");
  rt().Frame();
  EXPECT_TRUE(missing->IsDone());
  // A failed load counts as done as well, so IsDone alone does not mean that the scene is there;
  // Failed has to be asked too.
  EXPECT_TRUE(missing->Failed());
  EXPECT_EQ(rt().scenes().ActiveSceneName(), "One");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Nowhere"));

  WriteScene("Broken", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
  WriteScene("Overflowing", R"({"objects": [{"name": "X", "scale": [1, 1e999, 1]}]})");
  for (const char* name : {"Broken", "Overflowing"}) {
    SCOPED_TRACE(name);
    LogCapture failures;
    auto broken = rt().scenes().LoadSceneAsync(name);
    rt().RunFrames(2);
    EXPECT_TRUE(broken->IsDone());
    EXPECT_TRUE(broken->Failed());
    // Progress stays below 1 after a failure, so a full bar always stands for a scene that was
    // activated.
    EXPECT_LT(broken->Progress(), 1.0f);
    EXPECT_EQ(rt().scenes().ActiveSceneName(), "One");
    EXPECT_TRUE(failures.Contains(LogLevel::Error, std::string(name) + ".json"));
  }
}

TEST_F(SceneTest, ASceneMayAskForTheNextWhileItIsActivated) {
  WriteScene("Boot", R"({"objects": [{"name": "Loader",
      "components": [{"type": "Marker", "Label": "loader", "LoadOnStart": "Two"}]}]})");
  Connection chain =
      rt().scenes().ActiveSceneChanged.Add([this](const std::string&, const std::string& to) {
        // This request is held back for good. The Loader's own request for "Two" must get through
        // all the same, and "One" must never become active.
        if (to == "Boot") rt().scenes().LoadSceneAsync("One")->SetAllowSceneActivation(false);
      });
  auto boot = rt().scenes().LoadSceneAsync("Boot");
  ASSERT_TRUE(rt().RunUntil([&] { return rt().scenes().ActiveSceneName() == "Two"; }, 20));
  EXPECT_TRUE(boot->IsDone());
  EXPECT_EQ(changes_, (std::vector<std::string>{"Untitled->Boot", "Boot->Two"}));
}

TEST_F(SceneTest, ObjectsMadeWhileASceneIsTornDownGoWithIt) {
  rt().scenes().LoadScene("One");
  rt().Frame();
  // Makes the camera create an object at the very moment its scene is being torn down.
  rt().objects().Find("Camera")->GetComponent<Marker>()->spawnOnDestroy = true;
  rt().scenes().LoadScene("Two");
  rt().Frame();
  EXPECT_EQ(rt().objects().Find("Debris"), nullptr);
  // Debris is destroyed in the same teardown, after the object that made it, and so does not end
  // up in "Two".
  EXPECT_EQ(journal(), (std::vector<std::string>{"camera destroyed", "debris destroyed"}));
  // Runs on for a few frames, so that anything left over from the teardown would have a chance to
  // show.
  rt().RunFrames(3);
}

TEST_F(SceneTest, FindsObjectsByTagTypeAndPath) {
  rt().scenes().LoadScene("One");
  rt().Frame();
  auto lights = rt().objects().FindObjectsWithTag("Light");
  ASSERT_EQ(lights.size(), 1u);  // the inactive spare is left out
  EXPECT_EQ(lights[0], rt().objects().Find("Stage/Lamp"));
  EXPECT_EQ(rt().objects().FindWithTag("MainCamera"), rt().objects().Find("Camera"));
  EXPECT_EQ(rt().objects().FindWithTag("Nothing"), nullptr);

  EXPECT_EQ(rt().objects().FindObjectOfType<Other>(),
            rt().objects().Find("Stage/Lamp")->GetComponent<Other>());
  // By default only the Lamp's component counts; passing true adds the one on the inactive Spare.
  EXPECT_EQ(rt().objects().FindObjectsOfType<Other>().size(), 1u);
  EXPECT_EQ(rt().objects().FindObjectsOfType<Other>(true).size(), 2u);
  // With the Lamp off too, no active Other is left, so the plain search gives null while the one
  // that includes inactive objects still finds it.
  rt().objects().Find("Stage/Lamp")->SetActive(false);
  EXPECT_EQ(rt().objects().FindObjectOfType<Other>(), nullptr);
  EXPECT_EQ(rt().objects().FindObjectOfType<Other>(true),
            rt().objects().Find("Stage/Lamp")->GetComponent<Other>());
  EXPECT_TRUE(rt().objects().FindObjectsWithTag("Light").empty());
  EXPECT_EQ(rt().objects().Find("Stage/Nope"), nullptr);
  EXPECT_EQ(rt().objects().Find("Stage/Spare")->Name(),
            "Spare");  // paths find inactive objects too
}

}  // namespace
}  // namespace engine
