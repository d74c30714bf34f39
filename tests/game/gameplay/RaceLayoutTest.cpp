// Every race screen laid out at the smallest window the game supports and at 1280x720, reached as
// a player reaches it: the countdown, the HUD, both tutorial hints, the pause panel and the win,
// loss and revive dialogues. On each: every element inside the window, every text inside its
// rectangle (measured with the font the renderer draws with, wrapped as it wraps), no two texts
// on top of each other, no text or button over another button.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiWorld.h"
#include "game/GameTest.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/gameplay/Autoplay.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"
#include "kits/mediation/ScriptedMediationSdk.h"
#include "present/FontAtlas.h"

namespace {

using namespace TorvelInteractive::Varn;
using engine::Rect;
using engine::UiElement;
using GamePlay::Autoplay;
using GamePlay::AutoplayPolicy;

constexpr const char* kRace = "Canvas/GamePlay";

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{800, 600}, {1280, 720}};

bool Overlap(const Rect& a, const Rect& b) {
  constexpr float kTouch = 0.5f;  // edges that meet do not overlap
  return a.x + kTouch < b.x + b.width && b.x + kTouch < a.x + a.width &&
         a.y + kTouch < b.y + b.height && b.y + kTouch < a.y + a.height;
}

std::string Describe(const Rect& r) {
  std::ostringstream out;
  out << "[" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << "]";
  return out.str();
}

bool IsAncestor(const engine::GameObject& maybe, const engine::GameObject& of) {
  for (auto* p = of.Parent(); p; p = p->Parent())
    if (p == &maybe) return true;
  return false;
}

class RaceLayoutTest : public chainline_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto font =
        present::FontAtlas::Load(std::string(CHAINLINE_SOURCE_ASSETS) + "/Fonts/DejaVuSans.ttf");
    ASSERT_TRUE(font) << font.message();
    font_ = std::make_unique<present::FontAtlas>(std::move(*font));
  }

  void Open(int level, bool tutorial, int sublevel = 0) {
    rt().prefs().SetInt("ConsentGiven", 1);
    Settings::VarnSettings::OverrideSharedData();
    Generic::GameManager::Instance().InitializeGame();
    auto& save = *Generic::SaveData::Instance();
    save.Level = level;
    save.SubLevel = sublevel;
    save.PlayTutorial = tutorial;
    ASSERT_TRUE(Generic::Varn_SaveSystem::SaveProgress());
    autoplay_ = std::make_unique<Autoplay>(rt(), AutoplayPolicy::Expert);
    ASSERT_TRUE(autoplay_->Prepare());
  }
  bool Shown(const std::string& path) {
    auto* o = rt().objects().Find(path);
    return o && o->ActiveInHierarchy();
  }
  GamePlay::Varn_GamePlay& Race() {
    return *rt().objects().Find(kRace)->GetComponent<GamePlay::Varn_GamePlay>();
  }
  Autoplay& autoplay() { return *autoplay_; }

  float LineWidth(std::string_view line, float pixels) const {
    float width = 0;
    const char* at = line.data();
    const char* end = at + line.size();
    while (at < end) width += font_->Glyph(present::NextCodePoint(at, end)).advance;
    return width * pixels / present::FontAtlas::kBakedPixels;
  }
  // Lines as the renderer breaks them: at newlines, then at spaces to fit the width; a word wider
  // than the width stays whole (and so does not fit).
  std::vector<float> Lines(const std::string& text, float pixels, float width) const {
    std::vector<float> widths;
    std::istringstream paragraphs(text);
    for (std::string paragraph; std::getline(paragraphs, paragraph);) {
      std::istringstream words(paragraph);
      std::string line;
      for (std::string word; words >> word;) {
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && LineWidth(longer, pixels) > width) {
          widths.push_back(LineWidth(line, pixels));
          line = word;
        } else {
          line = longer;
        }
      }
      widths.push_back(LineWidth(line, pixels));
    }
    return widths;
  }

  // Lays the screen out at each size and checks it; `screen` names it in failures.
  void CheckScreen(const std::string& screen) {
    for (const Size& size : kSizes) {
      SCOPED_TRACE(screen + " at " + std::to_string(size.width) + "x" +
                   std::to_string(size.height));
      rt().screen().SetSize(size.width, size.height);
      rt().Frame();
      const auto& elements = engine::UiWorld::Instance().Layout();
      std::vector<const UiElement*> texts, buttons;
      for (const UiElement& e : elements) {
        if (!e.object->ActiveInHierarchy() || !IsAncestor(*rt().objects().Find(kRace), *e.object))
          continue;
        const Rect& r = e.rect;
        EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= size.width + 0.5f &&
                    r.y + r.height <= size.height + 0.5f)
            << e.object->Path() << " " << Describe(r) << " lies outside the window";
        if (e.text && !e.text->text.empty()) {
          texts.push_back(&e);
          CheckTextFits(e);
        }
        if (e.button) buttons.push_back(&e);
      }
      for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
          EXPECT_FALSE(Overlap(texts[i]->rect, texts[j]->rect))
              << texts[i]->object->Path() << " and " << texts[j]->object->Path() << " overlap";
      for (const UiElement* b : buttons) {
        for (const UiElement* other : buttons)
          if (other != b)
            EXPECT_FALSE(Overlap(b->rect, other->rect))
                << b->object->Path() << " and " << other->object->Path() << " overlap";
        for (const UiElement* t : texts)
          if (!IsAncestor(*b->object, *t->object))
            EXPECT_FALSE(Overlap(b->rect, t->rect))
                << t->object->Path() << " lies over the button " << b->object->Path();
      }
    }
  }
  void CheckTextFits(const UiElement& e) const {
    const float pixels = static_cast<float>(e.text->fontSize) * e.scale;
    const float lineHeight = font_->LineHeight() * pixels / present::FontAtlas::kBakedPixels;
    const std::vector<float> lines = Lines(e.text->text, pixels, e.rect.width);
    const float widest = *std::max_element(lines.begin(), lines.end());
    EXPECT_LE(widest, e.rect.width + 0.5f)
        << e.object->Path() << " \"" << e.text->text << "\" is wider than its rectangle";
    EXPECT_LE(lineHeight * static_cast<float>(lines.size()), e.rect.height + 0.5f)
        << e.object->Path() << " \"" << e.text->text << "\" is taller than its rectangle ("
        << lines.size() << " lines)";
  }

 private:
  std::unique_ptr<present::FontAtlas> font_;
  std::unique_ptr<Autoplay> autoplay_;
};

