// A game controller as SDL delivers it: a virtual gamepad plugged in and out while the window
// polls (SDL's offscreen driver, no X server), its buttons, trigger, D-pad and stick read by the
// real window layer, and through the presenter into a menu's focus.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/TempRuntime.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiWorld.h"
#include "present/HeldDirection.h"
#include "present/Presenter.h"
#include "present/Window.h"

namespace {

using engine::MenuAction;
using namespace std::chrono_literals;

using Actions = std::vector<MenuAction>;

// A gamepad with SDL's standard buttons and axes, attached while it lives.
class VirtualPad {
 public:
  // On failure joystick_ stays null and Plugged() returns false, so a test can assert on it
  // instead of working with half a pad.
  VirtualPad() {
    SDL_VirtualJoystickDesc desc;
    // Fields not set below must be zero, since SDL reads the whole description.
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    index_ = SDL_JoystickAttachVirtualEx(&desc);
    if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    if (!joystick_) return;
    // A raw axis value of 0 is the middle of the range and would count as a trigger pulled
    // halfway, so both are put at their lowest value before anyone polls.
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  }
  ~VirtualPad() { Unplug(); }
  // A copy would close and detach the same joystick a second time.
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool Plugged() const { return joystick_ != nullptr; }
  // The new state is seen only at SDL's next joystick update, so tests poll the window after
  // calling this.
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  // A stick's axis, -1..1.
  void Axis(SDL_GameControllerAxis axis, float value) {
    // For example 0.3 becomes 9830 and -1 becomes -32767, which keeps both ends within Sint16.
    SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value * 32767));
  }
  // A trigger, 0 (at rest) to 1: SDL reads the raw axis's whole range as the trigger's travel.
  void Trigger(SDL_GameControllerAxis axis, float pulled) {
    // Maps 0 to -32768 and 1 to 32767; 0.3 gives -13107, a negative raw value although the trigger
    // is partly pulled. Values outside 0..1 would not fit into Sint16.
    SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(pulled * 65535 - 32768));
  }
  // Closes the handle before detaching the device. Clearing joystick_ makes a second call do
  // nothing, so a test may unplug early and the destructor still runs.
  void Unplug() {
    if (!joystick_) return;
    SDL_JoystickClose(joystick_);
    SDL_JoystickDetachVirtual(index_);
    joystick_ = nullptr;
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

class ControllerTest : public chainline_test::RuntimeTest {
 protected:
  // SDL picks its video driver when video starts, so the variable must be set before a window is
  // opened; the 1 overrides a value already in the environment.
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    RuntimeTest::SetUp();
  }
  // Returns null when the window cannot be opened, and the tests then skip instead of failing.
  std::unique_ptr<present::Window> OpenWindow() {
    auto window = present::Window::Open({.title = "pad", .width = 800, .height = 600});
    if (!window) return nullptr;
    return std::move(*window);
  }
  // Polls until `done` holds for the state, at most a couple of seconds.
  template <class Done>
  bool PollUntil(present::Window& window, present::WindowState& state, Done done) {
    // 200 rounds of 10 ms make about two seconds. It returns on the very poll that satisfies the
    // condition, so flags that last a single poll are still set in the state when the caller looks
    // at them.
    for (int i = 0; i < 200; ++i) {
      window.Poll(state);
      if (done()) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
};

TEST_F(ControllerTest, APadPluggedInRidesPressesGoesBackPausesAndLetsGoWhenUnplugged) {
  auto window = OpenWindow();
  if (!window) GTEST_SKIP() << "no OpenGL 3.3 context";
  present::WindowState state;
  // Declared after the window, so it is destroyed first and the pad is detached while the window
  // still exists.
  VirtualPad pad;
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  ASSERT_TRUE(PollUntil(*window, state, [&] { return window->Controllers() == 1; }))
      << "the plugged pad was never taken";

  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  ASSERT_TRUE(PollUntil(*window, state, [&] { return state.holdKeyHeld; }));
  // Still the state of the first poll that saw A down, so the press, the hold and the Submit must
  // all arrive together.
  EXPECT_TRUE(state.holdKeyPressed);
  EXPECT_EQ(state.menuActions, Actions{MenuAction::Submit}) << "A presses as it rides";
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  ASSERT_TRUE(PollUntil(*window, state, [&] { return !state.holdKeyHeld; }));

  pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.3f);
  window->Poll(state);
  EXPECT_FALSE(state.holdKeyHeld) << "a trigger barely touched does not ride";
  pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.9f);
  ASSERT_TRUE(PollUntil(*window, state, [&] { return state.holdKeyHeld; }));
  EXPECT_TRUE(state.menuActions.empty()) << "the trigger only rides";

  pad.Button(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_TRUE(PollUntil(*window, state, [&] { return state.backPressed; }));
  pad.Button(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_TRUE(PollUntil(*window, state, [&] { return state.pausePressed; }));
  // Start has not been released, so only the edge of the press may have set the flag.
  window->Poll(state);
  EXPECT_FALSE(state.pausePressed) << "a press counts once, not while held";

  // The trigger is still at 0.9 here and never gets a release, so the window itself has to drop
  // the hold when the pad goes.
  pad.Unplug();
  ASSERT_TRUE(PollUntil(*window, state, [&] { return window->Controllers() == 0; }));
  EXPECT_FALSE(state.holdKeyHeld) << "an unplugged pad's trigger rides no more";
}

TEST_F(ControllerTest, TheDpadAndTheStickMoveTheFocusAsAHeldArrowKeyDoes) {
  auto window = OpenWindow();
  if (!window) GTEST_SKIP() << "no OpenGL 3.3 context";
  present::WindowState state;
  VirtualPad pad;
  ASSERT_TRUE(PollUntil(*window, state, [&] { return window->Controllers() == 1; }));

  Actions moves;
  // Gathers the menu actions of each poll for a stretch of real time. The moves add up across
  // calls until the test clears them.
  auto collect = [&](std::chrono::milliseconds during) {
    const auto end = std::chrono::steady_clock::now() + during;
    while (std::chrono::steady_clock::now() < end) {
      window->Poll(state);
      moves.insert(moves.end(), state.menuActions.begin(), state.menuActions.end());
      std::this_thread::sleep_for(10ms);
    }
  };
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  // Shorter than the 0.4 s pause before the first repeat that HeldDirectionTest below pins down.
  collect(250ms);
  EXPECT_EQ(moves, Actions{MenuAction::Right}) << "one move, then a pause before repeating";
  // Now 750 ms in all: moves at 0, 0.4 and 0.52 s already make three, and the lower bound leaves
  // room for more.
  collect(500ms);
  EXPECT_GE(moves.size(), 3u) << "held on, it repeats";
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  // Lets the release be polled before the list is cleared, so a last repeat is not counted against
  // the quiet stretch. That stretch, 450 ms, outlasts the pause before a repeat.
  collect(100ms);
  moves.clear();
  collect(450ms);
  EXPECT_TRUE(moves.empty()) << "let go, it stops";

  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.3f);  // inside the dead zone
  collect(200ms);
  EXPECT_TRUE(moves.empty()) << "a stick resting off centre moves nothing";
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -0.9f);  // pushed up (SDL's Y points down)
  collect(200ms);
  EXPECT_EQ(moves, Actions{MenuAction::Up});
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  // The stick has to be seen at rest before it is pushed left. The list is not cleared, so Up
  // stays in front of Left in the last check.
  collect(100ms);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, -0.8f);
  collect(100ms);
  EXPECT_EQ(moves, (Actions{MenuAction::Up, MenuAction::Left}));
}

