/*
 * Checks widgets and their rectangles without a pointer: buttons and sliders are pressed, set or
 * dragged through their own methods, and images and rectangles are asked for their values. Widgets
 * come either from code through AddComponent or from JSON written with PutResource and then
 * instantiated, so clamping and error reports during loading are covered too. A small component
 * with two counters shows whether calls named in the data arrive.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>  // by folder: the tests target has no stb include path

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/TempRuntime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Stands in for a screen controller whose operations buttons call.
class ClickProbe : public Component {
 public:
  int plays = 0;
  int volumeChanges = 0;
  void Play() { ++plays; }
  void VolumeChanged() { ++volumeChanges; }
  // Ties the action names used in JSON to member functions. An action that is not named here is a
  // load error, as the "Fly" case below shows.
  void VisitActions(ActionVisitor& a) override {
    a.Action("Play", this, &ClickProbe::Play);
    a.Action("VolumeChanged", this, &ClickProbe::VolumeChanged);
  }
};

class WidgetsTest : public chainline_test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // Registered before a panel is loaded, because the JSON refers to the type by this name.
    rt().registry().Register<ClickProbe>("ClickProbe");
  }
  // A panel with a controller and a play button that calls it.
  GameObject* Panel(const std::string& buttonExtras = "") {
    // buttonExtras is pasted into the button's JSON as it stands, so it must be empty or end with
    // a comma. The path is the same on each call and parsed files are cached by path, so one test
    // should not ask for panels with different extras.
    PutResource("UI/Panel", R"({"name": "Panel", "children": [
        {"name": "Logic", "components": [{"type": "ClickProbe"}]},
        {"name": "Play", "components": [{"type": "Button", )" +
                                buttonExtras + R"(
          "onClick": [{"target": "Logic", "component": "ClickProbe", "action": "Play"}]}]}]})");
    return rt().objects().Instantiate("UI/Panel");
  }
};

TEST_F(WidgetsTest, PressReachesTheDataCallAndCodeListeners) {
  GameObject* panel = Panel();
  ASSERT_NE(panel, nullptr);
  auto* probe = panel->Find("Logic")->GetComponent<ClickProbe>();
  auto* button = panel->Find("Play")->GetComponent<Button>();
  int listened = 0;
  engine::Connection listener = button->onClick.Add([&] { ++listened; });

  EXPECT_TRUE(PressButton(rt(), "Panel(Clone)/Play"));
  EXPECT_EQ(probe->plays, 1);
  EXPECT_EQ(listened, 1);

  button->onClick.RemoveAllListeners();
  // RemoveAllListeners drops the call from the data as well as the code listener. Press still
  // returns true: it reports that the button took the press, not that something heard it.
  EXPECT_TRUE(button->Press());
  EXPECT_EQ(probe->plays, 1);
  EXPECT_EQ(listened, 1);
  EXPECT_FALSE(PressButton(rt(), "Panel(Clone)/Nothing"));
}

TEST_F(WidgetsTest, PressDoesNothingUnlessActiveEnabledAndInteractable) {
  struct Case {
    const char* name;
    void (*block)(GameObject& panel, Button& button);
  };
  const Case cases[] = {
      {"button object inactive", [](GameObject&, Button& b) { b.gameObject().SetActive(false); }},
      {"parent inactive", [](GameObject& p, Button&) { p.SetActive(false); }},
      {"component disabled", [](GameObject&, Button& b) { b.SetEnabled(false); }},
      {"not interactable", [](GameObject&, Button& b) { b.interactable = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* panel = Panel();
    ASSERT_NE(panel, nullptr);
    auto* probe = panel->Find("Logic")->GetComponent<ClickProbe>();
    auto* button = panel->Find("Play")->GetComponent<Button>();
    int listened = 0;
    engine::Connection listener = button->onClick.Add([&] { ++listened; });
    c.block(*panel, *button);
    EXPECT_FALSE(button->Press());
    EXPECT_EQ(probe->plays, 0);
    EXPECT_EQ(listened, 0);
    // The panel is removed and a frame run before the next case builds its own.
    rt().objects().Destroy(panel);
    rt().Frame();
  }
}

TEST_F(WidgetsTest, NonInteractableFromDataBlocksPress) {
  GameObject* panel = Panel(R"("interactable": false,)");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(PressButton(rt(), "Panel(Clone)/Play"));
  EXPECT_EQ(panel->Find("Logic")->GetComponent<ClickProbe>()->plays, 0);
}

TEST_F(WidgetsTest, BadCallsAreLoadErrorsNamingFileObjectAndField) {
  struct Case {
    const char* call;
    const char* problem;
  };
  // In order: an action the component lacks, a known component that Logic does not carry, an
  // unknown type name, a target that does not exist, and no target at all.
  const Case cases[] = {
      {R"({"target": "Logic", "component": "ClickProbe", "action": "Fly"})", "no action \"Fly\""},
      {R"({"target": "Logic", "component": "Button", "action": "Play"})", "no Button component"},
      {R"({"target": "Logic", "component": "Nonsense", "action": "Play"})", "unknown component"},
      {R"({"target": "Elsewhere", "component": "ClickProbe", "action": "Play"})", "Elsewhere"},
      {R"({"component": "ClickProbe", "action": "Play"})", "target"},
  };
  int serial = 0;  // parsed files are cached by path: each case gets its own
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const std::string path = "UI/Broken" + std::to_string(++serial);
    const fs::path file = PutResource(path, R"({"name": "Panel", "children": [
        {"name": "Logic", "components": [{"type": "ClickProbe"}]},
        {"name": "Play", "components": [{"type": "Button", "onClick": [)" +
                                                std::string(c.call) + "]}]}]}");
    // The capture has to exist before Instantiate, which logs the error and returns null.
    LogCapture log;
    EXPECT_EQ(rt().objects().Instantiate(path), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
    // The path has no "(Clone)": it names the object as it stands in the file.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Panel/Play"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Button.onClick[0]"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.problem));
  }
}

TEST_F(WidgetsTest, SliderClampsAndNotifiesOnlyOnChange) {
  auto& slider = rt().objects().CreateObject("Volume").AddComponent<Slider>();
  std::vector<float> seen;
  engine::Connection listener = slider.onValueChanged.Add([&](float v) { seen.push_back(v); });

  // 5 is clamped to 1 and reported, and -2 is clamped to 0 and reported. 0.25 is set silently, so
  // setting it once more is no change either, which leaves 1 and 0.
  slider.SetValue(5);  // above the default 0..1
  slider.SetValue(1);  // same as now: silent
  slider.SetValue(-2);
  slider.SetValueWithoutNotify(0.25f);
  slider.SetValue(0.25f);
  EXPECT_EQ(seen, (std::vector<float>{1, 0}));
  EXPECT_FLOAT_EQ(slider.Value(), 0.25f);
  // Comparisons with NaN are false, so a plain clamp could let it through; the slider must end on
  // a real number, here 0.
  slider.SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(slider.Value(), 0);

  seen.clear();
  slider.SetRange(0, 10);
  slider.SetWholeNumbers(true);
  slider.SetValue(3.4f);
  slider.SetValue(3.2f);  // rounds to the same 3
  slider.SetNormalizedValue(0.5f);
  // Shrinking the range clamps the value to 4 and notifies, although SetValue was not called. 4 is
  // the new maximum, hence the normalized value of 1.
  slider.SetRange(0, 4);  // 5 no longer fits
  EXPECT_EQ(seen, (std::vector<float>{3, 5, 4}));
  EXPECT_FLOAT_EQ(slider.NormalizedValue(), 1);
}

TEST_F(WidgetsTest, SliderFromDataClampsAndCallsItsAction) {
  PutResource("UI/Settings", R"({"name": "Settings", "children": [
      {"name": "Logic", "components": [{"type": "ClickProbe"}]},
      {"name": "Music", "components": [{"type": "Slider", "minValue": -80, "maxValue": 0,
        "value": 12, "onValueChanged": [
          {"target": "Logic", "component": "ClickProbe", "action": "VolumeChanged"}]}]}]})");
  GameObject* settings = rt().objects().Instantiate("UI/Settings");
  ASSERT_NE(settings, nullptr);
  auto* slider = settings->Find("Music")->GetComponent<Slider>();
  auto* probe = settings->Find("Logic")->GetComponent<ClickProbe>();
  // 12 is above the maximum of 0 and is clamped while loading, which does not count as a change:
  // the action has not been called.
  EXPECT_FLOAT_EQ(slider->Value(), 0);
  EXPECT_EQ(probe->volumeChanges, 0);

  // Drag takes a fraction of the range: -80 + 0.5 * 80 = -40. Once the slider is not interactable,
  // the refused Drag(0) leaves -40 instead of setting -80.
  EXPECT_TRUE(slider->Drag(0.5f));
  EXPECT_FLOAT_EQ(slider->Value(), -40);
  EXPECT_EQ(probe->volumeChanges, 1);
  slider->interactable = false;
  EXPECT_FALSE(slider->Drag(0));
  EXPECT_FLOAT_EQ(slider->Value(), -40);
}

TEST_F(WidgetsTest, ImageFillAmountStaysWithinZeroAndOne) {
  auto& image = rt().objects().CreateObject("Bar").AddComponent<Image>();
  const std::pair<float, float> cases[] = {{-0.5f, 0},
                                           {0, 0},
                                           {0.25f, 0.25f},
                                           {1, 1},
                                           {1.5f, 1},
                                           {std::numeric_limits<float>::quiet_NaN(), 0},
                                           {std::numeric_limits<float>::infinity(), 1}};
  for (const auto& [set, expected] : cases) {
    image.SetFillAmount(set);
    EXPECT_FLOAT_EQ(image.FillAmount(), expected) << "set " << set;
  }

  // The limit holds for loaded data too: 3 becomes 1.
  PutResource("UI/Bar", R"({"name": "Bar", "components": [{"type": "Image", "imageType": "Filled",
      "fillMethod": "Horizontal", "fillAmount": 3}]})");
  GameObject* bar = rt().objects().Instantiate("UI/Bar");
  ASSERT_NE(bar, nullptr);
  auto* loaded = bar->GetComponent<Image>();
  EXPECT_EQ(loaded->imageType, ImageType::Filled);
  EXPECT_EQ(loaded->fillMethod, FillMethod::Horizontal);
  EXPECT_FLOAT_EQ(loaded->FillAmount(), 1);
}

TEST_F(WidgetsTest, SpritesLoadByResourcePathAndMissingOnesAreLoadErrors) {
  const fs::path picture = ResourceFile("UI/Logo", ".png");
  const unsigned char pixel[4] = {10, 20, 30, 255};
  // One RGBA pixel: 4 channels and a row length of 4 bytes. stbi_write_png returns 0 on failure,
  // which ends the test before a load could fail for want of the picture.
  ASSERT_NE(stbi_write_png(picture.c_str(), 1, 1, 4, pixel, 4), 0);

  PutResource("UI/Logo",
              R"({"name": "Logo", "components": [{"type": "Image", "sprite": "UI/Logo"}]})");
  GameObject* logo = rt().objects().Instantiate("UI/Logo");
  ASSERT_NE(logo, nullptr);
  const auto& sprite = logo->GetComponent<Image>()->sprite;
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->width, 1);

  PutResource("UI/NoLogo",
              R"({"name": "Logo", "components": [{"type": "Image", "sprite": "UI/Gone"}]})");
  LogCapture log;
  // A sprite that cannot be found fails the whole object rather than leaving an Image without a
  // picture.
  EXPECT_EQ(rt().objects().Instantiate("UI/NoLogo"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Image.sprite: no picture \"UI/Gone\""));
}

TEST_F(WidgetsTest, RectanglesFollowAnchorsPivotAndParents) {
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;
  };
  const Rect parent{0, 0, 800, 600};
  // The size is the span between the anchors plus sizeDelta: the stretched case is 800 - 20 = 780
  // wide. The box's pivot then sits at the anchor point plus the position: in the corner case that
  // is (5, 595), and as a pivot y of 1 is the top edge, the box starts at 595 - 40 = 555.
  const Case cases[] = {
      {"centred box",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {350, 275, 100, 50}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -40},
       {10, 20, 780, 560}},
      {"top-left corner, pivot there",
       {0, 1},
       {0, 1},
       {0, 1},
       {5, -5},
       {100, 40},
       {5, 555, 100, 40}},
      {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 30}, {0, 10, 800, 30}},
  };
  auto& object = rt().objects().CreateObject("Box");
  // One RectTransform serves all cases, so the loop sets each of the five fields anew.
  auto& rect = object.AddComponent<RectTransform>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rect.anchorMin = c.anchorMin;
    rect.anchorMax = c.anchorMax;
    rect.pivot = c.pivot;
    rect.anchoredPosition = c.position;
    rect.sizeDelta = c.size;
    EXPECT_EQ(rect.RectIn(parent), c.expected);
  }

  // Canvas > Panel (right half) > plain object > Button (centred 100 x 100).
  auto& canvasObject = rt().objects().CreateObject("Canvas");
  auto& canvas = canvasObject.AddComponent<Canvas>();
  auto& panel = rt().objects().CreateObject("Panel", &canvasObject).AddComponent<RectTransform>();
  panel.anchorMin = {0.5f, 0};
  panel.anchorMax = {1, 1};
  panel.sizeDelta = {0, 0};
  auto& group = rt().objects().CreateObject("Group", &panel.gameObject());
  auto& button = rt().objects().CreateObject("Button", &group).AddComponent<RectTransform>();
  // At scale 2 the canvas is 800x600 units. The panel covers x 400 to 800, and the group, having
  // no RectTransform, passes that rectangle on. The button's centre is therefore (600, 300) and
  // its corner (550, 250).
  const Vec2 size = canvas.SizeOn({1600, 1200});
  EXPECT_FLOAT_EQ(canvas.ScaleFactor({1600, 1200}), 2);
  EXPECT_EQ(button.RectOnCanvas(size), (Rect{550, 250, 100, 100}));
}

// Expand keeps the whole reference rectangle on every screen shape; a blend does not.
TEST_F(WidgetsTest, AnExpandingCanvasHoldsItsReferenceOnEveryScreenShape) {
  auto& canvas = rt().objects().CreateObject("Canvas").AddComponent<Canvas>();
  canvas.referenceResolution = {1920, 1080};
  canvas.screenMatchMode = ScreenMatchMode::Expand;
  struct Case {
    Vec2 screen, canvas;
  };
  // Expand scales by the smaller of the two ratios. For 800x600 these are 0.4167 and 0.5556;
  // dividing by 0.4167 gives 1920x1440, so the width fits exactly and the height has room to
  // spare. On 2560x800 the height decides: 0.7407 gives 3456x1080.
  for (Case c : {Case{{1280, 720}, {1920, 1080}}, Case{{800, 600}, {1920, 1440}},
                 Case{{1080, 1920}, {1920, 3413.3333f}}, Case{{2560, 800}, {3456, 1080}}}) {
    SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
    const Vec2 size = canvas.SizeOn(c.screen);
    EXPECT_NEAR(size.x, c.canvas.x, 0.01f);
    EXPECT_NEAR(size.y, c.canvas.y, 0.01f);
  }
  canvas.screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  canvas.matchWidthOrHeight = 0.5f;
  // The width alone gives a scale of 800 / 1920. Blending in the larger height ratio raises the
  // scale, so the same 800 pixels hold fewer than 1920 units.
  EXPECT_LT(canvas.SizeOn({800, 600}).x, 1920) << "a blend narrows a 4:3 screen's canvas";
}

}  // namespace
}  // namespace engine
