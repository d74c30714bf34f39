// What is on top: a screen's dialogues above its adverts, system dialogues one at a time, Back to
// the top-most piece that takes it, and pieces that keep clear of the screen's buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/TempRuntime.h"
#include "engine/ui/BackReceiver.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/KeepClear.h"
#include "engine/ui/UiBands.h"
#include "engine/ui/UiWorld.h"

namespace engine {
namespace {

// 1280x720 canvas units on the 1280x720 screen: units are pixels. The menu (a panel) has Play in
// the middle (x 540..740, y 310..410), a quit question over the whole screen and a pause window
// (a panel inside the menu, x 440..840, y 210..510); the advert canvas has a tile over Play.
constexpr const char* kScene = R"({"name": "UI", "children": [
  {"name": "Advert", "components": [{"type": "Canvas", "referenceResolution": [1280, 720],
                                     "sortingOrder": 100}], "children": [
    {"name": "Tile", "components": [{"type": "RectTransform", "sizeDelta": [300, 300]},
                                    {"type": "Image"}, {"type": "UiRole", "role": "Advert"}]}]},
  {"name": "Screen", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
   "children": [
    {"name": "Menu", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image"}, {"type": "UiRole", "role": "Panel"}], "children": [
      {"name": "Play", "components": [
        {"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Image"}, {"type": "Button"}]},
      {"name": "Pause", "active": false, "components": [
        {"type": "RectTransform", "sizeDelta": [400, 300]}, {"type": "Image"},
        {"type": "UiRole", "role": "Panel"}], "children": [
        {"name": "Resume", "components": [
          {"type": "RectTransform", "sizeDelta": [200, 80]}, {"type": "Image"},
          {"type": "Button"}, {"type": "BackButton"}]}]},
      {"name": "Quit", "active": false, "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [0, 0, 0, 0.5]}, {"type": "UiRole", "role": "Dialogue"}],
       "children": [
        {"name": "Stay", "components": [
          {"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [200, 80]},
          {"type": "Image"}, {"type": "Button"}, {"type": "BackButton"}]}]}]}]},
  {"name": "AlertA", "active": false, "components": [
    {"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 400}]},
  {"name": "AlertB", "active": false, "components": [
    {"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 400}]}]})";

// The screen's own Back: counts, and uses it only when told to.
class ScreenBack final : public Component, public BackReceiver {
 public:
  bool OnBack() override {
    ++calls;
    return takes;
  }
  int calls = 0;
  bool takes = true;
};

class LayersTest : public chainline_test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    PutResource("UI", kScene);
    ui_ = rt().objects().Instantiate("UI");
    ASSERT_NE(ui_, nullptr);
    screenBack_ = &At("Screen/Menu").AddComponent<ScreenBack>();
    for (const char* button :
         {"Screen/Menu/Play", "Screen/Menu/Quit/Stay", "Screen/Menu/Pause/Resume"})
      connections_.push_back(At(button).GetComponent<Button>()->onClick.Add(
          [this, button] { pressed_.push_back(button); }));
  }
  GameObject& At(const std::string& path) { return *ui_->Find(path); }
  std::vector<std::string> Order() {
    std::vector<std::string> names;
    for (const UiElement& e : UiWorld::Instance().Layout()) names.push_back(e.object->Name());
    return names;
  }
  void Back() {
    rt().input().PressBack();
    rt().Frame();
  }

  GameObject* ui_ = nullptr;
  ScreenBack* screenBack_ = nullptr;
  std::vector<std::string> pressed_;
  std::vector<Connection> connections_;
};

using Names = std::vector<std::string>;

TEST_F(LayersTest, WhatOpensOverAScreenDrawsAndTakesThePointerAboveItsAdverts) {
  EXPECT_EQ(Order(), (Names{"Screen", "Menu", "Play", "Advert", "Tile"}))
      << "the screen under its advert";
  At("Screen/Menu/Quit").SetActive(true);
  At("Screen/Menu/Pause").SetActive(true);
  EXPECT_EQ(Order(),
            (Names{"Screen", "Menu", "Play", "Advert", "Tile", "Pause", "Resume", "Quit", "Stay"}))
      << "a dialogue, and a panel inside the screen's panel, above the advert, in their order";
  const UiElement* top = UiWorld::Instance().ElementAt({640, 360});
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->object->Name(), "Quit") << "the question takes the pointer over the tile";
  const auto& elements = UiWorld::Instance().Layout();
  EXPECT_EQ(elements[5].rect, (Rect{440, 210, 400, 300})) << "laid out in its screen as before";
  EXPECT_EQ(elements[5].sortingOrder, band::kOverScreen);
}

TEST_F(LayersTest, SystemDialoguesTakeTurnsInTheOrderTheyOpened) {
  auto shown = [&] {
    Names alerts;
    for (const std::string& name : Order())
      if (name.starts_with("Alert")) alerts.push_back(name);
    return alerts;
  };
  At("AlertB").SetActive(true);
  At("AlertA").SetActive(true);
  EXPECT_EQ(shown(), Names{"AlertB"}) << "the one opened second waits";
  At("AlertB").SetActive(false);
  EXPECT_EQ(shown(), Names{"AlertA"}) << "and shows once the first is answered";
}

TEST_F(LayersTest, BackGoesToTheTopMostPieceThatTakesIt) {
  Back();
  EXPECT_EQ(screenBack_->calls, 1) << "nothing open: the screen's own Back";

  At("Screen/Menu/Pause").SetActive(true);
  At("Screen/Menu/Quit").SetActive(true);
  Back();
  EXPECT_EQ(pressed_, Names{"Screen/Menu/Quit/Stay"}) << "the question over the pause window";
  EXPECT_EQ(screenBack_->calls, 1);

  At("Screen/Menu/Quit/Stay").GetComponent<Button>()->interactable = false;
  Back();
  EXPECT_EQ(pressed_.size(), 1u) << "a button that cannot be pressed takes no Back";
  EXPECT_EQ(pressed_, Names{"Screen/Menu/Quit/Stay"})
      << "and the pause window under the modal question hears nothing";
  EXPECT_EQ(screenBack_->calls, 2) << "the screen the question sits in may still use it";

  At("Screen/Menu/Quit").SetActive(false);
  Back();
  EXPECT_EQ(pressed_.back(), "Screen/Menu/Pause/Resume");
  screenBack_->takes = false;
  At("Screen/Menu/Pause").SetActive(false);
  Back();
  EXPECT_EQ(screenBack_->calls, 3);
  EXPECT_EQ(pressed_.size(), 2u) << "Play is no way back";
}

TEST_F(LayersTest, AKeptClearPieceTakesTheFirstPlaceClearOfButtonsAndHidesWithoutOne) {
  auto& keep = At("Advert").AddComponent<KeepClear>();
  keep.target = &At("Advert/Tile");
  // Over Play; beside it, over nothing; and off the canvas.
  keep.places = {{{0.5f, 0.5f}, {0, 0}}, {{0, 0.5f}, {200, 0}}, {{1, 1}, {0, 0}}};
  rt().Frame();
  EXPECT_EQ(keep.PlaceTaken(), 1);
  EXPECT_TRUE(At("Advert/Tile").ActiveSelf());
  const UiElement* tile = UiWorld::Instance().ElementAt({200, 360});
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->object->Name(), "Tile");

  // A question over the whole screen: the tile behind it stays where it is.
  At("Screen/Menu/Quit").SetActive(true);
  At("Screen/Menu/Quit/Stay").GetComponent<RectTransform>()->anchoredPosition = {-440, 0};
  rt().Frame();
  EXPECT_EQ(keep.PlaceTaken(), 1);
  At("Screen/Menu/Quit").SetActive(false);

  // A pause window opened over part of the tile's place, its button on it: no place is free,
  // so the tile hides until one is.
  At("Screen/Menu/Pause").GetComponent<RectTransform>()->anchoredPosition = {-440, 100};
  At("Screen/Menu/Pause").SetActive(true);
  rt().Frame();
  EXPECT_EQ(keep.PlaceTaken(), -1);
  EXPECT_FALSE(At("Advert/Tile").ActiveSelf());
  At("Screen/Menu/Pause").SetActive(false);
  rt().Frame();
  EXPECT_EQ(keep.PlaceTaken(), 1);
  EXPECT_TRUE(At("Advert/Tile").ActiveSelf());
}

}  // namespace
}  // namespace engine
