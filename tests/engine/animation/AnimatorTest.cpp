/*
 * Loads animators from JSON prefabs into a real runtime and checks what they do to component
 * fields, actions, parameters and hand goals. A test writes a prefab as a resource file,
 * instantiates it, advances a manual clock by whole frames, then reads the result back from the
 * Animator and the components it drives. FadeProbe, Dial and HandsOnBars are the receiving ends,
 * offering fields to curves, actions to clip events and a handler to the IK pass. Their types must
 * be registered on a runtime before a prefab naming them is loaded, so replacing the runtime means
 * registering them again.
 */
#include "engine/animation/Animator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/TempRuntime.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sixty-four frames make one second, so a 0.5 s clip takes 32 frames and a 0.25 s clip 16; the
// frame counts in the tests depend on this value.
constexpr double kFrame = 1.0 / 64;  // exact in binary, so clip ends land on frame boundaries

// The overlay's end-of-fade receiver; like the fade system, it can answer with "FadeIn".
class FadeProbe : public Component {
 public:
  int completed = 0;
  bool answerWithFadeIn = true;
  void OnFadeCompleted() {
    ++completed;
    // Called while the animator is evaluating, so the trigger waits and FadeIn is entered on the
    // following frame.
    if (answerWithFadeIn) gameObject().GetComponent<Animator>()->SetTrigger("FadeIn");
  }
  void VisitActions(ActionVisitor& a) override {
    // The clip event finds its receiver by this string, so it must match the action named in
    // kFader.
    a.Action("OnFadeCompleted", this, &FadeProbe::OnFadeCompleted);
  }
};

// Numeric fields of each kind for curves, and counters for events.
class Dial : public Component {
 public:
  float level = 0;
  Vec3 offset;
  Color tint;
  int ticks = 0, ends = 0;
  void VisitFields(FieldVisitor& v) override {
    v.Field("level", level);
    v.Field("offset", offset);
    v.Field("tint", tint);
    // An integer, exposed so that a controller can name a field that exists but cannot be keyed; a
    // load error case relies on it.
    v.Field("ticks", ticks);
  }
  void VisitActions(ActionVisitor& a) override {
    a.Action("Tick", [this] { ++ticks; });
    a.Action("End", [this] { ++ends; });
  }
};

