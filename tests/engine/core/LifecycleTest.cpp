/*
 * Checks when a runtime calls the hooks of its components and when destroyed objects really go.
 * Recorder components write one line per hook into the runtime's Journal, a test steps the runtime
 * with Frame or RunFrames, and the lines are then compared as a whole list, so a missing, extra or
 * misplaced call fails alike. Take empties the journal, so each comparison covers only what
 * happened since the one before. MakeRuntime replaces the runtime and with it the journal, so
 * objects and lines from before it must not be used afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Runtime.h"
#include "engine/TempRuntime.h"

namespace engine {
namespace {

// Every hook of every recorder, in call order; one per runtime.
struct Journal : SingleInstance<Journal> {
  std::vector<std::string> lines;
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class Recorder : public Component {
 public:
  Recorder() = default;
  explicit Recorder(std::string label) : label_(std::move(label)) {}

  // Steps are counted apart from the journal because their number depends on the frame length,
  // which would make the line lists of most tests hard to state.
  int fixed_steps = 0;
  double fixed_delta = 0;
  bool record_steps = false;  // physics steps are counted, journaled only when asked

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override {
    ++fixed_steps;
    fixed_delta = time().DeltaTime();
    if (record_steps) Note("FixedUpdate");
  }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  // The journal is looked up on each call, so a line lands in the journal of the runtime that is
  // current then. Label "A" and hook "Awake" give "A.Awake".
  void Note(const char* hook) { Journal::Instance().lines.push_back(label_ + "." + hook); }
  std::string label_ = "R";
};

// The line is taken by value because the coroutine keeps its own copy across suspensions; a
// reference to the caller's temporary would dangle. The journal is a plain pointer and must
// outlive the routine. It waits before it writes, so starting it adds no line.
Routine NoteEachFrame(Journal* journal, std::string line) {
  for (;;) {
    co_await NextFrame();
    journal->lines.push_back(line);
  }
}

class LifecycleTest : public chainline_test::RuntimeTest {
 protected:
  Journal& journal() { return Journal::Instance(); }

  using Lines = std::vector<std::string>;
};

TEST_F(LifecycleTest, AwakeAndEnableOnCreationThenStartOnceBeforeTheFirstStepAndUpdate) {
  MakeRuntime(0.02);  // exactly one physics step per frame
  auto& object = rt().objects().CreateObject("A");
  // Awake and OnEnable run inside AddComponent, but no step can run before Frame, so setting the
  // flag afterwards still catches the first step.
  object.AddComponent<Recorder>("A").record_steps = true;
  EXPECT_EQ(journal().Take(), (Lines{"A.Awake", "A.OnEnable"}));

  rt().Frame();
  EXPECT_EQ(journal().Take(), (Lines{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
  rt().Frame();
  EXPECT_EQ(journal().Take(), (Lines{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, AwakeWaitsUntilTheObjectIsFirstActive) {
  auto& parent = rt().objects().CreateObject("Parent");
  parent.SetActive(false);
  auto& child = rt().objects().CreateObject("Child", &parent);
  child.AddComponent<Recorder>("C");
  auto& lone = rt().objects().CreateObject("Lone");
  lone.SetActive(false);
  lone.AddComponent<Recorder>("L");
  rt().RunFrames(3);
  EXPECT_TRUE(journal().Take().empty());
  EXPECT_FALSE(child.ActiveInHierarchy());

  parent.SetActive(true);
  lone.SetActive(true);
  // Both hooks come from SetActive itself, before any frame runs, while Start waits for the next
  // frame. There the hooks go phase by phase over all components, not component by component.
  EXPECT_EQ(journal().Take(), (Lines{"C.Awake", "C.OnEnable", "L.Awake", "L.OnEnable"}));
  rt().Frame();
  EXPECT_EQ(journal().Take(),
            (Lines{"C.Start", "L.Start", "C.Update", "L.Update", "C.LateUpdate", "L.LateUpdate"}));
}

TEST_F(LifecycleTest, PhysicsStepsFollowTheScaledTimeAccumulator) {
  struct Case {
    int fps;
    double timeScale;
    int frames;
    int steps;
  };
  // Expected steps are frames / fps * time scale / 0.02. Thirty frames at 30 fps are one second,
  // so 50 steps; 60 frames at 60 fps and half speed are half a second of game time, so 25.
  const Case cases[] = {
      {60, 1.0, 60, 50},  {60, 0.0, 60, 0},  {60, 0.5, 60, 25},
      {60, 2.0, 60, 100}, {30, 1.0, 30, 50}, {50, 1.0, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fps << " fps, time scale " << c.timeScale);
    // A fresh runtime for each case keeps time left over in the accumulator from shifting the next
    // count.
    MakeRuntime(1.0 / c.fps);
    auto& recorder = rt().objects().CreateObject("Body").AddComponent<Recorder>();
    rt().time().SetTimeScale(c.timeScale);
    rt().RunFrames(c.frames);
    EXPECT_EQ(recorder.fixed_steps, c.steps);
    // The scale changes how many steps run, not their length. With no step at all, fixed_delta
    // still holds its initial 0, so there is nothing to compare.
    if (c.steps > 0) {
      EXPECT_DOUBLE_EQ(recorder.fixed_delta, 0.02);
    }
  }
}

TEST_F(LifecycleTest, FrameRunsStepsUpdatesRoutinesLateWorkThenDestruction) {
  MakeRuntime(0.02);
  auto& a = rt().objects().CreateObject("A").AddComponent<Recorder>("A");
  auto& victim = rt().objects().CreateObject("V");
  victim.AddComponent<Recorder>("V").record_steps = true;
  a.record_steps = true;
  a.StartRoutine(NoteEachFrame(&journal(), "routine"));
  // Both connections are kept in named variables, since a hook ends with its connection and a
  // dropped result would remove it at once.
  auto physics = rt().hooks().Add(FrameHooks::Phase::PhysicsStep,
                                  [this] { journal().lines.push_back("physics"); });
  auto late =
      rt().hooks().Add(FrameHooks::Phase::Late, [this] { journal().lines.push_back("late"); });
  // The first frame is run and its lines thrown away, so the Start calls do not mix with the order
  // of an ordinary frame.
  rt().Frame();
  journal().Take();

  // The victim is marked before the frame, yet still takes its step, Update and LateUpdate. Its
  // OnDisable and OnDestroy come after the late hooks.
  rt().objects().Destroy(&victim);
  rt().Frame();
  EXPECT_EQ(journal().Take(),
            (Lines{"A.FixedUpdate", "V.FixedUpdate", "physics", "A.Update", "V.Update", "routine",
                   "A.LateUpdate", "V.LateUpdate", "late", "V.OnDisable", "V.OnDestroy"}));
}

TEST_F(LifecycleTest, FrameHooksMayAddAndRemoveHooksWhileTheyRun) {
  Lines calls;
  const std::size_t before = rt().hooks().Count();
  // Declared before the hooks because the first hook disconnects one and assigns the other through
  // references while it runs.
  engine::Connection once, added;
  // Captures too big to be stored inline: a hook moved or freed while it runs would show.
  std::string onceName(64, 'o');
  std::string addedName(64, 'a');
  once = rt().hooks().Add(FrameHooks::Phase::Late, [&, onceName, addedName] {
    once.Disconnect();
    added = rt().hooks().Add(FrameHooks::Phase::Late,
                             [&calls, addedName] { calls.push_back(addedName); });
    // Reads a captured string after the hook has disconnected itself, so the callable must stay
    // alive until it returns.
    calls.push_back(onceName);
  });
  auto kept = rt().hooks().Add(FrameHooks::Phase::Late, [&calls] { calls.push_back("kept"); });
  rt().Frame();
  // The hook added during this pass is absent: it first runs in the next frame. Removing the
  // running hook must not make the pass skip "kept".
  EXPECT_EQ(calls, (Lines{onceName, "kept"}));
  EXPECT_FALSE(once.Connected());
  {
    auto leaving = std::move(kept);  // a hook ends with its connection
  }
  rt().Frame();
  EXPECT_EQ(calls, (Lines{onceName, "kept", addedName}));
  // The count is compared with the one taken at the start, as the runtime may have hooks of its
  // own. Of the three added here only the last remains.
  EXPECT_EQ(rt().hooks().Count(), before + 1);

  // A connection that outlives its runtime ends nothing and does not fail.
  MakeRuntime();
  EXPECT_FALSE(added.Connected());
  added.Disconnect();
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrameAndReachesChildren) {
  auto& parent = rt().objects().CreateObject("Parent");
  auto& child = rt().objects().CreateObject("Child", &parent);
  auto& parentRecorder = parent.AddComponent<Recorder>("P");
  child.AddComponent<Recorder>("C");
  auto& hidden = rt().objects().CreateObject("Hidden", &parent);
  hidden.SetActive(false);
  hidden.AddComponent<Recorder>("H");  // never awake: no OnDestroy either
  rt().Frame();
  journal().Take();

  Ref<GameObject> parentRef = parent;
  Ref<GameObject> childRef = child;
  Ref<Recorder> recorderRef = parentRecorder;
  rt().objects().Destroy(&parent);
  EXPECT_TRUE(parent.Destroyed());
  EXPECT_TRUE(child.Destroyed());
  // Marking does not clear references. Until the frame ends the objects can still be reached
  // through a Ref or by path, and no hook has run yet.
  EXPECT_TRUE(parentRef && childRef && recorderRef);
  EXPECT_EQ(rt().objects().Find("Parent/Child"), &child);
  EXPECT_TRUE(journal().Take().empty());

  rt().Frame();
  Lines lines = journal().Take();
  // The frame's updates come first in the list, so only the last four lines are compared. All
  // OnDisable calls precede the first OnDestroy, parent before child, and the hidden object adds
  // nothing.
  Lines ending(lines.end() - 4, lines.end());
  EXPECT_EQ(ending, (Lines{"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(recorderRef);
  EXPECT_EQ(parentRef.Get(), nullptr);
  EXPECT_EQ(rt().objects().Find("Parent"), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
  auto& object = rt().objects().CreateObject("A");
  auto& doomed = object.AddComponent<Recorder>("D");
  object.AddComponent<Recorder>("K");
  Ref<Recorder> doomedRef = doomed;
  rt().Frame();
  journal().Take();

  rt().objects().Destroy(&doomed);
  rt().Frame();
  // A marked component still takes part in the updates of its last frame, just as a marked object
  // does.
  EXPECT_EQ(journal().Take(), (Lines{"D.Update", "K.Update", "D.LateUpdate", "K.LateUpdate",
                                     "D.OnDisable", "D.OnDestroy"}));
  EXPECT_FALSE(doomedRef);
  EXPECT_EQ(object.Components().size(), 1u);
  rt().Frame();
  EXPECT_EQ(journal().Take(), (Lines{"K.Update", "K.LateUpdate"}));
}

TEST_F(LifecycleTest, DelayedDestructionWaitsInGameTime) {
  struct Case {
    double timeScale;
    int framesPresent;  // still there after this many frames
    int framesGone;     // gone after this many
  };
  // Half a second at 60 fps is 30 frames, or 60 at half speed. At time scale 0 the delay never
  // runs out, so -1 skips the check for its end.
  const Case cases[] = {{1.0, 29, 30}, {0.5, 59, 60}, {0.0, 600, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale);
    MakeRuntime(1.0 / 60.0);
    rt().RunFrames(7);  // the delay counts from the call, not from the start
    rt().time().SetTimeScale(c.timeScale);
    Ref<GameObject> ref = rt().objects().CreateObject("Temporary");
    rt().objects().Destroy(ref.Get(), 0.5);
    // During the delay the object is not yet marked, unlike after a Destroy without one.
    EXPECT_FALSE(ref->Destroyed());
    rt().RunFrames(c.framesPresent);
    EXPECT_TRUE(ref);
    if (c.framesGone < 0) continue;
    rt().RunFrames(c.framesGone - c.framesPresent);
    EXPECT_FALSE(ref);
  }
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheComponentsBelowIt) {
  auto& parent = rt().objects().CreateObject("Parent");
  auto& child = rt().objects().CreateObject("Child", &parent);
  auto& grandchild = rt().objects().CreateObject("Grandchild", &child);
  parent.AddComponent<Recorder>("P");
  auto& c = child.AddComponent<Recorder>("C");
  grandchild.AddComponent<Recorder>("G");
  rt().Frame();
  journal().Take();

  parent.SetActive(false);
  EXPECT_EQ(journal().Take(), (Lines{"P.OnDisable", "C.OnDisable", "G.OnDisable"}));
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(grandchild.ActiveInHierarchy());
  // Enabled reads the component's own switch, which the parent leaves alone; IsActiveAndEnabled
  // also needs every object above it to be active.
  EXPECT_FALSE(c.IsActiveAndEnabled());
  EXPECT_TRUE(c.Enabled());
  rt().RunFrames(2);
  EXPECT_TRUE(journal().Take().empty());

  // A child switched off on its own stays off when the parent comes back.
  child.SetActive(false);
  parent.SetActive(true);
  // The grandchild stays off too, because the child between them is off. Coming back brings
  // OnEnable only: Awake and Start are not repeated.
  EXPECT_EQ(journal().Take(), (Lines{"P.OnEnable"}));
  child.SetActive(true);
  EXPECT_EQ(journal().Take(), (Lines{"C.OnEnable", "G.OnEnable"}));
  rt().Frame();
  EXPECT_EQ(journal().Take(), (Lines{"P.Update", "C.Update", "G.Update", "P.LateUpdate",
                                     "C.LateUpdate", "G.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentSwitchControlsItsHooks) {
  auto& object = rt().objects().CreateObject("A");
  auto& recorder = object.AddComponent<Recorder>("A");
  recorder.SetEnabled(false);  // before its first frame: no Start yet
  rt().RunFrames(2);
  // Start is owed from creation but runs only in a frame that finds the component enabled, so
  // switching it off first postpones it to the frame after it is switched on again.
  EXPECT_EQ(journal().Take(), (Lines{"A.Awake", "A.OnEnable", "A.OnDisable"}));

  recorder.SetEnabled(true);
  recorder.SetEnabled(true);  // no second OnEnable
  rt().Frame();
  EXPECT_EQ(journal().Take(), (Lines{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));

  object.SetActive(false);
  recorder.SetEnabled(false);
  recorder.SetEnabled(true);  // the object is off: no hooks
  EXPECT_EQ(journal().Take(), (Lines{"A.OnDisable"}));
  EXPECT_FALSE(recorder.IsActiveAndEnabled());
}

TEST_F(LifecycleTest, ComponentsAddedDuringAnUpdateStartNextFrame) {
  struct Adder : Component {
    void Update() override {
      // Adds a component while the updates are being run. The flag limits it to one, or every
      // frame would add another.
      if (!added) gameObject().AddComponent<Recorder>("New");
      added = true;
    }
    bool added = false;
  };
  rt().objects().CreateObject("A").AddComponent<Adder>();
  rt().Frame();
  // Awake and OnEnable run at once inside AddComponent, but the newcomer gets no LateUpdate in
  // this frame either, as its Start has not run.
  EXPECT_EQ(journal().Take(), (Lines{"New.Awake", "New.OnEnable"}));
  rt().Frame();
  EXPECT_EQ(journal().Take(), (Lines{"New.Start", "New.Update", "New.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentsEnabledDuringAPhysicsStepStartBeforeTheirFirstUpdate) {
  struct Enabler : Component {
    void FixedUpdate() override {
      // The target is set only after AddComponent returns, hence the null check. Testing Enabled
      // first makes the switch happen once.
      if (target && !target->Enabled()) target->SetEnabled(true);
    }
    Recorder* target = nullptr;
  };
  MakeRuntime(0.02);
  auto& object = rt().objects().CreateObject("A");
  auto& recorder = object.AddComponent<Recorder>("B");
  recorder.SetEnabled(false);
  object.AddComponent<Enabler>().target = &recorder;
  // Drops the Awake, OnEnable and OnDisable lines of the setup, so the second OnEnable stands
  // first in the next list.
  journal().Take();
  rt().Frame();
  // Enabling happens inside the step, after the frame has begun, and Start must still come before
  // Update in that same frame.
  EXPECT_EQ(journal().Take(), (Lines{"B.OnEnable", "B.Start", "B.Update", "B.LateUpdate"}));
}

}  // namespace
}  // namespace engine
