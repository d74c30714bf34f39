// The front end's screens laid out as a player sees them, from the smallest window the game
// takes to fullscreen and a tall portrait one, with and without a banner: every button inside the
// window and clear of every other button and of texts not its own, no two texts over each other,
// each text inside its rectangle, and nothing under a showing banner's strip.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRole.h"
#include "engine/ui/UiWorld.h"
#include "game/ads/AdsManager.h"
#include "game/ads/SylvexSettings.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "game/frontend/BannerSafeArea.h"
#include "game/houseads/HouseAdViewFixture.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"
#include "present/FontAtlas.h"

namespace {

using namespace TorvelInteractive;
using engine::Rect;
using engine::UiElement;
using Shared::PlacementNames;
using Varn::AdsManager;

struct WindowSize {
  int width, height;
};
// The smallest window, two common ones, fullscreen, and a phone held upright.
constexpr WindowSize kSizes[] = {{800, 600}, {900, 700}, {1280, 720}, {1920, 1080}, {1080, 1920}};

bool Overlap(const Rect& a, const Rect& b) {
  constexpr float kTouch = 0.5f;  // rectangles that share an edge do not overlap
  return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x) > kTouch &&
         std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > kTouch;
}

bool Inside(const Rect& r, float width, float height) {
  constexpr float kSlack = 0.5f;
  return r.x >= -kSlack && r.y >= -kSlack && r.x + r.width <= width + kSlack &&
         r.y + r.height <= height + kSlack;
}

std::string Describe(const Rect& r) {
  std::ostringstream out;
  out << "[" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << "]";
  return out.str();
}

bool Under(const engine::GameObject* object, const engine::GameObject* ancestor) {
  for (; object; object = object->Parent())
    if (object == ancestor) return true;
  return false;
}

// The shipped font, as the window draws it.
const present::FontAtlas& Font() {
  static const present::FontAtlas font = [] {
    auto loaded =
        present::FontAtlas::Load(std::string(CHAINLINE_BUILD_ASSETS) + "/Fonts/DejaVuSans.ttf");
    EXPECT_TRUE(loaded) << (loaded ? "" : loaded.message());
    return loaded ? std::move(*loaded) : present::FontAtlas{};
  }();
  return font;
}

// Whether every line of `text` fits the rectangle at `pixels` without being broken.
bool Fits(const std::string& text, float pixels, const Rect& rect) {
  const float scale = pixels / present::FontAtlas::kBakedPixels;
  int lines = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line); ++lines) {
    float width = 0;
    const char* at = line.data();
    const char* end = at + line.size();
    while (at < end) width += Font().Glyph(present::NextCodePoint(at, end)).advance;
    if (width * scale > rect.width + 0.5f) return false;
  }
  return static_cast<float>(lines) * Font().LineHeight() * scale <= rect.height + 0.5f;
}

class ScreenLayoutTest : public chainline_test::HouseAdViewTest {
 protected:
  static constexpr const char* kMenu = "Canvas/MainMenu";
  static constexpr const char* kRiders = "Canvas/PlayerSelection";
  static constexpr const char* kStore = "CoinStore/StorePanel";
  static constexpr const char* kCounter = "Canvas/FrameRateCounter";

  // The menu of a player on level 4 with 320 coins, the network started and a house banner
  // ready to stand in for a network banner that does not load.
  void OpenMenu() {
    auto& settings = Varn::Settings::VarnSettings::Instance();
    settings.FadeTransition = false;
    settings.EnableAdvertisements = false;  // no interstitials between the screens
    Varn::Generic::GameManager::Instance().InitializeGame();
    auto& save = *Varn::Generic::SaveData::Instance();
    save.Level = 4;
    save.Coins = 320;
    save.PlayTutorial = false;
    ASSERT_TRUE(Varn::Generic::Varn_SaveSystem::SaveProgress());
    Catalogue({{"Moss Drift"}});
    wrapper().InitializeMediation();
    ASSERT_TRUE(wrapper().IsInitialized);
    wrapper()._TorvelAds = &ads();
    ads().RequestBanneAd();
    sdk().SetRewardedVideoAvailable(true);
    rt().scenes().LoadScene("GamePlay");
    rt().RunFrames(2);
    ASSERT_TRUE(Shown(kMenu));
  }
  bool Shown(std::string_view path) {
    auto* o = Find(path);
    return o && o->ActiveInHierarchy();
  }
  void Tap(std::string_view path) {
    ASSERT_TRUE(Press(path)) << path;
    rt().RunFrames(2);
  }
  void Resize(WindowSize size) {
    rt().screen().SetSize(size.width, size.height);
    rt().RunFrames(2);  // the banner's strip is taken from the screen as it is now
  }
  // The network banner (filled) or the house banner standing in for it (not filled).
  void ShowBanner(bool network, int position) {
    SylvexSettings().BannerPosition = position;
    AdsManager::HideBanner();  // the next load is asked for at this position
    AdsManager::ShowBanner(PlacementNames::MainMenu);
    ASSERT_TRUE(sdk().FinishBannerLoad(network));
    if (network) AdsManager::ShowBanner(PlacementNames::MainMenu);
    rt().RunFrames(2);
    ASSERT_TRUE(Varn::Generic::ShownBannerStrip(rt())) << "a banner shows";
  }
  static Sylvex::SylvexSettings& SylvexSettings() { return Sylvex::SylvexSettings::Instance(); }

