// The house-ad system against the reference backend on 127.0.0.1, with its generated demo media,
// through the game's own libcurl transport.
#include <chrono>
#include <map>
#include <thread>

#include "backend/DemoBackend.h"
#include "backend/DemoData.h"
#include "backend/Server.h"
#include "engine/Texture.h"
#include "engine/web/CurlTransport.h"
#include "game/houseads/HouseAdTest.h"

namespace {

using namespace chainline_test;
namespace fs = std::filesystem;

// Checks that the ad system downloads, caches and reuses the media of a local demo server. The
// media is generated once for the suite, while each test gets its own server and database. Tests
// run frames until all of these formats are ready, then compare the cached files with the served
// ones, or start a second runtime on the same data folder and check that the cache is left
// untouched.
const std::vector<AdTypes> kFormats = {
    AdTypes::ICON,  AdTypes::BANNER, AdTypes::INTERSTITIAL, AdTypes::INTERSTITIALVIDEO,
    AdTypes::VIDEO, AdTypes::NATIVE, AdTypes::NATIVEVIDEO};

class HouseAdBackendTest : public HouseAdTest {
 protected:
  // The demo videos are made once for the suite: the ffmpeg runs are the slow part.
  static void SetUpTestSuite() {
    media_ = FreshFolder("chainline-demo-media");
    // The status is kept and asserted in SetUp, so a failed generation stops each test with its
    // message.
    written_ = backend::WriteDemoMedia(media_);
  }
  static void TearDownTestSuite() { fs::remove_all(media_); }

  void SetUp() override {
    HouseAdTest::SetUp();
    ASSERT_TRUE(written_) << written_.message();
    backendFolder_ = FreshFolder("chainline-backend");
    server_ = chainline_test::StartDemoBackend(backendFolder_ / "backend.db", media_);
    // Must hold before UseBackend, which dereferences the server for its address.
    ASSERT_TRUE(server_);
    UseBackend();
  }
  void TearDown() override {
    GameTest::TearDown();  // the game's transfers go before the server
    server_.reset();
    fs::remove_all(backendFolder_);
  }
  // Kept apart from SetUp because a runtime made later in a test needs the transport and project
  // values provided again.
  void UseBackend() {
    rt().services().Provide<engine::web::WebTransport>(
        std::make_unique<engine::web::CurlTransport>());
    UseProjectValues(server_->BaseUrl());
  }

  // Frames until `done`, yielding between frames: the server answers in wall time.
  bool RunUntil(const std::function<bool()>& done, double wallSeconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      rt().Frame();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return done();
  }
  bool AllReady(const TorvelAds& ads) const {
    for (AdTypes format : kFormats)
      if (!ads.IsReady(format)) return false;
    return true;
  }
  // Maps each cached file except the .json ones to its last write time, so comparing two maps
  // reveals a file added, removed or rewritten.
  std::map<fs::path, fs::file_time_type> CacheTimes() const {
    std::map<fs::path, fs::file_time_type> times;
    for (const auto& item : fs::recursive_directory_iterator(cache()))
      if (item.is_regular_file() && item.path().extension() != ".json")
        times[item.path()] = item.last_write_time();
    return times;
  }

  // Static because the suite shares them: written before the first test, removed after the last.
  static inline fs::path media_;
  static inline engine::Status written_;
  fs::path backendFolder_;
  std::unique_ptr<backend::Server> server_;
};

TEST_F(HouseAdBackendTest, EveryFormatBecomesReadyWithTheServedMedia) {
  TorvelAds& ads = MakeSystem();
  ads.Initialize();
  ASSERT_TRUE(RunUntil([&] { return AllReady(ads); })) << "formats not all ready";

  // The demo advertises four projects to this game; the fifth runs for another brand.
  EXPECT_EQ(ads.catalogue().projects.size(), 4u);
  EXPECT_EQ(std::count(ads.catalogue().projects.begin(), ads.catalogue().projects.end(), 2005), 0);
  for (AdTypes format : kFormats) {
    SCOPED_TRACE(static_cast<int>(format));
    const auto& prepared = ads.requests().Prepared(format);
    const auto* entry = ads.requests().PreparedEntry(format);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->name.empty());
    EXPECT_FALSE(ads.GetPromoText(prepared.entry).empty());
    for (const std::string& file : {prepared.iconFile, prepared.pictureFile}) {
      // An empty path means the format has no such file, so there is nothing to compare.
      if (file.empty()) continue;
      EXPECT_TRUE(engine::LoadTexture(file)) << file;
      // The cache mirrors the layout of the media folder, so a file's path below cache() also
      // finds its original below media_. Equal sizes show the download was not cut short.
      const fs::path relative = fs::relative(file, cache());
      EXPECT_EQ(fs::file_size(file), fs::file_size(media_ / relative)) << file;
    }
    if (!prepared.videoFile.empty()) {
      EXPECT_EQ(fs::file_size(prepared.videoFile),
                fs::file_size(media_ / fs::relative(prepared.videoFile, cache())));
    }
  }
  EXPECT_TRUE(log.Contains("Pallant: Ads download Complete."));
  EXPECT_FALSE(log.Contains("Ads download Failed."));
}

TEST_F(HouseAdBackendTest, TheNextLaunchFindsItsFilesFreshAndFetchesNone) {
  {
    // The scope ends this reference before MakeRuntime, so nothing below can use the first
    // launch's system by mistake.
    TorvelAds& ads = MakeSystem();
    ads.Initialize();
    ASSERT_TRUE(RunUntil([&] { return AllReady(ads); }));
  }
  const auto before = CacheTimes();
  // Two empty maps would be equal, and the comparison below would prove nothing.
  ASSERT_FALSE(before.empty());

  MakeRuntime();  // the same data folder
  UseBackend();
  // The first launch logged its own download lines, which would fail the last check.
  log.Clear();
  TorvelAds& again = MakeSystem();
  again.Initialize();
  ASSERT_TRUE(RunUntil([&] { return AllReady(again); }));
  EXPECT_EQ(CacheTimes(), before);
  // This shorter text matches both the Complete and the Failed line, so neither may appear.
  EXPECT_FALSE(log.Contains("Ads download"));
}

}  // namespace