// Neither transition has a "from", so both can be taken whatever the current state: Clear to
// FadeOut, FadeOut to FadeIn, FadeIn back to FadeOut. The event sits on FadeOut's last instant,
// when alpha reaches 1.
const char* const kFader = R"({"name": "Fader", "components": [{"type": "Canvas"}],
  "children": [{"name": "Overlay", "components": [
    {"type": "Image", "color": [0, 0, 0, 0]},
    {"type": "FadeProbe"},
    {"type": "Animator", "defaultState": "Clear",
     "parameters": [{"name": "FadeOut", "type": "Trigger"}, {"name": "FadeIn", "type": "Trigger"}],
     "states": [
       {"name": "Clear"},
       {"name": "FadeOut", "clip": {"length": 0.5,
         "curves": [{"component": "Image", "field": "color", "channel": "a",
                     "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]}],
         "events": [{"time": 0.5, "action": "OnFadeCompleted"}]}},
       {"name": "FadeIn", "clip": {"length": 0.5,
         "curves": [{"component": "Image", "field": "color", "channel": "a",
                     "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 0}]}]}}],
     "transitions": [{"to": "FadeOut", "conditions": [{"parameter": "FadeOut"}]},
                     {"to": "FadeIn", "conditions": [{"parameter": "FadeIn"}]}]}]}]})";

class AnimatorTest : public chainline_test::RuntimeTest {
 protected:
  // Stands in for the base SetUp, so the runtime is made once, with kFrame as its frame length.
  void SetUp() override {
    MakeRuntime(kFrame);
    rt().registry().Register<FadeProbe>("FadeProbe");
    rt().registry().Register<Dial>("Dial");
  }
  // An object whose animator (fields `animator`) drives a Dial on its child "Needle". Each rig
  // gets a file of its own, as parsed files are cached by path.
  GameObject* Rig(const std::string& animator) {
    const std::string path = "Anim/Rig" + std::to_string(++rigs_);
    // The text is spliced in after a comma, so it must hold at least one JSON field and no outer
    // braces. Root and Needle both carry a Dial, which lets a curve with a path be told from one
    // without.
    rig_file_ = PutResource(path, R"({"name": "Rig", "components": [{"type": "Dial"},
        {"type": "Animator", )" + animator +
                                      R"(}],
        "children": [{"name": "Needle", "components": [{"type": "Dial"}]}]})");
    return rt().objects().Instantiate(path);
  }

  int rigs_ = 0;
  // Path of the latest rig's file, set before loading so that it is known even when the load
  // fails.
  fs::path rig_file_;
};

TEST_F(AnimatorTest, FaderCoversCallsBackAndUncoversOncePerRequest) {
  PutResource("UI/Fader", kFader);
  GameObject* fader = rt().objects().Instantiate("UI/Fader");
  ASSERT_NE(fader, nullptr);
  GameObject* overlay = fader->Find("Overlay");
  auto* animator = overlay->GetComponent<Animator>();
  auto* image = overlay->GetComponent<Image>();
  auto* probe = overlay->GetComponent<FadeProbe>();
  rt().RunFrames(4);
  EXPECT_EQ(animator->CurrentState(), "Clear");
  EXPECT_EQ(image->color.a, 0);

  // Requested twice while the game is paused: nothing moves, the trigger waits.
  rt().time().SetTimeScale(0);
  animator->SetTrigger("FadeOut");
  animator->SetTrigger("FadeOut");
  rt().RunFrames(40);
  EXPECT_EQ(animator->CurrentState(), "Clear");
  EXPECT_TRUE(animator->GetBool("FadeOut"));

  rt().time().SetTimeScale(1);
  // The first of these frames both enters FadeOut and plays it, so after 31 frames the state is
  // 31/64 s in and alpha is (31/64) / 0.5 = 31/32, one frame short of the event.
  rt().RunFrames(31);
  EXPECT_EQ(animator->CurrentState(), "FadeOut");
  EXPECT_FALSE(animator->GetBool("FadeOut"));  // consumed on entry, once for both requests
  EXPECT_FLOAT_EQ(image->color.a, 31.0f / 32);
  EXPECT_EQ(probe->completed, 0);
  // Frame 32 lands on 0.5 s, where the last key is applied and the event fires in the same frame.
  rt().Frame();
  EXPECT_EQ(image->color.a, 1);
  EXPECT_EQ(probe->completed, 1);

  rt().Frame();
  EXPECT_EQ(animator->CurrentState(), "FadeIn");
  rt().RunFrames(31);
  EXPECT_EQ(image->color.a, 0);
  // A clip that does not loop holds its last value, and nothing asks for another fade, so the
  // count stays at 1.
  rt().RunFrames(100);
  EXPECT_EQ(animator->CurrentState(), "FadeIn");
  EXPECT_EQ(image->color.a, 0);
  EXPECT_EQ(probe->completed, 1);
  EXPECT_EQ(image->color.r, 0);  // only alpha is keyed

  // Starting from FadeIn shows that the transition is not tied to Clear.
  animator->SetTrigger("FadeOut");
  rt().RunFrames(32);
  EXPECT_EQ(probe->completed, 2);
}

TEST_F(AnimatorTest, UnscaledFaderRunsWhileTheGameIsPaused) {
  std::string fader = kFader;
  // 19 is the length of the text searched for, trailing comma included; change the two together,
  // or the fields after it are damaged.
  fader.replace(fader.find(R"("type": "Animator",)"), 19,
                R"("type": "Animator", "updateMode": "UnscaledTime",)");
  PutResource("UI/Fader", fader);
  GameObject* fader_object = rt().objects().Instantiate("UI/Fader");
  ASSERT_NE(fader_object, nullptr);
  auto* animator = fader_object->Find("Overlay")->GetComponent<Animator>();
  auto* probe = fader_object->Find("Overlay")->GetComponent<FadeProbe>();
  rt().time().SetTimeScale(0);
  animator->SetTrigger("FadeOut");
  // Scaled time stands still here, so reaching the event at 0.5 s after 32 frames proves that
  // unscaled time drives this animator.
  rt().RunFrames(32);
  EXPECT_EQ(probe->completed, 1);
}

// In 64 frames the looping clip ends 4 times and ticks 4 x 2 = 8 times; the ninth tick is the
// event at time 0 of the fifth pass, which begins at exactly 1 s. No frame lands on the end of the
// 0.4 s clip, as frame 25 is at 0.390625 s and frame 26 at 0.40625 s, yet its end event must still
// fire once.
TEST_F(AnimatorTest, EventsFireOncePerPassIncludingAtTheClipEnd) {
  const std::string events = R"("events": [{"time": 0, "action": "Tick"},
      {"time": 0.125, "action": "Tick"}, {"time": 0.25, "action": "End"}])";
  struct Case {
    const char* name;
    std::string clip;
    int ticks, ends;
  };
  // One second is four passes of a 0.25 s clip.
  const Case cases[] = {
      {"once", R"("length": 0.25, )" + events, 2, 1},
      {"looping", R"("length": 0.25, "loop": true, )" + events, 9, 4},
      {"end not a binary fraction", R"("length": 0.4, "events": [{"time": 0.4, "action": "End"}])",
       0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* rig = Rig(R"("states": [{"name": "Spin", "clip": {)" + c.clip + "}}]");
    ASSERT_NE(rig, nullptr);
    rt().RunFrames(64);
    auto* dial = rig->GetComponent<Dial>();
    EXPECT_EQ(dial->ticks, c.ticks);
    EXPECT_EQ(dial->ends, c.ends);
    rt().objects().Destroy(rig);
    rt().Frame();
  }
}

TEST_F(AnimatorTest, CurvesKeyFloatsVectorsAndColoursOfDescendants) {
  // A curve without a path acts on the animator's own object. The channel curve must stay after
  // the whole-vector one, as both write offset.y and the later write stands.
  GameObject* rig = Rig(R"("states": [{"name": "Sweep", "clip": {"length": 1, "curves": [
      {"path": "Needle", "component": "Dial", "field": "level",
       "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 10}, {"time": 1, "value": 0}]},
      {"path": "Needle", "component": "Dial", "field": "offset",
       "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [2, 4, -8]}]},
      {"component": "Dial", "field": "tint", "keys": [{"time": 1, "value": [0, 0.5, 1, 0]}]},
      {"path": "Needle", "component": "Dial", "field": "offset", "channel": "y",
       "keys": [{"time": 0, "value": 100}]}]}}])");
  ASSERT_NE(rig, nullptr);
  rt().RunFrames(16);  // a quarter second in
  auto* needle = rig->Find("Needle")->GetComponent<Dial>();
  // A quarter second is halfway to the key at 0.5, so level is 10 / 2 = 5; offset is a quarter of
  // (2, 4, -8), with y replaced by 100.
  EXPECT_FLOAT_EQ(needle->level, 5);
  EXPECT_EQ(needle->offset, (Vec3{0.5f, 100, -2}));  // the later channel curve wins on y
  EXPECT_EQ(rig->GetComponent<Dial>()->tint, (Color{0, 0.5f, 1, 0}));  // held before its key
  // 80 frames in all, or 1.25 s, is past the end of a clip that does not loop, so the values at 1
  // s are held.
  rt().RunFrames(64);
  EXPECT_FLOAT_EQ(needle->level, 0);
  EXPECT_EQ(needle->offset, (Vec3{2, 100, -8}));
}

TEST_F(AnimatorTest, ParametersDriveTransitionsAndExitTime) {
  GameObject* rig = Rig(R"(
      "parameters": [{"name": "ride", "type": "Bool"}, {"name": "speed", "type": "Float"},
                     {"name": "gear", "type": "Int", "default": 1}, {"name": "crash", "type": "Trigger"}],
      "defaultState": "Idle",
      "states": [{"name": "Idle"}, {"name": "Ride"}, {"name": "Fast"}, {"name": "Top"},
                 {"name": "Crash", "clip": {"length": 0.25}}],
      "transitions": [
        {"to": "Crash", "conditions": [{"parameter": "crash"}]},
        {"from": "Crash", "to": "Idle", "hasExitTime": true},
        {"from": "Idle", "to": "Ride", "conditions": [{"parameter": "ride", "equals": true}]},
        {"from": "Ride", "to": "Idle", "conditions": [{"parameter": "ride", "equals": false}]},
        {"from": "Ride", "to": "Fast", "conditions": [{"parameter": "speed", "greater": 2}]},
        {"from": "Fast", "to": "Ride", "conditions": [{"parameter": "speed", "less": 1}]},
        {"from": "Fast", "to": "Top", "conditions": [{"parameter": "gear", "equals": 3}]}])");
  ASSERT_NE(rig, nullptr);
  auto* animator = rig->GetComponent<Animator>();
  EXPECT_EQ(animator->GetInteger("gear"), 1);
  // What to do before a frame, and the state expected after it. Lambdas without captures convert
  // to the plain function pointer.
  struct Step {
    void (*act)(Animator&);
    const char* state;
  };
  // Steps build on one another, as parameters keep their values: with speed still 2.5, gear 2
  // leaves Fast alone because Top needs 3, and then speed 0.5 is below 1 and leads back to Ride.
  const Step steps[] = {
      {[](Animator&) {}, "Idle"},
      {[](Animator& a) { a.SetBool("ride", true); }, "Ride"},
      {[](Animator& a) { a.SetFloat("speed", 2); }, "Ride"},  // not greater than 2
      {[](Animator& a) { a.SetFloat("speed", 2.5f); }, "Fast"},
      {[](Animator& a) { a.SetInteger("gear", 2); }, "Fast"},
      {[](Animator& a) { a.SetFloat("speed", 0.5f); }, "Ride"},
      {[](Animator& a) {
         // With ride false the transition from Ride to Idle holds too, yet Crash must win. It also
         // keeps Idle from leaving for Ride once the crash is over.
         a.SetTrigger("crash");
         a.SetBool("ride", false);
       },
       "Crash"},
      {[](Animator& a) {
         // Setting and withdrawing the trigger before the frame leaves nothing pending, so Crash
         // plays on without a restart; the frame count below relies on that.
         a.SetTrigger("crash");
         a.ResetTrigger("crash");
       },
       "Crash"},
  };
  for (const Step& step : steps) {
    step.act(*animator);
    rt().Frame();
    EXPECT_EQ(animator->CurrentState(), step.state);
  }
  // The last two steps played two frames of Crash, so 14 more make 16 x 1/64 = 0.25 s.
  rt().RunFrames(14);  // the crash clip has 16 frames; its end is reached, not yet left
  EXPECT_EQ(animator->CurrentState(), "Crash");
  EXPECT_DOUBLE_EQ(animator->NormalizedTime(), 1);
  rt().Frame();
  EXPECT_EQ(animator->CurrentState(), "Idle");
  EXPECT_DOUBLE_EQ(animator->StateTime(), kFrame);  // entered, then played this frame

  LogCapture log;
  animator->SetFloat("ride", 1);
  animator->SetBool("jump", true);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"ride\" is a Bool"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no parameter \"jump\""));
}

