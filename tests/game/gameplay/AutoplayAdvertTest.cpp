// Autoplay meets the house interstitials as a player does: it taps their close button where the
// screen shows it once it can be pressed, so no advert stays over the next race.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/gameplay/Autoplay.h"
#include "game/houseads/HouseAdViewFixture.h"

namespace {

using TorvelInteractive::Varn::GamePlay::Autoplay;
using TorvelInteractive::Varn::GamePlay::AutoplayPolicy;

class AutoplayAdvertTest : public chainline_test::HouseAdViewTest {};

TEST_F(AutoplayAdvertTest, AnInterstitialIsClosedByATapOnItsCloseButton) {
  struct Case {
    const char* view;
    std::function<bool(TorvelAds&)> show;
  };
  const Case cases[] = {
      {"InterstitialAd(Clone)",
       [](TorvelAds& a) {
         a.RequestInterstitialAd();
         return a.ShowInterstitialAd();
       }},
      {"InterstitialVideoAd(Clone)",
       [](TorvelAds& a) {
         a.RequestInterstitialVideoAd();
         return a.ShowInterstitialVideoAd();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    SetUp();
    Catalogue({{"Moss Drift"}});
    ASSERT_TRUE(c.show(ads()));
    ASSERT_NE(Find(c.view), nullptr);
    Autoplay autoplay(rt(), AutoplayPolicy::Careful);
    const double shown = rt().time().RealTime();
    ASSERT_TRUE(autoplay.Step([&] { return Find(c.view) == nullptr; }, 10));
    // Closed by a press on its button, which opens only after five seconds.
    EXPECT_GE(rt().time().RealTime() - shown, 5.0);
    EXPECT_LT(rt().time().RealTime() - shown, 6.0);
    EXPECT_FALSE(wrapper().interstitials().canShowAd)
        << "closed as a player closes it: the interval starts";
  }
}

}  // namespace