// The pad through the presenter into the engine's UI: the D-pad moves the menu's focus from the
// first button to the one on its right, and A presses that one.
TEST_F(ControllerTest, ThePadDrivesAMenuThroughThePresenter) {
  PutResource("Menu", R"({"name": "Menu", "components": [{"type": "Canvas",
      "referenceResolution": [800, 600]}], "children": [
    {"name": "Screen", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
      "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}], "children": [
      {"name": "Left", "components": [{"type": "RectTransform", "anchoredPosition": [-150, 0],
        "sizeDelta": [200, 100]}, {"type": "Image"}, {"type": "Button"}]},
      {"name": "Right", "components": [{"type": "RectTransform", "anchoredPosition": [150, 0],
        "sizeDelta": [200, 100]}, {"type": "Image"}, {"type": "Button"}]}]}]})");
  engine::GameObject* menu = rt().objects().Instantiate("Menu");
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> pressed;
  // Each listener adds its button's name to one shared list, which shows both which button was
  // pressed and how often. It keeps the name as a pointer, so callers pass string literals.
  auto listen = [&](const char* name) {
    return menu->Find(std::string("Screen/") + name)
        ->GetComponent<engine::Button>()
        ->onClick.Add([&pressed, name] { pressed.emplace_back(name); });
  };
  engine::Connection left = listen("Left"), right = listen("Right");
  present::PresenterOptions options;
  options.window = {.title = "pad", .width = 800, .height = 600};
  options.font = CHAINLINE_BUILD_ASSETS "/Fonts/DejaVuSans.ttf";
  auto presenter = present::Presenter::Create(rt(), std::move(options));
  if (!presenter) GTEST_SKIP() << presenter.message();
  const engine::FocusNavigator& focus = engine::UiWorld::Instance().Focus();
  // Runs whole runtime frames instead of polling: with the presenter created on this runtime, a
  // frame also reads the window. Gives up after 200 frames.
  auto frames = [&](auto done) {
    for (int i = 0; i < 200; ++i) {
      rt().Frame();
      if (done()) return true;
    }
    return false;
  };
  VirtualPad pad;
  ASSERT_TRUE(frames([&] { return (*presenter)->window().Controllers() == 1; }));

  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);  // the first move shows the focus
  ASSERT_TRUE(frames([&] { return focus.Shown(); }));
  EXPECT_EQ(focus.Focus()->gameObject().Name(), "Left");
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  // A frame has to see the button up. Kept down, it would only repeat after the pause; pressed
  // anew, it moves at once.
  rt().Frame();
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  ASSERT_TRUE(frames([&] { return focus.Focus()->gameObject().Name() == "Right"; }));
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  ASSERT_TRUE(frames([&] { return !pressed.empty(); }));
  EXPECT_EQ(pressed, std::vector<std::string>{"Right"});
  // A has not been released yet, so this is checked while the button is really down.
  EXPECT_FALSE(rt().input().PointerOrHoldKeyHeld()) << "on a menu A presses and rides no one";
}