// Sets hand goals each pass while asked to, as a rider's pose component does.
class HandsOnBars : public Component {
 public:
  bool active = true;
  int passes = 0;
  void OnIK(int layer) {
    // Counted before the early return, so passes includes the calls that set no goal.
    ++passes;
    if (!active || layer != 0) return;
    auto* animator = gameObject().GetComponent<Animator>();
    animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
    animator->SetIKRotationWeight(AvatarIKGoal::RightHand, 2);  // clamped
    animator->SetIKPosition(AvatarIKGoal::RightHand, {1, 2, 3});
    animator->SetIKRotation(AvatarIKGoal::RightHand, Quat::Euler(0, 90, 0));
    animator->SetLookAtWeight(1, 0.5f);
    animator->SetLookAtPosition({0, 1, 5});
  }
};

TEST_F(AnimatorTest, IKPassFollowsEachEvaluationAndWeightsResetBetweenPasses) {
  GameObject* rig = Rig(R"("states": [{"name": "Idle"}])");
  ASSERT_NE(rig, nullptr);
  auto& hands = rig->AddComponent<HandsOnBars>();
  auto* animator = rig->GetComponent<Animator>();
  animator->IKPass.Add<&HandsOnBars::OnIK>(&hands);

  rt().RunFrames(2);
  EXPECT_EQ(hands.passes, 2);
  const IKGoal& hand = animator->GetIKGoal(AvatarIKGoal::RightHand);
  EXPECT_EQ(hand.position, (Vec3{1, 2, 3}));
  EXPECT_EQ(hand.positionWeight, 1);
  EXPECT_EQ(hand.rotationWeight, 1);
  EXPECT_EQ(animator->GetIKGoal(AvatarIKGoal::LeftFoot).positionWeight, 0);
  EXPECT_EQ(animator->GetLookAt().weight, 1);
  EXPECT_EQ(animator->GetLookAt().bodyWeight, 0.5f);
  EXPECT_EQ(animator->GetLookAt().position, (Vec3{0, 1, 5}));

  // The handler still runs but sets nothing, so zero weights show that the animator clears them
  // between passes. A pose has to be set again on every pass to last.
  hands.active = false;
  rt().Frame();
  EXPECT_EQ(animator->GetIKGoal(AvatarIKGoal::RightHand).positionWeight, 0);
  EXPECT_EQ(animator->GetLookAt().weight, 0);
  rt().time().SetTimeScale(0);
  rt().Frame();
  EXPECT_EQ(hands.passes, 3);  // no evaluation, no pass
}

