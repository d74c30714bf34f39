/*
 * Moves a pointer over a menu built from JSON and checks the laid-out rectangles, their drawing
 * order, clicks, drags and hover states. Input set on the runtime takes effect when a frame runs,
 * so the tests alternate between changing input or objects and calling Frame. The fixture
 * instantiates the menu and counts clicks on its two buttons; the tests read those counters, the
 * widgets' visual states and the counters of UiWorld. Screen positions have y pointing up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Runtime.h"
#include "engine/TempRuntime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWorld.h"

namespace engine {
namespace {

// A menu of 1280x720 canvas units on the default 1280x720 screen, so canvas units are pixels:
// Play spans x 540..740, y 310..410; Volume x 440..840, y 140..180; the dialogue's Ok button
// x 590..690, y 335..385, over Play. The fader canvas comes first in the file but sorts above.
constexpr const char* kMenu = R"({"name": "UI", "children": [
  {"name": "Fader", "components": [{"type": "Canvas", "referenceResolution": [1280, 720],
                                    "sortingOrder": 10}], "children": [
    {"name": "Cover", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0, 0, 0, 0]}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
   "children": [
    {"name": "Menu", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image"}], "children": [
      {"name": "Play", "components": [
        {"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Image"}, {"type": "Button"}],
       "children": [
        {"name": "Label", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "Play"}]}]},
      {"name": "Volume", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [400, 40]},
        {"type": "Slider", "maxValue": 10, "wholeNumbers": true}]}]},
    {"name": "Dialogue", "active": false, "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": [0, 0, 0, 0.5]}], "children": [
      {"name": "Ok", "components": [
        {"type": "RectTransform", "sizeDelta": [100, 50]}, {"type": "Image"},
        {"type": "Button"}]}]}]}]})";

// The centre of the screen, and so the middle of both Play and the dialogue's Ok: opening the
// dialogue changes which button this one point meets.
constexpr Vec2 kPlay{640, 360};
constexpr Vec2 kBeside{300, 600};  // on the menu's background only

class PointerTest : public chainline_test::RuntimeTest {
 protected:
  // The base SetUp comes first because rt() is used right after it, and the resource must be
  // written before Instantiate asks for it. A null result is a fatal failure, which makes
  // GoogleTest skip the test body, so the tests use ui_ unchecked. Ok can be found and listened to
  // while its dialogue is inactive.
  void SetUp() override {
    RuntimeTest::SetUp();
    PutResource("UI", kMenu);
    ui_ = rt().objects().Instantiate("UI");
    ASSERT_NE(ui_, nullptr);
    Listen("Canvas/Menu/Play", plays_);
    Listen("Canvas/Dialogue/Ok", oks_);
  }
  // Paths are relative to the instantiated root, so they start at Canvas or Fader. Find's result
  // is dereferenced unchecked: the path must exist.
  GameObject& At(const std::string& path) { return *ui_->Find(path); }
  template <class T>
  T& Get(const std::string& path) {
    return *At(path).GetComponent<T>();
  }
  void Listen(const std::string& path, int& count) {
    // The lambda holds a reference to count, so the counter must outlive the connection; the
    // fixture's own members are passed for this.
    connections_.push_back(Get<Button>(path).onClick.Add([&count] { ++count; }));
  }
  // Runs one frame with the pointer at a place, held or not. Presses and releases come from the
  // difference between calls: false then true is a press, true then false a release, and true
  // twice is a drag.
  void Pointer(Vec2 at, bool held) {
    rt().input().SetPointerPosition(at);
    rt().input().SetPointerHeld(held);
    rt().Frame();
  }

  GameObject* ui_ = nullptr;
  int plays_ = 0;
  int oks_ = 0;
  std::vector<Connection> connections_;
};

TEST_F(PointerTest, LayoutGivesTheRectanglesOfTheCanvasScaledToTheScreen) {
  for (Vec2 screen : {Vec2{1280, 720}, Vec2{2560, 1440}, Vec2{1000, 1000}}) {
    rt().screen().SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    const Canvas& canvas = Get<Canvas>("Canvas");
    const float scale = canvas.ScaleFactor(screen);
    const Vec2 units = canvas.SizeOn(screen);
    int checked = 0;
    for (const UiElement& e : UiWorld::Instance().Layout()) {
      // The fader's elements belong to the other canvas, and the canvas object itself is listed
      // without a RectTransform, so both are passed over.
      if (e.canvas != &canvas || !e.rectTransform) continue;
      const Rect expected = e.rectTransform->RectOnCanvas(units);
      EXPECT_EQ(e.canvasRect, expected) << e.object->Path();
      // canvasRect is in canvas units and rect in screen pixels: at 2560x1440 the scale is 2, so
      // Play's 540, 310, 200, 100 become 1080, 620, 400, 200.
      EXPECT_EQ(e.rect, (Rect{expected.x * scale, expected.y * scale, expected.width * scale,
                              expected.height * scale}));
      ++checked;
    }
    // Without this count the loop would also pass if it compared nothing.
    EXPECT_EQ(checked, 4) << "menu, play, label, volume; the dialogue is inactive";
  }
  rt().screen().SetSize(2560, 1440);
  TapScreen(rt(), {kPlay.x * 2, kPlay.y * 2});
  EXPECT_EQ(plays_, 1) << "taps meet the scaled rectangles";
}

TEST_F(PointerTest, ElementsComeInDrawingOrder) {
  auto names = [&] {
    std::vector<std::string> order;
    for (const UiElement& e : UiWorld::Instance().Layout()) order.push_back(e.object->Name());
    return order;
  };
  using Names = std::vector<std::string>;
  // Canvases are sorted by sortingOrder, so Fader with 10 comes last although it is first in the
  // file. Within a canvas a parent comes before its children, and siblings keep their order.
  EXPECT_EQ(names(), (Names{"Canvas", "Menu", "Play", "Label", "Volume", "Fader", "Cover"}));
  At("Canvas/Dialogue").SetActive(true);
  EXPECT_EQ(names(), (Names{"Canvas", "Menu", "Play", "Label", "Volume", "Dialogue", "Ok", "Fader",
                            "Cover"}));
  // Frames that change no hierarchy and no enabled piece keep the order; moving a widget or the
  // pointer only lays it out again.
  UiWorld& ui = UiWorld::Instance();
  // Read after names() has taken in the opened dialogue, so the loop starts from an up-to-date
  // order and must cause no rebuild.
  const std::uint64_t builds = ui.OrderBuilds();
  for (float x : {100.0f, 640.0f, 900.0f}) {
    Get<RectTransform>("Canvas/Dialogue/Ok").anchoredPosition.x = x;
    Pointer({x, 360}, x > 500);
  }
  EXPECT_EQ(ui.OrderBuilds(), builds);
  // Index 6 is Ok in the nine names above. Its centre is the canvas centre 640 plus the last x of
  // 900; taking off half its width gives 1490.
  EXPECT_EQ(ui.Layout()[6].rect.x, 640 + 900 - 50) << "Ok laid out where it was moved";
  // Volume becomes the dialogue's last child, after Ok, and a sortingOrder of -1 puts the fader
  // under the other canvas.
  At("Canvas/Menu/Volume").SetParent(&At("Canvas/Dialogue"));
  Get<Canvas>("Fader").sortingOrder = -1;
  EXPECT_EQ(names(), (Names{"Fader", "Cover", "Canvas", "Menu", "Play", "Label", "Dialogue", "Ok",
                            "Volume"}));

  // A label over a rider belongs to no canvas: the scene draws it, not the UI.
  EXPECT_TRUE(ui.WorldTexts().empty());
  GameObject& rider = rt().objects().CreateObject("Rider");
  Text& position = rt().objects().CreateObject("PositionText", &rider).AddComponent<Text>();
  EXPECT_EQ(names().size(), 9u);
  EXPECT_EQ(ui.WorldTexts(), (std::vector<Text*>{&position}));
  rider.SetActive(false);
  // Run for its effect alone: the list of world texts is read after a layout has seen the rider go
  // inactive.
  ui.Layout();
  EXPECT_TRUE(ui.WorldTexts().empty());
}

TEST_F(PointerTest, AClickIsAPressAndAReleaseOverTheSameButton) {
  TapScreen(rt(), kPlay);
  EXPECT_EQ(plays_, 1) << "the label on the button does not stop the tap";
  TapScreen(rt(), kBeside);
  EXPECT_EQ(plays_, 1);

  Pointer(kPlay, true);
  Pointer(kBeside, true);
  Pointer(kBeside, false);
  EXPECT_EQ(plays_, 1) << "released away from the button";
  Pointer(kBeside, true);
  Pointer(kPlay, true);
  Pointer(kPlay, false);
  EXPECT_EQ(plays_, 1) << "pressed away from the button";
  Pointer(kPlay, true);
  EXPECT_EQ(plays_, 1) << "nothing happens until the release";
  Pointer(kPlay, false);
  EXPECT_EQ(plays_, 2);

  // A touch quicker than a frame: down and up before the next frame still clicks.
  rt().input().SetPointerHeld(true);
  // The pointer still rests on kPlay from the last Pointer call, so both the press and the release
  // land on the button.
  rt().input().SetPointerHeld(false);
  rt().Frame();
  EXPECT_EQ(plays_, 3);
  // Up and down again between frames ends the old press and starts a new one.
  Pointer(kBeside, true);
  rt().input().SetPointerPosition(kPlay);
  // The pointer is still held from kBeside. This release falls on Play but ends a press that began
  // elsewhere, so the count stays 3; the press after it starts on Play, and its release in the
  // next frame makes 4.
  rt().input().SetPointerHeld(false);
  rt().input().SetPointerHeld(true);
  rt().Frame();
  EXPECT_EQ(plays_, 3);
  Pointer(kPlay, false);
  EXPECT_EQ(plays_, 4);
}

// The window hands over every press and release of a frame in order, each where it happened.
TEST_F(PointerTest, EveryPressAndReleaseOfAFrameCountsInOrder) {
  Input& input = rt().input();
  for (int i = 0; i < 2; ++i) {
    input.PushPointer(kPlay, true);
    input.PushPointer(kPlay, false);
  }
  rt().Frame();
  EXPECT_EQ(plays_, 2) << "two clicks in one frame are two clicks";

  // Pressed on Play, released beside it, all in one frame: no click, wherever it ends.
  input.PushPointer(kPlay, true);
  input.PushPointer(kBeside, false);
  input.PushPointer(kPlay, false);  // no press before it: ignored
  // The stray release is dropped when it is pushed, not when the frame reads the queue, hence 2
  // and not 3.
  EXPECT_EQ(input.PointerEvents().size(), 2u);
  rt().Frame();
  EXPECT_EQ(plays_, 2);
  EXPECT_TRUE(input.PointerEvents().empty()) << "the queue lasts one frame";

  // A click that opens the dialogue, then a click on its Ok, in the same frame.
  connections_.push_back(Get<Button>("Canvas/Menu/Play").onClick.Add([this] {
    At("Canvas/Dialogue").SetActive(true);
  }));
  input.PushPointer(kPlay, true);
  input.PushPointer(kPlay, false);
  input.PushPointer(kPlay, true);
  input.PushPointer(kPlay, false);
  // The first click raises plays_ from 2 to 3 and opens the dialogue. The second pair of events
  // must be tested against the interface as it is after that, not as it was when the frame began.
  rt().Frame();
  EXPECT_EQ(plays_, 3);
  EXPECT_EQ(oks_, 1) << "the second click met the dialogue the first one opened";
}

// Riding reads the pointer as held for a frame in which it was pressed, however short the press.
TEST_F(PointerTest, APressShorterThanAFrameCountsAsHeldForThatFrame) {
  Input& input = rt().input();
  input.PushPointer(kBeside, true);
  input.PushPointer(kBeside, false);
  // PointerHeld gives the latest state, already released, while PointerHeldThisFrame remembers the
  // press until the frame has run.
  EXPECT_FALSE(input.PointerHeld());
  EXPECT_TRUE(input.PointerHeldThisFrame());
  EXPECT_TRUE(input.PointerOrHoldKeyHeld());
  rt().Frame();
  EXPECT_FALSE(input.PointerOrHoldKeyHeld()) << "only for that frame";

  At("Canvas/Menu").SetActive(false);  // as in a race: no menu takes the keys
  rt().Frame();
  input.SetHoldKeyHeld(true);
  input.SetHoldKeyHeld(false);
  EXPECT_TRUE(input.PointerOrHoldKeyHeld()) << "a tap of the hold key likewise";
  rt().Frame();
  EXPECT_FALSE(input.PointerOrHoldKeyHeld());
}

TEST_F(PointerTest, OverlaysStopThePointerWhileTheyShow) {
  At("Canvas/Dialogue").SetActive(true);
  TapScreen(rt(), kPlay);
  EXPECT_EQ(oks_, 1);
  TapScreen(rt(), {545, 315});  // Play's corner, outside Ok: the dialogue's background
  EXPECT_EQ(plays_, 0);
  EXPECT_TRUE(UiWorld::Instance().PointerOverUi());

  Get<Button>("Canvas/Dialogue/Ok").interactable = false;
  TapScreen(rt(), kPlay);
  // oks_ stays 1 from the first tap and plays_ stays 0, so the sum shows that neither button took
  // this one.
  EXPECT_EQ(oks_ + plays_, 1) << "a button that cannot be pressed still covers what is under it";

  At("Canvas/Dialogue").SetActive(false);
  // The cover stops the pointer while it is both a raycast target and not fully clear. The taps
  // below switch off one condition at a time, and either is enough to let Play be hit.
  Get<Image>("Fader/Cover").color.a = 0.5f;  // the fader covering the screen
  TapScreen(rt(), kPlay);
  EXPECT_EQ(plays_, 0);
  Get<Image>("Fader/Cover").raycastTarget = false;
  TapScreen(rt(), kPlay);
  EXPECT_EQ(plays_, 1);
  Get<Image>("Fader/Cover").raycastTarget = true;
  Get<Image>("Fader/Cover").color.a = 0;  // faded in: clear
  TapScreen(rt(), kPlay);
  EXPECT_EQ(plays_, 2);
}

TEST_F(PointerTest, IgnoredWidgetsAreNotReached) {
  struct Case {
    const char* what;
    void (*spoil)(GameObject& play);
  };
  const Case cases[] = {
      {"inactive", [](GameObject& play) { play.SetActive(false); }},
      {"disabled", [](GameObject& play) { play.GetComponent<Button>()->SetEnabled(false); }},
      {"not interactable",
       [](GameObject& play) { play.GetComponent<Button>()->interactable = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& play = At("Canvas/Menu/Play");
    c.spoil(play);
    TapScreen(rt(), kPlay);
    EXPECT_EQ(plays_, 0);
    // Puts back all three properties whichever one was spoiled, so that no case leans on the one
    // before it.
    play.SetActive(true);
    Get<Button>("Canvas/Menu/Play").SetEnabled(true);
    Get<Button>("Canvas/Menu/Play").interactable = true;
  }
  TapScreen(rt(), kPlay);
  EXPECT_EQ(plays_, 1);
}

TEST_F(PointerTest, ASliderFollowsThePointerFromPressToRelease) {
  Slider& volume = Get<Slider>("Canvas/Menu/Volume");
  std::vector<float> heard;
  Connection c = volume.onValueChanged.Add([&](float v) { heard.push_back(v); });
  // 26% along the slider is 2.6 on its range of 0 to 10, which rounds to 3.
  Pointer({440 + 400 * 0.26f, 160}, true);
  EXPECT_FLOAT_EQ(volume.Value(), 3) << "whole numbers";
  // The drag stays with the slider that was pressed, whatever lies under the pointer now. Just x
  // counts: 80% gives 8, and beyond the right end the value stops at 10.
  Pointer({440 + 400 * 0.8f, 500}, true);  // off the slider, still held
  EXPECT_FLOAT_EQ(volume.Value(), 8);
  Pointer({2000, 160}, true);
  EXPECT_FLOAT_EQ(volume.Value(), 10);
  Pointer({2000, 160}, false);
  // The slider's left end, which would set 0 if the drag were still on.
  Pointer({440, 160}, false);
  EXPECT_FLOAT_EQ(volume.Value(), 10) << "released: moving the pointer leaves it";
  EXPECT_EQ(heard, (std::vector<float>{3, 8, 10}));
  EXPECT_EQ(plays_, 0);
}

TEST_F(PointerTest, WidgetsShowHoverPressAndDisabled) {
  Button& play = Get<Button>("Canvas/Menu/Play");
  EXPECT_EQ(play.VisualState(), WidgetState::Normal);
  Pointer(kPlay, false);
  EXPECT_EQ(play.VisualState(), WidgetState::Highlighted);
  Pointer(kPlay, true);
  EXPECT_EQ(play.VisualState(), WidgetState::Pressed);
  // The press still belongs to Play while the pointer is away, which is why coming back with the
  // pointer held shows Pressed again.
  Pointer(kBeside, true);
  EXPECT_EQ(play.VisualState(), WidgetState::Normal) << "held, but the pointer left it";
  Pointer(kPlay, true);
  EXPECT_EQ(play.VisualState(), WidgetState::Pressed);
  Pointer(kPlay, false);
  EXPECT_EQ(play.VisualState(), WidgetState::Highlighted);
  Pointer(kBeside, false);
  EXPECT_EQ(play.VisualState(), WidgetState::Normal);
  // No frame runs before the check: the visual state follows interactable at once.
  play.interactable = false;
  EXPECT_EQ(play.VisualState(), WidgetState::Disabled);
  EXPECT_EQ(Get<Slider>("Canvas/Menu/Volume").VisualState(), WidgetState::Normal);
}

TEST_F(PointerTest, AClickThatSwitchesPanelsLeavesNoStaleHover) {
  Button& play = Get<Button>("Canvas/Menu/Play");
  connections_.push_back(play.onClick.Add([this] {
    At("Canvas/Menu").SetActive(false);
    At("Canvas/Dialogue").SetActive(true);
  }));
  TapScreen(rt(), kPlay);
  EXPECT_EQ(plays_, 1);
  Pointer(kPlay, false);
  EXPECT_EQ(Get<Button>("Canvas/Dialogue/Ok").VisualState(), WidgetState::Highlighted);
  At("Canvas/Menu").SetActive(true);
  At("Canvas/Dialogue").SetActive(false);
  // Checked before another frame runs, since the pointer is still on kPlay and a frame would
  // highlight Play anew. The hover Play had when it was hidden must not come back with it.
  EXPECT_EQ(play.VisualState(), WidgetState::Normal);
}

// A pointer resting over a button, no press or release: the hover follows every change of the
// interface under it, and comes back when the change is undone.
TEST_F(PointerTest, AStillPointerFollowsTheInterfaceUnderIt) {
  using Self = std::remove_reference_t<decltype(*this)>;
  struct Case {
    const char* what;
    // Applies the case when on is true and undoes it when false. Self is the class TEST_F derives
    // from PointerTest: the lambdas reach protected members such as Get through t, which C++
    // allows because t has that derived type; a PointerTest& would not compile.
    void (*change)(Self& t, bool on);
  };
  const Case cases[] = {
      {"the button moves away",
       [](Self& t, bool on) {
         t.Get<RectTransform>("Canvas/Menu/Play").anchoredPosition = on ? Vec2{400, 0} : Vec2{};
       }},
      {"the fader covers it",
       [](Self& t, bool on) { t.Get<Image>("Fader/Cover").color.a = on ? 0.5f : 0; }},
      {"a dialogue opens over it", [](Self& t, bool on) { t.At("Canvas/Dialogue").SetActive(on); }},
      {"the pointer moves off",
       [](Self& t, bool on) { t.rt().input().SetPointerPosition(on ? kBeside : kPlay); }},
  };
  Button& play = Get<Button>("Canvas/Menu/Play");
  Pointer(kPlay, false);
  ASSERT_EQ(play.VisualState(), WidgetState::Highlighted);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change(*this, true);
    rt().Frame();
    EXPECT_EQ(play.VisualState(), WidgetState::Normal);
    c.change(*this, false);
    rt().Frame();
    EXPECT_EQ(play.VisualState(), WidgetState::Highlighted);
  }
  EXPECT_EQ(plays_, 0);
}

// The layout says when what the pointer meets changed: a resting pointer over a still interface
// is not tested again, and each kind of change moves the layout's version and the hover with it.
TEST_F(PointerTest, AStillPointerIsTestedAgainOnlyWhenTheLayoutMoves) {
  using Self = std::remove_reference_t<decltype(*this)>;
  struct Case {
    const char* what;
    void (*change)(Self& t, bool on);
  };
  // In the last case the scale drops to 0.5, so Play spans x 270 to 370 and y 155 to 205 while the
  // pointer stays at pixel (640, 360).
  const Case cases[] = {
      {"the button grows away",
       [](Self& t, bool on) {
         // A pivot x of 2 puts the left edge two widths left of the anchor, 640 - 400 = 240, so
         // Play spans x 240 to 440 and misses the pointer.
         t.Get<RectTransform>("Canvas/Menu/Play").pivot = on ? Vec2{2, 0.5f} : Vec2{0.5f, 0.5f};
       }},
      {"the fader covers it",
       [](Self& t, bool on) { t.Get<Image>("Fader/Cover").color.a = on ? 0.5f : 0; }},
      {"the button is switched off",
       [](Self& t, bool on) { t.Get<Button>("Canvas/Menu/Play").interactable = !on; }},
      {"the dialogue opens", [](Self& t, bool on) { t.At("Canvas/Dialogue").SetActive(on); }},
      {"the screen shrinks",
       [](Self& t, bool on) { t.rt().screen().SetSize(on ? 640 : 1280, on ? 360 : 720); }},
  };
  UiWorld& ui = UiWorld::Instance();
  Button& play = Get<Button>("Canvas/Menu/Play");
  Pointer(kPlay, false);
  ASSERT_EQ(play.VisualState(), WidgetState::Highlighted);
  // Both counters are read after the frame that placed the hover, so the idle frames below must
  // add nothing.
  const std::uint64_t restingVersion = ui.LayoutVersion();
  const std::uint64_t restingTests = ui.HitTests();
  for (int frame = 0; frame < 5; ++frame) rt().Frame();
  EXPECT_EQ(ui.LayoutVersion(), restingVersion);
  EXPECT_EQ(ui.HitTests(), restingTests);
  EXPECT_EQ(play.VisualState(), WidgetState::Highlighted);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::uint64_t before = ui.LayoutVersion();
    c.change(*this, true);
    rt().Frame();
    EXPECT_NE(ui.LayoutVersion(), before);
    // Not compared with Normal, because the button that is switched off shows Disabled.
    EXPECT_NE(play.VisualState(), WidgetState::Highlighted);
    c.change(*this, false);
    rt().Frame();
    EXPECT_EQ(play.VisualState(), WidgetState::Highlighted);
  }
  EXPECT_EQ(plays_, 0);
}

}  // namespace
}  // namespace engine
