// The keyboard's focus on the real UI: which button each arrow reaches, Tab's order, the top-most
// screen owning the focus, disabled buttons skipped, a slider moved, and what the keys leave to
// the ride.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/TempRuntime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiWorld.h"

namespace engine {
namespace {

std::string ButtonJson(const std::string& name, int x, int y, int w = 200, int h = 100,
                       const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform",
    "anchoredPosition": [)" +
         std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) +
         ", " + std::to_string(h) + R"(]}, {"type": "Image"},
    {"type": "Button"})" +
         extra + "]}";
}

// On a 1280x720 canvas over the 1280x720 screen (canvas units are pixels, origin at the centre):
//
//        A        B        C              a row at y 150
//        D       (E)       F              E cannot be pressed
//        [          G          ]          one wide button
//        [ Volume  0..10       ]
//                                         Banner: an advert's own canvas, not covering anything
//
// The dialogue (not covering the screen) asks Yes or No; its focus starts on No.
std::string Layout() {
  const std::string stretch =
      R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})";
  return R"({"name": "UI", "children": [
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
   "children": [
    {"name": "Screen", "components": [)" +
         stretch + R"(, {"type": "Image"}, {"type": "UiRole", "role": "Panel"}], "children": [)" +
         ButtonJson("A", -300, 150) + "," + ButtonJson("B", 0, 150) + "," +
         ButtonJson("C", 300, 150) + "," + ButtonJson("D", -300, 0) + "," + ButtonJson("E", 0, 0) +
         "," + ButtonJson("F", 300, 0) + "," + ButtonJson("G", 0, -150, 700, 100) + R"(,
      {"name": "Volume", "components": [{"type": "RectTransform", "anchoredPosition": [0, -260],
        "sizeDelta": [400, 40]}, {"type": "Slider", "maxValue": 10, "wholeNumbers": true}]}]},
    {"name": "Dialogue", "active": false, "components": [{"type": "RectTransform",
      "sizeDelta": [600, 300]}, {"type": "Image"}, {"type": "UiRole", "role": "Dialogue"}],
     "children": [)" +
         ButtonJson("Yes", -150, 0) + "," +
         ButtonJson("No", 150, 0, 200, 100, R"(, {"type": "FirstFocus"})") + R"(]}]},
  {"name": "Adverts", "components": [{"type": "Canvas", "referenceResolution": [1280, 720],
                                      "sortingOrder": 50}], "children": [
    {"name": "Banner", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0],
      "anchorMax": [0.5, 0], "anchoredPosition": [0, 40], "sizeDelta": [600, 80]},
      {"type": "Image"}, {"type": "Button"}]}]}]})";
}

class FocusTest : public chainline_test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    PutResource("UI", Layout());
    ui_ = rt().objects().Instantiate("UI");
    ASSERT_NE(ui_, nullptr);
    ui_->Find("Canvas/Screen/E")->GetComponent<Button>()->interactable = false;
    rt().Frame();
  }
  void Key(MenuAction action) {
    rt().input().PushMenuAction(action);
    rt().Frame();
  }
  // The name of the widget the focus shows on, "" when it shows nowhere.
  std::string Focused() {
    const FocusNavigator& focus = UiWorld::Instance().Focus();
    Selectable* widget = focus.Focus();
    if (!focus.Shown() || !widget) return "";
    EXPECT_EQ(widget->VisualState(), WidgetState::Selected) << widget->gameObject().Name();
    return widget->gameObject().Name();
  }
  // Tab until the focus shows on `name`.
  void FocusOn(const std::string& name) {
    for (int i = 0; i < 12 && Focused() != name; ++i) Key(MenuAction::Next);
    ASSERT_EQ(Focused(), name);
  }
  void Listen(const std::string& path) {
    connections_.push_back(ui_->Find(path)->GetComponent<Button>()->onClick.Add(
        [this, path] { clicked_.push_back(path); }));
  }

  GameObject* ui_ = nullptr;
  std::vector<std::string> clicked_;
  std::vector<Connection> connections_;
};

TEST_F(FocusTest, ArrowsReachTheNearestButtonThatWay) {
  struct Case {
    const char* from;
    MenuAction key;
    const char* reaches;
  };
  const Case cases[] = {
      {"A", MenuAction::Right, "B"},   {"B", MenuAction::Right, "C"},
      {"C", MenuAction::Right, "C"},  // nothing further: it stays
      {"C", MenuAction::Left, "B"},    {"A", MenuAction::Down, "D"},
      {"D", MenuAction::Right, "F"},  // E cannot be pressed: skipped
      {"B", MenuAction::Down, "G"},   // the wide button under it, before D beside it
      {"G", MenuAction::Up, "D"},     // D and F as near: the one drawn first
      {"F", MenuAction::Up, "C"},      {"G", MenuAction::Down, "Volume"},
      {"Volume", MenuAction::Up, "G"}, {"A", MenuAction::Up, "A"},
  };
  for (const Case& c : cases) {
    FocusOn(c.from);
    Key(c.key);
    EXPECT_EQ(Focused(), c.reaches) << c.from << " " << static_cast<int>(c.key);
  }
}