TEST_F(AnimatorTest, BadControllersAreLoadErrorsNamingFileObjectAndField) {
  // Left open after the field key; a case that uses it adds the field name and closes the braces.
  const std::string curve = R"({"path": "Needle", "component": "Dial", "field": )";
  struct Case {
    std::string animator;
    std::string problem;
  };
  // Problems are matched as parts of the logged message, so some begin at the Animator and others
  // deeper in the path. The first two cases differ in kind: "colour" is no field of Dial, while
  // "ticks" is one of a type that curves cannot drive.
  const Case cases[] = {
      {R"("states": [{"name": "A", "clip": {"curves": [)" + curve + R"("colour", "keys": []}]}}])",
       "Animator.states[0].clip.curves[0].field: Dial has no field \"colour\""},
      {R"("states": [{"name": "A", "clip": {"curves": [)" + curve + R"("ticks", "keys": []}]}}])",
       "Dial.ticks is not a number, vector or colour"},
      {R"("states": [{"name": "A", "clip": {"curves": [)" + curve +
           R"("tint", "channel": "w", "keys": []}]}}])",
       "curves[0].channel: Dial.tint has no channel \"w\""},
      {R"("states": [{"name": "A", "clip": {"curves": [)" + curve +
           R"("offset", "keys": [{"time": 0, "value": 1}]}]}}])",
       "curves[0].keys[0]: expected 3 number(s)"},
      {R"("states": [{"name": "A", "clip": {"curves": [{"component": "Gauge", "field": "x"}]}}])",
       "curves[0].component: unknown component type \"Gauge\""},
      {R"("states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 2, "action": "T"}]}}])",
       "events[0].time: outside the clip"},
      {R"("states": [{"name": "A"}], "transitions": [{"to": "B", "hasExitTime": true}])",
       "transitions[0].to: no state \"B\""},
      {R"("parameters": [{"name": "s", "type": "Float"}], "states": [{"name": "A"}],
          "transitions": [{"to": "A", "conditions": [{"parameter": "s"}]}])",
       "transitions[0].conditions[0]: only a trigger or a bool is set"},
      {R"("states": [{"name": "A"}], "defaultState": "Z")", "defaultState: no state \"Z\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    // A fresh capture for each case, so an earlier case's error cannot satisfy this one.
    LogCapture log;
    EXPECT_EQ(Rig(c.animator), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, rig_file_.string() + ": Rig: "));
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.problem));
  }
}