TEST_F(RaceLayoutTest, TheTutorialRaceHoldsAtEverySize) {
  Open(1, true);
  ASSERT_TRUE(engine::PressButton(rt(), "Canvas/MainMenu/PlayButton"));
  ASSERT_TRUE(rt().RunUntil([&] { return Shown(kRace + std::string("/StartCounter")); }, 300));
  CheckScreen("the countdown");
  ASSERT_TRUE(rt().RunUntil([&] { return Race().GameStart; }, 300));
  CheckScreen("the first hint");
  rt().input().SetPointerHeld(true);
  ASSERT_TRUE(rt().RunUntil(
      [&] { return Shown(kRace + std::string("/TutorialInstruction/BrakeHint")); }, 60 * 60));
  CheckScreen("the obstacle hint");
  ASSERT_TRUE(engine::PressButton(rt(), kRace + std::string("/PauseButton")));
  CheckScreen("the pause panel");
}

TEST_F(RaceLayoutTest, TheResultDialoguesHoldAtEverySize) {
  auto& sdk = dynamic_cast<kits::mediation::ScriptedMediationSdk&>(
      kits::mediation::MediationSdk::Instance());
  sdk.SetRewardedVideoAvailable(true);
  Open(3, false, /*sublevel=*/2);  // the win completes the level: the longer title
  ASSERT_TRUE(engine::PressButton(rt(), "Canvas/MainMenu/PlayButton"));
  ASSERT_TRUE(autoplay().Step([&] { return Race().GameStart; }, 30));
  CheckScreen("the race");
  ASSERT_TRUE(autoplay().Step([&] { return Shown(kRace + std::string("/GameWinDialogue")); }, 200))
      << "the expert finger wins this race";
  ASSERT_TRUE(Shown(kRace + std::string("/GameWinDialogue/GameWinTitle")));
  CheckScreen("the win dialogue with its bonus offer");
  ASSERT_TRUE(engine::PressButton(rt(), kRace + std::string("/GameWinDialogue/NextButton")));
  sdk.SetRewardedVideoAvailable(true);
  ASSERT_TRUE(autoplay().Step([&] { return Race().GameStart; }, 30));
  rt().input().SetPointerHeld(false);
  ASSERT_TRUE(
      rt().RunUntil([&] { return Shown(kRace + std::string("/GameLooseDialogue")); }, 200 * 60))
      << "a rider that never rides loses";
  ASSERT_TRUE(Shown(kRace + std::string("/GameLooseDialogue/ReviveButton")));
  CheckScreen("the loss dialogue with its revive offer");
}

}  // namespace
