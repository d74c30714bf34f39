// Every screen a player meets in the window, looked at as the window draws it: the real scene,
// opened through its real buttons, at 1280x720 and at the smallest window (800x600), with every
// advert format shown through the real house-ad views (test media) and the network's test cards,
// and the native services in their windowed form. Each screen must hold the layout rules of
// LayoutCheck: no advert over a button that is not its own, no texts on top of each other, every
// text inside its rectangle, nothing outside the window, no screen advert over a dialogue.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/FontMetrics.h"
#include "engine/ui/UiWorld.h"
#include "game/LayoutCheck.h"
#include "game/frontend/WindowedGameTest.h"
#include "kits/mediation/MediationSdk.h"
#include "kits/mediation/TestAdvertCard.h"
#include "kits/native/ReviewPrompt.h"

namespace {

using namespace TorvelInteractive;
using engine::web::ScriptedReply;

struct WindowSize {
  int width, height;
};

void PrintTo(const WindowSize& size, std::ostream* out) {
  *out << size.width << "x" << size.height;
}

std::string SizeName(const ::testing::TestParamInfo<WindowSize>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

constexpr const char* kConsent = "Sylvex/Consent-Dialogue (Landscape)(Clone)";

class EveryScreenLayoutTest : public chainline_test::WindowedGameTest,
                              public ::testing::WithParamInterface<WindowSize> {
 protected:
  void SetUp() override {
    WindowedGameTest::SetUp();
    auto font =
        engine::FontMetrics::Load(std::string(CHAINLINE_BUILD_ASSETS) + "/Fonts/DejaVuSans.ttf");
    ASSERT_TRUE(font) << font.message();
    font_ = std::make_unique<engine::FontMetrics>(std::move(*font));
    rt().screen().SetSize(GetParam().width, GetParam().height);
  }

  // The screen as it is drawn now meets every layout rule.
  void Check(const std::string& screen) {
    const auto& elements = engine::UiWorld::Instance().Layout();
    const std::vector<std::string> faults =
        chainline_test::LayoutCheck(*font_, elements, rt().screen().Size()).Faults();
    std::ostringstream list;
    for (const std::string& fault : faults) list << "\n  " << fault;
    EXPECT_TRUE(faults.empty()) << screen << " at " << GetParam().width << "x" << GetParam().height
                                << ":" << list.str();
  }
  void OpenMenu(bool tutorial = false) {
    WindowedGameTest::OpenMenu(tutorial, [&] { Check("the notification question"); });
  }

 private:
  std::unique_ptr<engine::FontMetrics> font_;
};

// The menu with its icon, house video and banner, and everything that opens over it.
TEST_P(EveryScreenLayoutTest, TheMenuAndWhatOpensOverIt) {
  OpenMenu();
  ASSERT_TRUE(Shown("IconAd(Clone)/Tile")) << "the menu's house icon";
  ASSERT_TRUE(Shown("VideoAd(Clone)/Panel")) << "the menu's house video";
  ASSERT_TRUE(Shown("BannerAd(Clone)/Panel")) << "the house banner";
  Check("the main menu");

  Press(std::string(kMenu) + "SocialButton");
  rt().Frame();  // the adverts make way in the frame's late step
  Check("the social links");
  Press(std::string(kMenu) + "SocialButton");
  for (const auto& [button, question] :
       std::vector<std::pair<std::string, std::string>>{{"SettingsButton", "SettingsScreen"},
                                                        {"ResetButton", "ResetScreen"},
                                                        {"ExitButton", "ExitScreen"}}) {
    Press(kMenu + button);
    ASSERT_TRUE(Shown(kMenu + question));
    Check("the menu's " + question);
    Back();
    ASSERT_FALSE(Shown(kMenu + question)) << "Back closes it";
  }

  Press(std::string(kMenu) + "StoreButton");
  ASSERT_TRUE(Shown("CoinStore/StorePanel"));
  Check("the coin store");
  Press("CoinStore/StorePanel/Window/Items/Item0");
  ASSERT_TRUE(Shown("NativeAlert"));
  Check("the store's purchase question");
  Press(std::string(kAlert) + "Cancel");
  Press("CoinStore/StorePanel/Window/CloseButton");

  Press(std::string(kMenu) + "ShareButton");
  rt().RunFrames(2);
  Check("the share thank-you");
  while (Shown("NativeAlert")) Press(std::string(kAlert) + "Ok");
  Press(std::string(kMenu) + "RateButton");
  rt().RunFrames(2);
  ASSERT_TRUE(Shown("NativeNotice/Panel"));
  Check("the rate notice");

  Open(std::string(kMenu) + "RidersButton", "Canvas/PlayerSelection");
  Check("the rider selection");
  Press("Canvas/PlayerSelection/BackButton");
}

// Adverts that take the whole screen, over the menu: the house interstitials (the video one
// playing, with its close button, and at its end) and the network's test card and banner.
TEST_P(EveryScreenLayoutTest, FullScreenAdvertsAndTheNetworkCards) {
  OpenMenu();
  ads().RequestInterstitialAd();
  ASSERT_TRUE(wrapper().ShowCrosspromoInterstitial());
  rt().RunRealSeconds(5.5);
  Check("the house interstitial");
  Press("InterstitialAd(Clone)/CloseBtn");

  wrapper().interstitials().canShowAd = true;
  ads().RequestInterstitialVideoAd();
  ASSERT_TRUE(wrapper().ShowCrosspromoInterstitialVideo());
  rt().RunRealSeconds(2);
  Check("the house video interstitial, playing");
  rt().RunRealSeconds(4);
  ASSERT_TRUE(Shown("InterstitialVideoAd(Clone)/CloseBtn"));
  Check("the house video interstitial, closable");
  rt().RunRealSeconds(videoSeconds);
  ASSERT_TRUE(Shown("InterstitialVideoAd(Clone)/Frame/ReplayButton"));
  Check("the house video interstitial's end card");
  Press("InterstitialVideoAd(Clone)/CloseBtn");
  rt().Frame();

  wrapper().HideCrosspromoBanner();  // a network banner takes the stand-in's place
  kits::mediation::TestAdvertCard::MakeBanner(rt(), kits::mediation::BannerPlacement{});
  rt().Frame();
  Check("the network's test banner");
  engine::GameObject& card = kits::mediation::TestAdvertCard::Make(rt(), "Interstitial");
  Find(kits::mediation::TestAdvertCard::kClosePath)->SetActive(true);
  rt().Frame();
  Check("the network's test advert");
  rt().objects().Destroy(&card);
  rt().Frame();
}

// A race from its countdown to both results, with the pause panel and its native adverts.
TEST_P(EveryScreenLayoutTest, TheRaceItsPausePanelAndItsResults) {
  OpenMenu();
  Press(std::string(kMenu) + "PlayButton");
  ASSERT_TRUE(Step([&] { return Shown(std::string(kRace) + "StartCounter"); }, 10));
  Check("the countdown");
  ASSERT_TRUE(Step([&] { return RaceRunning(); }, 10));
  rt().RunFrames(30);
  Check("the race");

  ads().RequestNativeVideoAd();
  Press(std::string(kRace) + "PauseButton");
  ASSERT_TRUE(Shown("NativeVideoAd(Clone)/Panel"));
  Check("the pause panel with a native video");
  Press(std::string(kRace) + "PauseDialogue/ResumeButton");
  ads().requests().isNativeVideoAdReady = false;
  ads().RequestNativeAd();
  Press(std::string(kRace) + "PauseButton");
  ASSERT_TRUE(Shown("NativeAd(Clone)/Panel"));
  Check("the pause panel with a native advert");
  Press(std::string(kRace) + "PauseDialogue/ResumeButton");

  Varn::Generic::GameManager::Instance().GameLoose();
  ASSERT_TRUE(Step([&] { return Shown(std::string(kRace) + "GameLooseDialogue"); }, 10));
  rt().RunRealSeconds(1);
  Check("the lost race");
  Press(std::string(kRace) + "GameLooseDialogue/RetryButton");
  ASSERT_TRUE(Step([&] { return RaceRunning(); }, 30));
  Varn::Generic::GameManager::Instance().GameWin();
  ASSERT_TRUE(Step([&] { return Shown(std::string(kRace) + "GameWinDialogue"); }, 10));
  rt().RunRealSeconds(1);
  Check("the won race");
}

// The first race is the tutorial: its hint at the first obstacle.
TEST_P(EveryScreenLayoutTest, TheTutorialHint) {
  OpenMenu(true);
  Press(std::string(kMenu) + "PlayButton");
  ASSERT_TRUE(Step([&] { return RaceRunning(); }, 10));
  Check("the tutorial's start");
  rt().input().SetPointerHeld(true);  // riding, as the hint asks, until the next one shows
  ASSERT_TRUE(rt().RunUntil(
      [&] { return Shown(std::string(kRace) + "TutorialInstruction/BrakeHint"); }, 120 * 60));
  Check("the tutorial's brake hint");
  kits::native::ReviewPrompt::Instance().RequestReview();
  rt().RunFrames(2);
  ASSERT_TRUE(Shown("NativeNotice/Panel"));
  Check("the rate notice over the tutorial's hint");
}

// A first launch in the EEA: the consent dialogue and the notification question take turns.
TEST_P(EveryScreenLayoutTest, TheFirstLaunchAsksOneQuestionAtATime) {
  web().Script(kRegionUrl, ScriptedReply::Text(R"({"is_request_in_eea_or_unknown": true})"));
  wrapper().Initialize();
  rt().RunFrames(3);
  ASSERT_TRUE(Shown(kConsent));
  Check("the consent dialogue");

  Varn::Settings::VarnSettings::OverrideSharedData();
  Varn::Generic::GameManager::Instance().InitializeGame();
  rt().scenes().LoadScene("GamePlay");
  rt().RunRealSeconds(1);
  ASSERT_TRUE(Shown("NativeAlert")) << "the notification question is asked";
  const auto& elements = engine::UiWorld::Instance().Layout();
  for (const engine::UiElement& e : elements)
    EXPECT_NE(e.object->Name(), "NativeAlert") << "the question waits for the consent's answer";
  Check("the consent dialogue with a question waiting");

  Press(std::string(kConsent) + "/Card/AcceptButton");
  rt().Frame();
  Check("the notification question after the consent");
  Press(std::string(kAlert) + "Allow");
  rt().RunRealSeconds(1);
  Check("the main menu after both answers");
}

INSTANTIATE_TEST_SUITE_P(Sizes, EveryScreenLayoutTest,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{800, 600}), SizeName);

}  // namespace