// Nobody watching: an animator that keys nothing, calls nothing and has no pose handler is left
// alone; one that does any of these runs exactly as it does in a watched runtime.
TEST_F(AnimatorTest, UnwatchedAnimatorRunsOnlyWhenItMovesSomething) {
  // Here runs is the outcome expected when unwatched; in the watched runtime all the cases run.
  struct Case {
    const char* what;
    std::string animator;
    bool poseHandler;
    bool runs;
  };
  // Stops inside the clip object, so a case can add curves or events before closing it.
  const std::string looping =
      R"("states": [{"name": "Spin", "clip": {"length": 0.25, "loop": true)";
  const std::vector<Case> cases = {
      {"nothing keyed or called", looping + "}}]", false, false},
      {"a curve",
       looping + R"(, "curves": [{"path": "Needle", "component": "Dial", "field": "level",
          "keys": [{"time": 0, "value": 0}, {"time": 0.25, "value": 1}]}]}}])",
       false, true},
      {"an event", looping + R"(, "events": [{"time": 0.1, "action": "Tick"}]}}])", false, true},
      {"a pose handler", looping + "}}]", true, true},
  };
  for (bool presented : {true, false}) {
    // The new runtime lacks the registrations made in SetUp, so they are repeated. The rig counter
    // goes on, which keeps file names distinct across both runtimes.
    MakeRuntime(kFrame, presented);
    rt().registry().Register<FadeProbe>("FadeProbe");
    rt().registry().Register<Dial>("Dial");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (presented ? ", watched" : ", unwatched"));
      GameObject* rig = Rig(c.animator);
      ASSERT_NE(rig, nullptr);
      auto* animator = rig->GetComponent<Animator>();
      HandsOnBars* hands = nullptr;
      if (c.poseHandler) {
        // Subscribed after loading but before the first frame, so the choice to leave an animator
        // alone cannot rest on its file alone.
        hands = &rig->AddComponent<HandsOnBars>();
        animator->IKPass.Add<&HandsOnBars::OnIK>(hands);
      }
      // 8 frames are 0.125 s, half the looping clip, so StateTime is read before it could wrap.
      rt().RunFrames(8);
      const bool runs = presented || c.runs;
      EXPECT_EQ(animator->StateTime(), runs ? 8 * kFrame : 0);
      if (hands) {
        EXPECT_EQ(hands->passes, runs ? 8 : 0);
      }
      rt().objects().Destroy(rig);
      rt().Frame();
    }
  }
}

// The component type and field are valid, so the prefab loads although the path leads nowhere. The
// error names the live object, Rig(Clone), and the state instead of the file.
TEST_F(AnimatorTest, CurveOnAMissingObjectIsReportedWhenBound) {
  LogCapture log;
  GameObject* rig = Rig(R"("states": [{"name": "A", "clip": {"curves": [
      {"path": "Hand", "component": "Dial", "field": "level", "keys": [{"time": 0, "value": 1}]}]}}])");
  ASSERT_NE(rig, nullptr);
  rt().Frame();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Rig(Clone): state \"A\", curve on \"Hand\""));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no object"));
}

}  // namespace
}  // namespace engine