TEST(HeldDirectionTest, OneMoveThenRepeatsAfterAPauseAndALatePollMovesOnce) {
  // The time is passed in as seconds, so the test needs no waiting, and moves are appended to the
  // list rather than replacing it.
  present::HeldDirection held;
  Actions out;
  held.Hold(MenuAction::Down, 0, out);
  held.Hold(MenuAction::Down, 0.39, out);
  EXPECT_EQ(out.size(), 1u);
  // The first repeat was due at 0.4, so this call adds the second move. The one at 0.5 adds
  // nothing, and 0.54 adds the third, due at 0.52.
  held.Hold(MenuAction::Down, 0.41, out);
  held.Hold(MenuAction::Down, 0.5, out);
  held.Hold(MenuAction::Down, 0.54, out);
  EXPECT_EQ(out.size(), 3u) << "at 0.4 and 0.52";
  // At 0.12 s apart some twenty repeats would have come due since 0.52; a single one is added, so
  // a stall does not send the focus racing.
  held.Hold(MenuAction::Down, 3.0, out);
  EXPECT_EQ(out.size(), 4u) << "a poll long after moves once";
  // Only 0.01 s after the last move, yet it counts as the fifth: a change of direction does not
  // wait for the repeat.
  held.Hold(MenuAction::Left, 3.01, out);
  EXPECT_EQ(out.back(), MenuAction::Left) << "a new direction moves at once";
  // No direction held adds nothing, however much time passes, so the count stays at five.
  held.Hold(std::nullopt, 3.02, out);
  held.Hold(std::nullopt, 9, out);
  EXPECT_EQ(out.size(), 5u);
}

}  // namespace
