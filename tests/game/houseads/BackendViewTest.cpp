// Every house-ad format shown the way the game shows it, through the wrapper's pass-throughs,
// with the reference backend's demo catalogue and media on 127.0.0.1: real downloads, pictures
// decoded from the cache, videos opened by FFmpeg, and each display in analytics.jsonl.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "backend/DemoBackend.h"
#include "backend/DemoData.h"
#include "backend/Server.h"
#include "engine/video/VideoDecoding.h"
#include "engine/web/CurlTransport.h"
#include "game/config/SharedUtils.h"
#include "game/config/VarnSettings.h"
#include "game/houseads/HouseAdViewFixture.h"
#include "game/houseads/TorvelAdsIcon.h"
#include "game/houseads/TorvelAdsInterstitialVideo.h"

namespace {

namespace fs = std::filesystem;
using chainline_test::FreshFolder;
using chainline_test::HouseAdViewTest;
using TorvelInteractive::Varn::Settings::VarnSettings;

// Runs the house-ad formats end to end against a local demo server. SetUp starts the server over
// freshly written media, swaps in the transport and video services and points the game's settings
// at it. The test then runs frames until the downloads have arrived, shows the formats through the
// wrapper and reads analytics.jsonl back to count what was reported. The base fixture is set up
// first because the runtime, wrapper and ad system used here come from it.
class BackendViewTest : public HouseAdViewTest {
 protected:
  void SetUp() override {
    HouseAdViewTest::SetUp();
    folder_ = FreshFolder("chainline-view-backend");
    ASSERT_TRUE(backend::WriteDemoMedia(folder_ / "media"));
    server_ = chainline_test::StartDemoBackend(folder_ / "backend.db", folder_ / "media");
    ASSERT_TRUE(server_);
    rt().services().Provide<engine::web::WebTransport>(
        std::make_unique<engine::web::CurlTransport>());
    rt().services().Provide<engine::VideoDecoding>(engine::MakeLengthOnlyVideoDecoding());
    // The address exists only once the server has started. Project ID and signature are the demo
    // data's own constants, and they are set before OverrideSharedData is called.
    VarnSettings::UseBackendForRun(server_->BaseUrl());
    VarnSettings& settings = VarnSettings::Instance();
    settings.ProjectID = backend::kDemoProjectId;
    settings.UserSignature = std::string(backend::kDemoSignature);
    settings.Platform = TorvelInteractive::Shared::Platforms::Google;
    VarnSettings::OverrideSharedData();
    // The wrapper's pass-throughs must reach the same ad system the test initializes and polls, or
    // readiness and display would concern two different objects.
    wrapper()._TorvelAds = &ads();
  }
  void TearDown() override {
    HouseAdViewTest::TearDown();  // the game's transfers go before the server
    server_.reset();
    fs::remove_all(folder_);
  }
  // Frames until `done`, yielding between them: the server answers in wall time.
  bool RunUntil(const std::function<bool()>& done) {
    // The limit is 30 seconds of wall time, not a number of frames.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < end) {
      rt().Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Asked once more after the loop, so a condition met by the very last frame still counts; a
    // timeout returns false and leaves the failure to the caller.
    return done();
  }
  // How often each house-ad network was reported shown.
  std::map<std::string, int> Shown() {
    std::map<std::string, int> shown;
    engine::Result<std::string> text = engine::files::ReadText(data() / "analytics.jsonl");
    // An unreadable file counts as empty, so the map comes back empty and the caller's comparison
    // fails instead of the read.
    std::istringstream lines(text ? *text : std::string());
    for (std::string line; std::getline(lines, line);) {
      const auto event = nlohmann::json::parse(line, nullptr, false);
      if (event.value("event", "") == "ad" && event.value("status", "") == "Show")
        ++shown[event.value("network", "")];
    }
    return shown;
  }

 private:
  fs::path folder_;
  std::unique_ptr<backend::Server> server_;
};

TEST_F(BackendViewTest, EveryFormatShowsWithTheServedMediaAndIsReported) {
  ads().Initialize();
  const AdTypes formats[] = {
      AdTypes::ICON,  AdTypes::BANNER, AdTypes::INTERSTITIAL, AdTypes::INTERSTITIALVIDEO,
      AdTypes::VIDEO, AdTypes::NATIVE, AdTypes::NATIVEVIDEO};
  ASSERT_TRUE(RunUntil([&] {
    for (AdTypes f : formats)
      if (!ads().IsReady(f)) return false;
    return true;
  })) << "every format ready from the demo backend";

  wrapper().ShowCrosspromoIcon();
  wrapper().ShowCrosspromoBanner();
  EXPECT_TRUE(wrapper().ShowCrosspromoInterstitial());
  EXPECT_FALSE(wrapper().ShowCrosspromoInterstitialVideo()) << "one interstitial at a time";
  // The same call that was refused above succeeds once the still interstitial is destroyed and a
  // frame has run.
  ads().DestroyAd(AdTypes::INTERSTITIAL);
  rt().Frame();
  EXPECT_TRUE(wrapper().ShowCrosspromoInterstitialVideo());
  wrapper().ShowCrosspromoVideo();
  EXPECT_TRUE(wrapper().ShowCrosspromoNativeAd());
  EXPECT_TRUE(wrapper().ShowCrosspromoNativeVideoAd());

  auto* video =
      rt().objects().FindObjectOfType<TorvelInteractive::TorvelAds::TorvelAdsInterstitialVideo>();
  ASSERT_NE(video, nullptr);
  ASSERT_TRUE(RunUntil([&] { return video->player->IsPlaying(); }));
  rt().Frame();  // the videos are reported once their first pictures show
  EXPECT_GT(video->videoMaxTimer, 0) << "the demo video's own length";
  const auto* icon = rt().objects().FindObjectOfType<TorvelInteractive::TorvelAds::TorvelAdsIcon>();
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->Components.Icon->texture->width, 128) << "the demo icon, decoded";

  // The whole map is compared, so an extra network or a repeated report fails too. Seven displays
  // give six keys: five networks once each and native twice. The refused interstitial video must
  // leave no event, or its count would be 2.
  const std::map<std::string, int> expected{
      {"torveladicon", 1},         {"torveladbanner", 1},
      {"torveladinterstitial", 1}, {"torveladinterstitialvideo", 1},
      {"torveladvideo", 1},        {"torveladnative", 2}};  // the native video reports as native
  EXPECT_EQ(Shown(), expected);
}

}  // namespace
