// The house-ad media cache: freshness, downloads and their failures, the links it refuses and
// the clean-up of folders, on hand-made replies.
#include "game/houseads/HouseAdTest.h"

namespace {

using namespace chainline_test;
namespace fs = std::filesystem;

std::string FileText(const fs::path& file) {
  auto text = engine::files::ReadText(file);
  return text ? *text : std::string();
}

class HouseAdCacheTest : public HouseAdTest {
 protected:
  void ScriptMedia(const std::string& link, std::string body, long status = 200) {
    transport_->Script(MediaAddress(link),
                       engine::web::ScriptedReply::Text(std::move(body), status));
  }
  static std::string Record(int project, int type, const std::string& link) {
    return R"({"Name": "G", "Project": )" + std::to_string(project) + R"(, "AdType": )" +
           std::to_string(type) + R"(, "FileLink": ")" + link + R"(", "DownloadLink": "x"})";
  }
};

TEST_F(HouseAdCacheTest, FreshnessEndsAt168HoursAndAFutureTimeIsStale) {
  struct Case {
    double hoursOld;
    bool fresh;
  };
  for (const Case& c : {Case{167.9, true}, Case{168.0, false}, Case{-2.0, false}}) {
    SCOPED_TRACE(c.hoursOld);
    Restart();
    WriteCached("2001/icon.png", PngBytes(), c.hoursOld);
    TorvelAds& ads = Catalogue({2001});
    ads.RequestIconAd();
    // A fresh file makes the format ready before the request returns, with no traffic.
    EXPECT_EQ(ads.isIconAdReady, c.fresh);
    EXPECT_EQ(SentTo(MediaAddress("2001/icon.png")), c.fresh ? 0u : 1u);
  }
  EXPECT_TRUE(TorvelAds::IsFileFresh(167.9));
  EXPECT_FALSE(TorvelAds::IsFileFresh(168));
}

TEST_F(HouseAdCacheTest, AFreshAndADownloadedFileAreReadyOneSecondAfterTheWrite) {
  WriteCached("2001/icon.png", PngBytes());
  ScriptMedia("2001/still-1.png", PngBytes(4, 3));
  TorvelAds& ads = Catalogue({2001});
  ads.RequestInterstitialAd();
  EXPECT_FALSE(ads.isInterstitialAdReady);

  const fs::path still = data() / "2001" / "still-1.png";
  ASSERT_TRUE(RunFramesUntil([&] { return fs::exists(still); }));
  rt().RunRealSeconds(0.9);
  EXPECT_FALSE(ads.isInterstitialAdReady);
  rt().RunRealSeconds(0.2);
  EXPECT_TRUE(ads.isInterstitialAdReady);
  EXPECT_TRUE(log.Contains("Pallant: Ads download Complete."));
  EXPECT_EQ(ads.Prepared(AdTypes::INTERSTITIAL).pictureFile, still.string());
  EXPECT_EQ(ads.Prepared(AdTypes::INTERSTITIAL).iconFile, (data() / "2001/icon.png").string());
  EXPECT_EQ(FileText(still), PngBytes(4, 3));
}

TEST_F(HouseAdCacheTest, AFreshVideoRaisesTheReadyEventDuringTheRequest) {
  WriteCached("2001/video.mp4", "video bytes");
  TorvelAds& ads = Catalogue({2001});
  int raised = 0;
  engine::Connection c = TorvelAds::OnVideoAdReady().Add([&] { ++raised; });
  ads.RequestVideoAd();
  EXPECT_TRUE(ads.isVideoAdReady);
  EXPECT_EQ(raised, 1);
}

// A body that cannot be shown is a failed download, and nothing of it stays in the cache.
TEST_F(HouseAdCacheTest, FailedDownloadsLeaveTheFormatNotReady) {
  struct Case {
    std::string name, link, body;
    long status;
    AdTypes format;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"http error", "2001/icon.png", "missing", 404, AdTypes::ICON, "Failed.HTTP/1.1 404"},
      {"not a picture", "2001/icon.png", "<html>sorry</html>", 200, AdTypes::ICON,
       "Failed.2001/icon.png is not a picture: unknown image type"},
      {"empty picture", "2001/icon.png", "", 200, AdTypes::ICON,
       "Failed.2001/icon.png is not a picture"},
      {"empty video", "2001/video.mp4", "", 200, AdTypes::VIDEO,
       "Failed.2001/video.mp4 is not a playable video"},
      {"random bytes as a video", "2001/video.mp4", std::string(4096, '\x5a') + "\x01\x02", 200,
       AdTypes::VIDEO,
       "Failed.2001/video.mp4 is not a playable video: cannot play video "
       "2001/video.mp4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    ScriptMedia(c.link, c.body, c.status);
    TorvelAds& ads = Catalogue({2001});
    if (c.format == AdTypes::ICON)
      ads.RequestIconAd();
    else
      ads.RequestVideoAd();
    rt().RunRealSeconds(3);
    EXPECT_FALSE(ads.IsReady(c.format));
    EXPECT_FALSE(fs::exists(data() / c.link));
    EXPECT_TRUE(log.Contains("Pallant: Ads download Failed."));
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_FALSE(log.Contains("Ads download Complete."));
    EXPECT_TRUE(fs::is_empty(data() / "2001"));  // no temporary file left either
  }
}

TEST_F(HouseAdCacheTest, AfterAFailedDownloadTheRotationMovesOnLater) {
  TorvelAds& ads = Catalogue({2001, 2002});
  const int first = ads.adData[static_cast<std::size_t>(ads.IconAds[0])].project;
  const int second = first == 2001 ? 2002 : 2001;
  ScriptMedia(std::to_string(first) + "/icon.png", "", 500);
  ScriptMedia(std::to_string(second) + "/icon.png", PngBytes());
  ads.RequestIconAd();
  rt().RunRealSeconds(TorvelInteractive::TorvelAds::TorvelAdsSettings::Instance().RetrySeconds - 1);
  EXPECT_FALSE(ads.isIconAdReady);
  rt().RunRealSeconds(3);
  EXPECT_TRUE(ads.isIconAdReady);
  EXPECT_EQ(ads.PreparedEntry(AdTypes::ICON)->project, second);
}

TEST_F(HouseAdCacheTest, OnlyTheEntrysOwnPlainFilesAreUsableLinks) {
  const std::vector<std::pair<std::string, bool>> links = {
      {"2001/icon.png", true},
      {"2001/still_2-b.PNG", true},
      {"../SavedGame.json", false},
      {"2001/../SavedGame.json", false},
      {"2001/..", false},
      {"%2e%2e/SavedGame.json", false},
      {"2001/%2e%2e%2fSavedGame.json", false},
      {"/etc/passwd", false},
      {"/2001/icon.png", false},
      {"2002/icon.png", false},  // another project's folder
      {"02001/icon.png", false},
      {"SavedGame.json", false},
      {"2001/", false},
      {"2001/.hidden", false},
      {"2001/a/b.png", false},
      {"2001\\icon.png", false},
      {"", false},
  };
  for (const auto& [link, usable] : links)
    EXPECT_EQ(TorvelAds::IsUsableLink(2001, link), usable) << link;
  EXPECT_FALSE(TorvelAds::IsUsableLink(0, "0/icon.png"));
  EXPECT_FALSE(TorvelAds::IsUsableLink(-5, "-5/icon.png"));
}

TEST_F(HouseAdCacheTest, HostileLinksAreNeverFetchedNorRead) {
  ASSERT_TRUE(engine::files::WriteAtomically(data() / "SavedGame.json", "progress"));
  std::string media = R"({"Data": [)";
  for (const char* link : {"../SavedGame.json", "%2e%2e/SavedGame.json", "/tmp/x.png",
                           "2002/icon.png", "SavedGame.json", "2001/../../SavedGame.json"})
    for (int kind : {1, 2, 4, 7}) media += Record(2001, kind, link) + ",";
  media.pop_back();
  media += "]}";
  ScriptCatalogue(ProjectList({2001}), media);
  TorvelAds& ads = MakeSystem();
  ads.Initialize();
  rt().RunRealSeconds(TorvelInteractive::TorvelAds::TorvelAdsSettings::Instance().RetrySeconds + 2);

  ASSERT_TRUE(ads.isInitialized);
  EXPECT_EQ(Sent().size(), 2u);  // the two exchanges, nothing else
  for (AdTypes format : {AdTypes::ICON, AdTypes::BANNER, AdTypes::INTERSTITIAL, AdTypes::NATIVE,
                         AdTypes::VIDEO, AdTypes::INTERSTITIALVIDEO, AdTypes::NATIVEVIDEO})
    EXPECT_FALSE(ads.IsReady(format));
  EXPECT_EQ(FileText(data() / "SavedGame.json"), "progress");
  EXPECT_FALSE(fs::exists(data() / "2001"));
}

TEST_F(HouseAdCacheTest, CleanUpDeletesNumericFoldersOfUnlistedProjectsOnly) {
  for (const char* folder : {"17", "42", "logs", "7x"}) fs::create_directories(data() / folder);
  WriteCached("42/icon.png", PngBytes());
  ASSERT_TRUE(engine::files::WriteAtomically(data() / "99", "a file"));
  TorvelAds& ads = MakeSystem();
  ads.projects = {42};
  ads.CleanExtraAds();
  EXPECT_FALSE(fs::exists(data() / "17"));
  EXPECT_TRUE(fs::exists(data() / "42" / "icon.png"));
  EXPECT_TRUE(fs::exists(data() / "logs"));
  EXPECT_TRUE(fs::exists(data() / "7x"));
  EXPECT_TRUE(fs::exists(data() / "99"));

  ads.projects.clear();
  ads.CleanExtraAds();
  EXPECT_FALSE(fs::exists(data() / "42"));
  EXPECT_TRUE(fs::exists(data() / "logs"));
}

// The still interstitial and the native format share the picture counter, yet a ready format
// keeps the files its own request prepared.
TEST_F(HouseAdCacheTest, EachRequestKeepsTheFilesItPrepared) {
  std::string media = R"({"Data": [)" + Record(2001, 1, "2001/icon.png");
  for (const char* still : {"2001/a.png", "2001/b.png", "2001/c.png"}) {
    media += "," + Record(2001, 2, still);
    WriteCached(still, PngBytes());
  }
  media += "]}";
  WriteCached("2001/icon.png", PngBytes());
  TorvelAds& ads = Catalogue({2001}, media);
  auto picture = [&](AdTypes format) {
    return fs::path(ads.Prepared(format).pictureFile).filename().string();
  };

  ads.RequestInterstitialAd();
  EXPECT_EQ(picture(AdTypes::INTERSTITIAL), "a.png");
  ads.RequestNativeAd();
  EXPECT_EQ(picture(AdTypes::NATIVE), "b.png");
  EXPECT_EQ(picture(AdTypes::INTERSTITIAL), "a.png");
  ads.RequestInterstitialAd();
  EXPECT_EQ(picture(AdTypes::INTERSTITIAL), "c.png");
  ads.RequestNativeAd();
  EXPECT_EQ(picture(AdTypes::NATIVE), "a.png");
  EXPECT_TRUE(ads.isInterstitialAdReady);
  EXPECT_TRUE(ads.isNativeAdReady);
}

}  // namespace