  // The band of the screen no button or text may reach: the banner's strip, and the house
  // banner's own pieces where it is the one showing.
  std::vector<Rect> BannerBands() {
    std::vector<Rect> bands;
    if (const auto strip = Varn::Generic::ShownBannerStrip(rt())) {
      const float w = static_cast<float>(rt().screen().Width());
      const float h = static_cast<float>(rt().screen().Height());
      bands.push_back(strip->top ? Rect{0, h - strip->height, w, strip->height}
                                 : Rect{0, 0, w, strip->height});
    }
    if (auto* view = Find("BannerAd(Clone)"); view && view->ActiveInHierarchy())
      for (const UiElement& e : engine::UiWorld::Instance().Layout())
        if (Under(e.object, view) && e.object != view) bands.push_back(e.rect);
    return bands;
  }

  // Checks what is visible under `roots` (drawn over whatever lies under them).
  void ExpectHolds(const std::vector<std::string>& roots, const std::string& screen) {
    const float w = static_cast<float>(rt().screen().Width());
    const float h = static_cast<float>(rt().screen().Height());
    SCOPED_TRACE(screen + " at " + std::to_string(rt().screen().Width()) + "x" +
                 std::to_string(rt().screen().Height()));
    std::vector<engine::GameObject*> tops;
    for (const std::string& root : roots)
      if (auto* o = Find(root); o && o->ActiveInHierarchy()) tops.push_back(o);
    ASSERT_FALSE(tops.empty()) << "nothing of the screen shows";
    std::vector<const UiElement*> all, widgets, texts;
    for (const UiElement& e : engine::UiWorld::Instance().Layout()) {
      if (!e.object->ActiveInHierarchy()) continue;
      if (std::none_of(tops.begin(), tops.end(), [&](auto* top) { return Under(e.object, top); }))
        continue;
      all.push_back(&e);
      if (e.button || e.slider) widgets.push_back(&e);
      if (e.text && !e.text->text.empty()) texts.push_back(&e);
    }
    ASSERT_FALSE(widgets.empty()) << "a screen with nothing to press";
    for (const UiElement* e : all)
      EXPECT_TRUE(Inside(e->rect, w, h)) << e->object->Path() << " " << Describe(e->rect);
    for (const UiElement* t : texts)
      EXPECT_TRUE(Fits(t->text->text, static_cast<float>(t->text->fontSize) * t->scale, t->rect))
          << "\"" << t->text->text << "\" does not fit " << t->object->Path() << " "
          << Describe(t->rect);
    for (std::size_t i = 0; i < widgets.size(); ++i) {
      const UiElement& a = *widgets[i];
      for (std::size_t j = i + 1; j < widgets.size(); ++j)
        EXPECT_FALSE(Overlap(a.rect, widgets[j]->rect))
            << a.object->Path() << " and " << widgets[j]->object->Path();
      for (const UiElement* t : texts) {
        if (Under(t->object, a.object)) continue;  // its own label
        EXPECT_FALSE(Overlap(a.rect, t->rect)) << t->object->Path() << " over " << a.object->Path();
      }
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
      for (std::size_t j = i + 1; j < texts.size(); ++j)
        EXPECT_FALSE(Overlap(texts[i]->rect, texts[j]->rect))
            << texts[i]->object->Path() << " and " << texts[j]->object->Path();
    for (const Rect& band : BannerBands())
      for (const auto* piece : {&widgets, &texts})
        for (const UiElement* e : *piece)
          EXPECT_FALSE(Overlap(e->rect, band))
              << e->object->Path() << " under the banner " << Describe(band);
  }

  // The menu and every screen reached from it, each opened through its own button.
  void ExpectEveryScreenHolds(const std::string& condition) {
    ExpectHolds({kMenu, kCounter}, "the menu" + condition);
    Tap("Canvas/MainMenu/SocialButton");
    ExpectHolds({kMenu, kCounter}, "the menu with its social links" + condition);
    Tap("Canvas/MainMenu/SocialButton");
    struct Question {
      const char* name;
      const char* leave;  // the button that closes it and changes nothing
    };
    for (Question q : {Question{"Settings", "DiscardButton"}, Question{"Exit", "NoButton"},
                       Question{"Reset", "NoButton"}}) {
      const std::string screen = std::string(kMenu) + "/" + q.name + "Screen";
      Tap(std::string(kMenu) + "/" + q.name + "Button");
      ExpectHolds({screen}, std::string(q.name) + " screen" + condition);
      Tap(screen + "/Window/" + q.leave);
      ASSERT_FALSE(Shown(screen));
    }
    Tap("Canvas/MainMenu/StoreButton");
    ExpectHolds({kStore}, "the store" + condition);
    Tap("CoinStore/StorePanel/Window/CloseButton");
    Tap("Canvas/MainMenu/RidersButton");
    for (const char* rider : {"Ace", "Blaze", "Comet"}) {
      ExpectHolds({kRiders, kCounter}, std::string("the riders showing ") + rider + condition);
      if (std::string_view(rider) != "Comet") Tap("Canvas/PlayerSelection/NextButton");
    }
    Tap("Canvas/PlayerSelection/BackButton");
    ASSERT_TRUE(Shown(kMenu));
  }
};

TEST_F(ScreenLayoutTest, EveryScreenHoldsAtEveryWindowSize) {
  OpenMenu();
  // What each screen is to tools that look at the screen.
  struct Role {
    const char* path;
    engine::UiRoleKind kind;
  };
  for (Role r : {Role{kMenu, engine::UiRoleKind::Panel}, Role{kRiders, engine::UiRoleKind::Panel},
                 Role{kStore, engine::UiRoleKind::Panel},
                 Role{"Canvas/MainMenu/SettingsScreen", engine::UiRoleKind::Panel},
                 Role{"Canvas/MainMenu/ExitScreen", engine::UiRoleKind::Dialogue},
                 Role{"Canvas/MainMenu/ResetScreen", engine::UiRoleKind::Dialogue}}) {
    auto* object = Find(r.path);
    ASSERT_NE(object, nullptr) << r.path;
    auto* role = object->GetComponent<engine::UiRole>();
    ASSERT_NE(role, nullptr) << r.path;
    EXPECT_EQ(role->role, r.kind) << r.path;
  }
  for (WindowSize size : kSizes) {
    Resize(size);
    ExpectEveryScreenHolds("");
  }
}

// The network banner along either edge, or the house banner in its place: the screens lay their
// rows out of its strip, and take their own rectangles back once it goes.
TEST_F(ScreenLayoutTest, WhileABannerShowsNoButtonOrTextIsUnderIt) {
  OpenMenu();
  Resize({1280, 720});
  auto playRect = [&] {
    for (const UiElement& e : engine::UiWorld::Instance().Layout())
      if (e.object->Path() == "Canvas/MainMenu/PlayButton") return e.rect;
    return Rect{};
  };
  const Rect bare = playRect();
  struct Case {
    bool network;
    int position;
    const char* name;
  };
  for (Case c : {Case{true, kits::mediation::kBannerBottom, " under a bottom banner"},
                 Case{true, kits::mediation::kBannerTop, " under a top banner"},
                 Case{false, kits::mediation::kBannerBottom, " under the house banner"}}) {
    ShowBanner(c.network, c.position);
    for (WindowSize size : kSizes) {
      Resize(size);
      ExpectEveryScreenHolds(c.name);
    }
  }
  AdsManager::HideBanner();
  rt().RunFrames(2);
  Resize({1280, 720});
  EXPECT_FALSE(Varn::Generic::ShownBannerStrip(rt()));
  EXPECT_EQ(playRect(), bare) << "the menu's own layout once the banner has gone";
}

// A question or panel over the menu is modal down to the window's edge: the banner's strip under
// it takes no tap, whichever banner shows.
TEST_F(ScreenLayoutTest, AnOpenQuestionCoversTheBannerStripToo) {
  OpenMenu();
  for (WindowSize size : {WindowSize{1280, 720}, WindowSize{800, 600}})
    for (bool network : {true, false}) {
      Resize(size);
      ShowBanner(network, kits::mediation::kBannerBottom);
      const auto strip = Varn::Generic::ShownBannerStrip(rt());
      ASSERT_TRUE(strip);
      const engine::Vec2 inStrip{static_cast<float>(rt().screen().Width()) * 0.5f,
                                 strip->height * 0.5f};
      for (const char* name : {"Settings", "Exit", "Reset"}) {
        const std::string screen = std::string(kMenu) + "/" + name + "Screen";
        SCOPED_TRACE(screen + (network ? " over the network banner" : " over the house banner"));
        Tap(std::string(kMenu) + "/" + name + "Button");
        ASSERT_TRUE(Shown(screen));
        const UiElement* top = engine::UiWorld::Instance().ElementAt(inStrip);
        ASSERT_NE(top, nullptr) << "nothing takes a tap on the strip";
        EXPECT_TRUE(Under(top->object, Find(screen))) << top->object->Path() << " takes it";
        ExpectHolds({screen}, screen);
        Tap(screen + "/Window/" +
            (std::string_view(name) == "Settings" ? "DiscardButton" : "NoButton"));
      }
    }
}

}  // namespace