TEST_F(FocusTest, TabGoesInDrawingOrderRoundTheEndAndTheFirstKeyOnlyShowsTheFocus) {
  EXPECT_EQ(Focused(), "") << "no focus shows before a key asks for it";
  Key(MenuAction::Down);
  EXPECT_EQ(Focused(), "A") << "the first key shows the focus where it starts and moves nothing";
  std::vector<std::string> order;
  for (int i = 0; i < 7; ++i) {
    Key(MenuAction::Next);
    order.push_back(Focused());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"B", "C", "D", "F", "G", "Volume", "A"}))
      << "E is skipped, the advert's banner never reached";
  Key(MenuAction::Previous);
  EXPECT_EQ(Focused(), "Volume");
}

TEST_F(FocusTest, SubmitPressesTheFocusedButtonAndASliderMovesWithLeftAndRight) {
  Listen("Canvas/Screen/A");
  Listen("Canvas/Screen/B");
  Key(MenuAction::Submit);
  EXPECT_TRUE(clicked_.empty()) << "the first key shows the focus, it presses nothing";
  Key(MenuAction::Right);
  Key(MenuAction::Submit);
  EXPECT_EQ(clicked_, (std::vector<std::string>{"Canvas/Screen/B"}));

  FocusOn("Volume");
  Slider& volume = *ui_->Find("Canvas/Screen/Volume")->GetComponent<Slider>();
  Key(MenuAction::Right);
  Key(MenuAction::Right);
  EXPECT_EQ(volume.Value(), 2);
  Key(MenuAction::Left);
  EXPECT_EQ(volume.Value(), 1);
  EXPECT_EQ(Focused(), "Volume") << "left and right move the slider, not the focus";
  Key(MenuAction::Submit);
  EXPECT_EQ(volume.Value(), 1);
}

TEST_F(FocusTest, TheTopMostDialogueOwnsTheFocusAndGivesItBack) {
  FocusOn("F");
  ui_->Find("Canvas/Dialogue")->SetActive(true);
  rt().Frame();
  EXPECT_EQ(Focused(), "No") << "a dialogue's focus starts on its marked answer";
  std::vector<std::string> seen;
  for (MenuAction key :
       {MenuAction::Next, MenuAction::Next, MenuAction::Up, MenuAction::Left, MenuAction::Left}) {
    Key(key);
    seen.push_back(Focused());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Yes", "No", "No", "Yes", "Yes"}))
      << "nothing outside the dialogue is reached, though the pointer could reach it";
  ui_->Find("Canvas/Dialogue")->SetActive(false);
  rt().Frame();
  EXPECT_EQ(Focused(), "F") << "the screen gets back the focus it had";
}

// A marked button that shows after its dialogue (an advert's close) takes the focus if the player
// has not moved it; once moved, the focus stays where the player put it.
TEST_F(FocusTest, AFirstFocusThatShowsLateTakesTheFocusUntilThePlayerMovesIt) {
  GameObject& no = *ui_->Find("Canvas/Dialogue/No");
  no.SetActive(false);
  ui_->Find("Canvas/Dialogue")->SetActive(true);
  Key(MenuAction::Next);
  EXPECT_EQ(Focused(), "Yes");
  no.SetActive(true);
  rt().Frame();
  EXPECT_EQ(Focused(), "No");

  no.SetActive(false);
  rt().Frame();
  EXPECT_EQ(Focused(), "Yes");
  Key(MenuAction::Right);  // nothing else that way: the player's choice all the same
  no.SetActive(true);
  rt().Frame();
  EXPECT_EQ(Focused(), "Yes");
}

TEST_F(FocusTest, ThePointerHidesTheFocusAndTheNextKeyShowsItAgain) {
  FocusOn("C");
  TapScreen(rt(), {100, 700});  // on the screen's backdrop
  EXPECT_EQ(Focused(), "");
  Key(MenuAction::Left);
  EXPECT_EQ(Focused(), "C") << "shown again where it was, not moved";
}

// A screen that leaves a banner's strip free (its rectangle short of the window's) still owns the
// keys; the banner beside it is never reached.
TEST_F(FocusTest, AScreenShortOfTheWindowStillTakesTheKeys) {
  ui_->Find("Canvas/Screen")->GetComponent<RectTransform>()->anchorMin = {0, 0.15f};
  Key(MenuAction::Next);
  EXPECT_EQ(Focused(), "A");
  EXPECT_TRUE(rt().input().KeysOnMenu());
  for (int i = 0; i < 8; ++i) {
    Key(MenuAction::Next);
    EXPECT_NE(Focused(), "Banner");
  }
}

// Space and Up both ride and act on menus: while a screen takes the keys the hold key rides no
// one; a screen that covers nothing (a race) leaves them to the ride.
TEST_F(FocusTest, TheHoldKeyRidesOnlyWhereNoScreenTakesTheKeys) {
  Input& input = rt().input();
  input.SetHoldKeyHeld(true);
  rt().Frame();
  EXPECT_TRUE(input.KeysOnMenu());
  EXPECT_FALSE(input.PointerOrHoldKeyHeld());
  ui_->Find("Canvas/Screen")->SetActive(false);
  rt().Frame();
  EXPECT_FALSE(input.KeysOnMenu()) << "the advert's banner is no screen";
  EXPECT_TRUE(input.PointerOrHoldKeyHeld());
  Key(MenuAction::Submit);
  EXPECT_EQ(Focused(), "");
  EXPECT_TRUE(clicked_.empty());
}

}  // namespace
}  // namespace engine
