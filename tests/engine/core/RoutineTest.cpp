/*
 * Runs coroutine routines on a component and checks, frame by frame, when each step happens and
 * when a routine is over. The small routines at the top are started through a component and note
 * their progress in a Trace or in counters owned by the test. The expected values rest on one
 * rule: StartRoutine runs the body at once up to its first wait, so work done before that wait
 * carries frame number 0, and later steps carry the number of the frame that resumed them. The
 * fixture makes a new runtime with a single host object, and tests that loop over cases call
 * Restart so that no case inherits the frame count or the routines of the one before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/TempRuntime.h"

namespace engine {
namespace {

// Gives the tests a component to start routines on. TickEachFrame raises ticks, and mine lets a
// running routine find its own handle in order to stop itself.
class Host : public Component {
 public:
  int ticks = 0;
  RoutineHandle mine;
};

// "what@frame" lines, so tests see in which frame each step ran.
struct Trace {
  std::vector<std::string> lines;
  void Note(const std::string& what) {
    // The frame number comes from the current runtime, so a note can be taken only while one
    // exists. A step noted in the second frame reads "frames ends@2".
    lines.push_back(what + "@" + std::to_string(Runtime::Current().time().FrameCount()));
  }
  // Hands over the lines and leaves the list empty, so each expectation sees just what ran since
  // the previous Take.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};
using Lines = std::vector<std::string>;

// Counts the routine frames alive, to see that stopped routines are really freed.
struct Alive {
  explicit Alive(int* count) : count_(count) { ++*count_; }
  ~Alive() { --*count_; }
  // A copy would lower the count on its end without ever having raised it.
  Alive(const Alive&) = delete;
  Alive& operator=(const Alive&) = delete;
  int* count_;
};

// The flag is set only once the wait is over, and the caller's bool has to outlive the routine.
Routine GameWait(double seconds, bool* done) {
  co_await WaitSeconds(seconds);
  *done = true;
}
Routine RealWait(double seconds, bool* done) {
  co_await WaitRealtime(seconds);
  *done = true;
}
// Ticks before it waits, so starting it already counts one: after n frames ticks is n + 1. The
// loop has no end, so the guard goes only when the routine's frame is freed from outside, which is
// what the alive counts check.
Routine TickEachFrame(Host* host, int* alive) {
  Alive guard(alive);
  for (;;) {
    ++host->ticks;
    co_await NextFrame();
  }
}
// The name is taken by value so that the routine's frame owns it across waits. With frames at 0 it
// never suspends and both notes land in the same frame.
Routine Frames(Trace* trace, std::string name, int frames) {
  trace->Note(name + " begins");
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  trace->Note(name + " ends");
}
Routine Instant(int* count) {
  // Ends without waiting, so whoever awaits it can go on in the same frame.
  ++*count;
  co_return;
}

class RoutineTest : public chainline_test::RuntimeTest {
 protected:
  void SetUp() override { Restart(); }
  void Restart() {
    MakeRuntime();
    // Fetched anew after each MakeRuntime, because the earlier host belonged to the earlier
    // runtime.
    host_ = &rt().objects().CreateObject("Host").AddComponent<Host>();
  }
  Host& host() { return *host_; }

  int alive_ = 0;  // routine frames holding an Alive guard; outlives the runtime

 private:
  Host* host_ = nullptr;
};

// The frame counts follow from 60 fps. At scale 0.01 a frame adds 0.01/60 s of game time, so 0.1 s
// takes 600 frames; real time ignores the scale, so 1 s still takes 60 and 0.5 s takes 30.
TEST_F(RoutineTest, WaitsCountGameOrRealTime) {
  struct Case {
    const char* name;
    double timeScale;
    bool realtime;
    double seconds;
    int framesPending;  // not over after this many frames at 60 fps
    int framesDone;     // over after this many; -1: never
  };
  const Case cases[] = {
      {"game time", 1.0, false, 1.0, 59, 60},
      {"game time slowed", 0.01, false, 0.1, 599, 600},
      {"game time stopped", 0.0, false, 0.1, 6000, -1},
      {"real time slowed", 0.01, true, 1.0, 59, 60},
      {"real time stopped", 0.0, true, 0.5, 29, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // Lets the clocks move first, so that a wait must count from its own start. One measured from
    // time zero would end 1 s after launch, 55 frames from here, and fail the check at 59.
    rt().RunFrames(5);
    rt().time().SetTimeScale(c.timeScale);
    bool done = false;
    host().StartRoutine(c.realtime ? RealWait(c.seconds, &done) : GameWait(c.seconds, &done));
    rt().RunFrames(c.framesPending);
    EXPECT_FALSE(done);
    // A stopped game clock never ends the wait. Going on would also ask for -1 - 6000 frames.
    if (c.framesDone < 0) continue;
    // Runs just the remaining frame, such as 60 - 59 = 1, which pins the end of the wait to one
    // exact frame.
    rt().RunFrames(c.framesDone - c.framesPending);
    EXPECT_TRUE(done);
  }
}

// Checks that RunRealSeconds runs enough frames for waits of the same length to be over, on either
// clock.
TEST_F(RoutineTest, RunningSecondsEndsWaitsOfThatLength) {
  bool game = false;
  bool real = false;
  host().StartRoutine(GameWait(0.5, &game));
  host().StartRoutine(RealWait(0.5, &real));
  rt().RunRealSeconds(0.5);
  EXPECT_TRUE(game);
  EXPECT_TRUE(real);
}

TEST_F(RoutineTest, NextFrameAndConditionsResumeInTheRoutinePhase) {
  Trace trace;
  bool ready = false;
  // The state comes in as parameters, which are copied into the routine's frame. Captures would
  // stay in the lambda object and be lost with it.
  auto waitForReady = [](Trace* trace, bool* ready) -> Routine {
    trace->Note("waiting");
    std::function<bool()> condition = [ready] { return *ready; };
    co_await WaitUntil(condition);
    trace->Note("ready");
  };
  host().StartRoutine(Frames(&trace, "frames", 2));
  host().StartRoutine(waitForReady(&trace, &ready));
  EXPECT_EQ(trace.Take(), (Lines{"frames begins@0", "waiting@0"}));
  rt().RunFrames(3);
  EXPECT_EQ(trace.Take(), (Lines{"frames ends@2"}));
  // Set between frames 3 and 4, so the condition is next looked at in frame 4 and the routine
  // resumes there.
  ready = true;
  rt().Frame();
  EXPECT_EQ(trace.Take(), (Lines{"ready@4"}));
  // Both routines have ended, and ended routines are no longer counted.
  EXPECT_EQ(rt().routines().Count(), 0u);
}

TEST_F(RoutineTest, AwaitedChildRunsToItsEndBeforeTheParentGoesOn) {
  Trace trace;
  auto parent = [](Trace* trace) -> Routine {
    int instant = 0;
    co_await Instant(&instant);
    trace->Note("after instant " + std::to_string(instant));
    std::string first = "child";
    co_await Frames(trace, first, 2);
    trace->Note("after child");
    std::string second = "second child";
    co_await Frames(trace, second, 1);
    trace->Note("parent ends");
  };
  auto handle = host().StartRoutine(parent(&trace));
  // The instant child does not cost a frame: the parent passes it and enters the next child while
  // StartRoutine is still running.
  EXPECT_EQ(trace.Take(), (Lines{"after instant 1@0", "child begins@0"}));
  rt().RunFrames(2);
  // The parent goes on in the frame its child ends, not one later.
  EXPECT_EQ(trace.Take(), (Lines{"child ends@2", "after child@2", "second child begins@2"}));
  // The second child began in frame 2 and waits one frame, so the parent is still held up by it.
  EXPECT_FALSE(handle.Finished());
  rt().Frame();
  EXPECT_EQ(trace.Take(), (Lines{"second child ends@3", "parent ends@3"}));
  EXPECT_TRUE(handle.Finished());
}

Routine Middle(Trace* trace) {
  std::string leaf = "leaf";
  co_await Frames(trace, leaf, 1);
  trace->Note("middle ends");
}

// Resuming the parent by a nested call for each finished child would deepen the stack 50000 times.
// The second half nests three levels, and the end of the leaf in frame 1 lets both callers finish
// in that same frame.
TEST_F(RoutineTest, NestedAndManyInstantChildrenDoNotGrowTheStack) {
  Trace trace;
  auto top = [](Trace* trace) -> Routine {
    int count = 0;
    for (int i = 0; i < 50000; ++i) co_await Instant(&count);
    trace->Note("instants " + std::to_string(count));
    co_await Middle(trace);
    trace->Note("top ends");
  };
  host().StartRoutine(top(&trace));
  rt().Frame();
  EXPECT_EQ(trace.Take(), (Lines{"instants 50000@0", "leaf begins@0", "leaf ends@1",
                                 "middle ends@1", "top ends@1"}));
}

// Covers the three states an awaited handle can be in: already finished, which does not suspend
// the waiter for a frame; finishing later, which resumes it in that frame; and stopped, which must
// release the waiter rather than leave it hanging.
TEST_F(RoutineTest, AwaitingAnotherRoutinesHandle) {
  Trace trace;
  auto awaitOther = [](Trace* trace, RoutineHandle other, std::string name) -> Routine {
    co_await other;
    trace->Note(name + " resumed");
  };
  RoutineHandle finished = host().StartRoutine(Frames(&trace, "instant", 0));
  host().StartRoutine(awaitOther(&trace, finished, "on finished"));
  RoutineHandle slow = host().StartRoutine(Frames(&trace, "slow", 3));
  host().StartRoutine(awaitOther(&trace, slow, "on slow"));
  RoutineHandle stopped = host().StartRoutine(Frames(&trace, "stopped", 100));
  host().StartRoutine(awaitOther(&trace, stopped, "on stopped"));
  EXPECT_EQ(trace.Take(), (Lines{"instant begins@0", "instant ends@0", "on finished resumed@0",
                                 "slow begins@0", "stopped begins@0"}));
  // Stopped between frames, so the handle is finished at once while its waiter resumes in the next
  // frame, number 1.
  host().StopRoutine(stopped);
  EXPECT_TRUE(stopped.Finished());
  rt().RunFrames(3);
  EXPECT_EQ(trace.Take(), (Lines{"on stopped resumed@1", "slow ends@3", "on slow resumed@3"}));
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutinesForGood) {
  struct Case {
    const char* name;
    std::function<void(Runtime&, GameObject&)> end;
  };
  const Case cases[] = {
      {"deactivated", [](Runtime&, GameObject& o) { o.SetActive(false); }},
      {"parent deactivated", [](Runtime&, GameObject& o) { o.Parent()->SetActive(false); }},
      {"destroyed", [](Runtime& rt, GameObject& o) { rt.objects().Destroy(&o); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    auto& parent = rt().objects().CreateObject("Parent");
    // A Ref turns empty once the object is gone, which tells the destroyed case from the
    // deactivated ones below.
    Ref<GameObject> object = rt().objects().CreateObject("Worker", &parent);
    auto& worker = object->AddComponent<Host>();
    auto handle = worker.StartRoutine(TickEachFrame(&worker, &alive_));
    rt().RunFrames(2);
    // One tick at the start and one in each of two frames.
    EXPECT_EQ(worker.ticks, 3);

    c.end(rt(), *object);
    rt().Frame();  // a destroyed object's routines still run until the end of the frame
    EXPECT_TRUE(handle.Finished());
    rt().Frame();
    EXPECT_EQ(alive_, 0);
    // For the destroyed object worker now refers to nothing, so it must not be touched past this
    // point.
    if (!object) continue;
    int ticks = worker.ticks;
    // Both are switched on again because a case may have switched off either one. The ticks must
    // stay put: activation does not bring stopped routines back.
    parent.SetActive(true);
    object->SetActive(true);
    rt().RunFrames(3);
    EXPECT_EQ(worker.ticks, ticks);
  }
}

// Starts a routine from its last hooks, which must never run: the component is about to go.
class LateStarter : public Component {
 public:
  int ticks = 0;

 protected:
  void OnDisable() override { StartRoutine(Tick(this)); }
  void OnDestroy() override { StartRoutine(Tick(this)); }

 private:
  static Routine Tick(LateStarter* self) {
    for (;;) {
      co_await NextFrame();
      ++self->ticks;
    }
  }
};

TEST_F(RoutineTest, RoutinesStartedByAGoingComponentNeverRun) {
  auto& object = rt().objects().CreateObject("Object");
  object.AddComponent<LateStarter>();
  auto& other = rt().objects().CreateObject("Other").AddComponent<LateStarter>();
  rt().Frame();
  rt().objects().Destroy(&object);
  rt().objects().Destroy(&other);
  rt().RunFrames(3);
  // The fixture's host runs no routine, so anything counted here would come from one of the two
  // hooks.
  EXPECT_EQ(rt().routines().Count(), 0u);
}

TEST_F(RoutineTest, StopAllRoutinesStopsOnlyThatComponents) {
  auto& other = rt().objects().CreateObject("Other").AddComponent<Host>();
  host().StartRoutine(TickEachFrame(&host(), &alive_));
  host().StartRoutine(TickEachFrame(&host(), &alive_));
  other.StartRoutine(TickEachFrame(&other, &alive_));
  rt().Frame();
  host().StopAllRoutines();
  rt().RunFrames(2);
  // Two routines with two ticks each, from the start and the first frame. The other component has
  // one routine with a tick at the start and three frames: 1 + 3 = 4.
  EXPECT_EQ(host().ticks, 4);
  EXPECT_EQ(other.ticks, 4);
  EXPECT_EQ(alive_, 1);
}

TEST_F(RoutineTest, InvokeCallsOnceAfterItsDelay) {
  int calls = 0;
  host().Invoke([&calls] { ++calls; }, 0.5);
  // Adds 100 so that a call slipping through after the stop could not be mistaken for the wanted
  // one. Half a second is 30 frames, hence none after 29 and one after the next.
  auto cancelled = host().Invoke([&calls] { calls += 100; }, 0.25);
  host().StopRoutine(cancelled);
  rt().RunFrames(29);
  EXPECT_EQ(calls, 0);
  rt().Frame();
  EXPECT_EQ(calls, 1);
  rt().RunFrames(60);
  EXPECT_EQ(calls, 1);
}

TEST_F(RoutineTest, RoutinesStartAndStopRoutinesFromTheirBodies) {
  Trace trace;
  auto starter = [](Host* host, Trace* trace) -> Routine {
    co_await NextFrame();
    host->StartRoutine(Frames(trace, "started", 1));
    trace->Note("starter goes on");
    co_await NextFrame();
    trace->Note("starter ends");
  };
  auto selfStopping = [](Host* host, Trace* trace) -> Routine {
    co_await NextFrame();
    trace->Note("stopping itself");
    // Stopping a routine from its own body does not cut it off on the spot; it runs on to its next
    // wait and is not resumed from there.
    host->StopRoutine(host->mine);
    co_await NextFrame();
    trace->Note("never");
  };
  auto stopsAll = [](Host* host, Trace* trace) -> Routine {
    trace->Note("stopping all at once");
    host->StopAllRoutines();
    co_await NextFrame();
    trace->Note("never");
  };
  host().StartRoutine(starter(&host(), &trace));
  // The handle is stored only after StartRoutine returns. The body waits a frame before it reads
  // mine, so the value is there in time.
  host().mine = host().StartRoutine(selfStopping(&host(), &trace));
  auto& other = rt().objects().CreateObject("Other").AddComponent<Host>();
  auto all = other.StartRoutine(stopsAll(&other, &trace));
  // This routine stopped itself before StartRoutine had returned, so the handle it gives back is
  // already finished.
  EXPECT_TRUE(all.Finished());
  rt().RunFrames(4);
  // "started begins" comes before "starter goes on" because a routine started from another one's
  // body runs to its first wait before the starter continues.
  EXPECT_EQ(trace.Take(), (Lines{"stopping all at once@0", "started begins@1", "starter goes on@1",
                                 "stopping itself@1", "starter ends@2", "started ends@2"}));
  EXPECT_EQ(rt().routines().Count(), 0u);
}

TEST_F(RoutineTest, AThrowingRoutineIsLoggedAndEnds) {
  LogCapture log;
  auto throwsAtOnce = []() -> Routine {
    throw std::runtime_error("broke at once");
    // Never reached, but it makes the lambda a coroutine. Without it the exception would leave the
    // call itself, before StartRoutine was entered.
    co_return;
  };
  auto throwsLater = []() -> Routine {
    co_await NextFrame();
    throw std::runtime_error("broke later");
  };
  auto badCondition = []() -> Routine {
    // Thrown by the condition and not by the body, yet it must end the waiting routine in the same
    // way.
    std::function<bool()> condition = []() -> bool { throw std::runtime_error("broke waiting"); };
    co_await WaitUntil(condition);
  };
  auto atOnce = host().StartRoutine(throwsAtOnce());
  auto later = host().StartRoutine(throwsLater());
  auto waiting = host().StartRoutine(badCondition());
  host().StartRoutine(TickEachFrame(&host(), &alive_));
  EXPECT_TRUE(atOnce.Finished());
  rt().RunFrames(3);
  EXPECT_TRUE(later.Finished());
  EXPECT_TRUE(waiting.Finished());
  // The healthy routine beside the failing ones keeps its pace: one tick at the start and three
  // frames.
  EXPECT_EQ(host().ticks, 4);
  for (const char* message : {"broke at once", "broke later", "broke waiting"})
    EXPECT_TRUE(log.Contains(LogLevel::Error, message)) << message;
}

}  // namespace
}  // namespace engine
