// Back (Escape) as a player presses it in the window: the top-most closable thing takes it first
// (an advert whose close button shows, an alert that only informs, the store, the rider
// selection), a question waits for its answer, and only when nothing is open does the screen
// under it hear Back.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/UiWorld.h"
#include "game/frontend/WindowedGameTest.h"
#include "game/houseads/TorvelAdsInterstitialVideo.h"

namespace {

using TorvelInteractive::TorvelAds::TorvelAdsInterstitialVideo;

constexpr const char* kVideo = "InterstitialVideoAd(Clone)";
constexpr const char* kQuit = "Canvas/MainMenu/ExitScreen";

class BackOrderTest : public chainline_test::WindowedGameTest {};

TEST_F(BackOrderTest, AVideoInterstitialTakesBackOnceItsCloseButtonShowsAndNotTheMenuUnderIt) {
  OpenMenu();
  ads().RequestInterstitialVideoAd();
  ASSERT_TRUE(wrapper().ShowCrosspromoInterstitialVideo());
  rt().RunRealSeconds(2);
  Back();
  EXPECT_TRUE(Shown(kVideo)) << "no way out before the close button";
  EXPECT_FALSE(Shown(kQuit)) << "and the menu under the advert hears nothing";

  rt().RunRealSeconds(3.5);
  ASSERT_TRUE(rt().objects().FindObjectOfType<TorvelAdsInterstitialVideo>()->CloseButtonShown());
  Back();
  rt().Frame();
  EXPECT_EQ(Find(kVideo), nullptr) << "Back closes it as its close button does";
  EXPECT_FALSE(wrapper().interstitials().canShowAd) << "the interstitial interval starts again";
  EXPECT_FALSE(Shown(kQuit));
  Back();
  EXPECT_TRUE(Shown(kQuit)) << "with nothing over it, the menu asks to quit";
}

// The keys meet the advert over the menu, not the menu; its focus goes to the close button once
// that shows, and Enter there closes it.
TEST_F(BackOrderTest, AVideoInterstitialsFocusGoesToItsCloseButtonOnceItShows) {
  OpenMenu();
  ads().RequestInterstitialVideoAd();
  ASSERT_TRUE(wrapper().ShowCrosspromoInterstitialVideo());
  rt().RunRealSeconds(1);
  PressMenuKey(engine::MenuAction::Next);
  EXPECT_TRUE(FocusedPath().starts_with(kVideo)) << FocusedPath();
  rt().RunRealSeconds(4.5);
  ASSERT_TRUE(rt().objects().FindObjectOfType<TorvelAdsInterstitialVideo>()->CloseButtonShown());
  EXPECT_EQ(FocusedPath(), std::string(kVideo) + "/CloseBtn");
  PressMenuKey(engine::MenuAction::Submit);
  rt().Frame();
  EXPECT_EQ(Find(kVideo), nullptr);
  EXPECT_FALSE(Shown(kQuit));
  EXPECT_EQ(FocusedPath(), "Canvas/MainMenu/PlayButton") << "the menu's own focus after it";
}

TEST_F(BackOrderTest, TheStoreAndAnAlertThatOnlyInformsCloseWhileAQuestionWaits) {
  OpenMenu();
  Press(std::string(kMenu) + "StoreButton");
  Press("CoinStore/StorePanel/Window/Items/Item0");
  ASSERT_TRUE(Shown("NativeAlert"));
  Back();
  EXPECT_TRUE(Shown("NativeAlert")) << "a question waits for its answer";
  EXPECT_TRUE(Shown("CoinStore/StorePanel")) << "and keeps Back from the store under it";
  Press(std::string(kAlert) + "Cancel");
  rt().Frame();
  Back();
  EXPECT_FALSE(Shown("CoinStore/StorePanel")) << "the store closes";
  EXPECT_FALSE(Shown(kQuit));

  Press(std::string(kMenu) + "ShareButton");
  rt().RunFrames(2);
  ASSERT_TRUE(Shown(std::string(kAlert) + "Ok")) << "the thank-you for sharing";
  Back();
  rt().Frame();
  EXPECT_FALSE(Shown("NativeAlert")) << "Back dismisses it";
  EXPECT_FALSE(Shown(kQuit));
}

TEST_F(BackOrderTest, BackLeavesTheRiderSelectionForTheMenu) {
  OpenMenu();
  Open(std::string(kMenu) + "RidersButton", "Canvas/PlayerSelection");
  Back();
  ASSERT_TRUE(rt().RunUntil([&] { return Shown("Canvas/MainMenu"); }, 10 * 60));
  EXPECT_FALSE(Shown("Canvas/PlayerSelection"));
  EXPECT_FALSE(Shown(kQuit));
}

TEST_F(BackOrderTest, AQuitQuestionOpenedAsPlayIsPressedClosesWhenTheRaceStarts) {
  OpenMenu();
  Press(std::string(kMenu) + "PlayButton");
  Back();
  ASSERT_TRUE(Step([&] { return RaceRunning(); }, 10));
  EXPECT_FALSE(Find(kQuit)->ActiveSelf()) << "not left open behind the race";
  Press(std::string(kRace) + "PauseButton");
  Press(std::string(kRace) + "PauseDialogue/MenuButton");
  ASSERT_TRUE(rt().RunUntil([&] { return Shown("Canvas/MainMenu"); }, 10 * 60));
  EXPECT_FALSE(Shown(kQuit)) << "nor waiting on the menu's return";
}

}  // namespace
