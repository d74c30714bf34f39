// The house-ad media cache: freshness, downloads and their failures, the links it refuses and
// the clean-up of folders, on hand-made replies.
#include "engine/video/VideoClips.h"
#include "game/houseads/HouseAdTest.h"

namespace {

using namespace chainline_test;
namespace fs = std::filesystem;

// A missing or unreadable file gives an empty string here, the same as an empty file. Comparisons
// with a non-empty text are not affected, but a test that depends on the file being there has to
// check that separately.
std::string FileText(const fs::path& file) {
  auto text = engine::files::ReadText(file);
  return text ? *text : std::string();
}

// Adds two helpers to the shared fixture: one puts a media file on the scripted server, the other
// writes one entry of the media list.
class HouseAdCacheTest : public HouseAdTest {
 protected:
  // The link goes through MediaAddress, as it does where the tests count requests with SentTo, so
  // the scripted reply and the counted request share one address.
  void ScriptMedia(const std::string& link, std::string body, long status = 200) {
    transport_->Script(MediaAddress(link),
                       engine::web::ScriptedReply::Text(std::move(body), status));
  }
  // Gives one JSON object without a separator, so callers put the commas between records
  // themselves. The link is pasted in unescaped: one with a quote or a backslash would break the
  // whole list.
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
  // The limit itself is already stale: 167.9 hours is fresh and 168.0, exactly seven days, is not.
  // An age of -2 is a file written two hours in the future, as after a clock change, and it is
  // fetched again rather than trusted for longer.
  for (const Case& c : {Case{167.9, true}, Case{168.0, false}, Case{-2.0, false}}) {
    SCOPED_TRACE(c.hoursOld);
    // Each case counts its own requests, 0 or 1, so nothing sent in the case before may carry
    // over.
    Restart();
    WriteCached("2001/icon.png", PngBytes(), c.hoursOld);
    TorvelAds& ads = Catalogue({2001});
    ads.RequestIconAd();
    // A fresh file makes the format ready before the request returns, with no traffic.
    EXPECT_EQ(ads.requests().isIconAdReady, c.fresh);
    // No frame has run since the request, so a stale file's download is already sent when
    // RequestIconAd returns.
    EXPECT_EQ(SentTo(MediaAddress("2001/icon.png")), c.fresh ? 0u : 1u);
  }
  EXPECT_TRUE(TorvelInteractive::TorvelAds::TorvelAdsCache::IsFileFresh(167.9));
  EXPECT_FALSE(TorvelInteractive::TorvelAds::TorvelAdsCache::IsFileFresh(168));
}

TEST_F(HouseAdCacheTest, AFreshAndADownloadedFileAreReadyOneSecondAfterTheWrite) {
  // The icon is in the cache and the still picture is not, so the format has to wait for one
  // download before both files are there.
  WriteCached("2001/icon.png", PngBytes());
  ScriptMedia("2001/still-1.png", PngBytes(4, 3));
  TorvelAds& ads = Catalogue({2001});
  ads.RequestInterstitialAd();
  EXPECT_FALSE(ads.requests().isInterstitialAdReady);

  const fs::path still = cache() / "2001" / "still-1.png";
  // The wait is measured from the moment the file appears, so frames run only until it exists. A
  // fixed time here would mix the download's own duration into the second that follows.
  ASSERT_TRUE(RunFramesUntil([&] { return fs::exists(still); }));
  // 0.9 s after the write the format still waits; another 0.2 s makes 1.1 s, just past the
  // one-second pause.
  rt().RunRealSeconds(0.9);
  EXPECT_FALSE(ads.requests().isInterstitialAdReady);
  rt().RunRealSeconds(0.2);
  EXPECT_TRUE(ads.requests().isInterstitialAdReady);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Pallant: Ads download Complete."));
  // Prepared holds full local paths, not the links from the media list, for the cached file and
  // the downloaded one alike.
  EXPECT_EQ(ads.requests().Prepared(AdTypes::INTERSTITIAL).pictureFile, still.string());
  EXPECT_EQ(ads.requests().Prepared(AdTypes::INTERSTITIAL).iconFile,
            (cache() / "2001/icon.png").string());
  EXPECT_EQ(FileText(still), PngBytes(4, 3));
}

TEST_F(HouseAdCacheTest, AFreshVideoRaisesTheReadyEventDuringTheRequest) {
  // These bytes are no playable video, yet the format becomes ready: a file already in the cache
  // is taken by its age, and the check of its content belongs to the download.
  WriteCached("2001/video.mp4", "video bytes");
  TorvelAds& ads = Catalogue({2001});
  int raised = 0;
  engine::Connection c = TorvelAds::OnVideoAdReady().Add([&] { ++raised; });
  // No frames run after this call, so both the flag and the single event must come from inside the
  // request.
  ads.RequestVideoAd();
  EXPECT_TRUE(ads.requests().isVideoAdReady);
  EXPECT_EQ(raised, 1);
}

// A body that cannot be shown is a failed download, and nothing of it stays in the cache.
TEST_F(HouseAdCacheTest, FailedDownloadsLeaveTheFormatNotReady) {
  struct Case {
    // The link serves twice: as the address of the scripted reply and as the path under the cache
    // folder where the file must not appear.
    std::string name, link, body;
    long status;
    AdTypes format;
    std::string logged;
  };
  // The cases fail at different stages: the first by its status, the others with status 200 by
  // their content. The logged texts are matched as parts of the log, so they need not hold the
  // whole message.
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
    // Three seconds are enough for the reply and its check, and with the default settings they end
    // well before the first retry pause of 30 s.
    rt().RunRealSeconds(3);
    EXPECT_FALSE(ads.IsReady(c.format));
    EXPECT_FALSE(fs::exists(cache() / c.link));
    EXPECT_TRUE(log.Contains("Pallant: Ads download Failed."));
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_FALSE(log.Contains("Ads download Complete."));
    // is_empty throws on a missing path, so this line also needs the project's folder to have been
    // created for the download.
    EXPECT_TRUE(fs::is_empty(cache() / "2001"));  // no temporary file left either
  }
}

TEST_F(HouseAdCacheTest, AfterAFailedDownloadTheRotationMovesOnLater) {
  TorvelAds& ads = Catalogue({2001, 2002});
  // IconAds holds indices into adData, and its order is not assumed. The test looks up which
  // project comes first and makes that one fail.
  const int first =
      ads.catalogue().adData[static_cast<std::size_t>(ads.catalogue().IconAds[0])].project;
  const int second = first == 2001 ? 2002 : 2001;
  // The replies are scripted only now because the failing project is not known until the catalogue
  // is built.
  ScriptMedia(std::to_string(first) + "/icon.png", "", 500);
  ScriptMedia(std::to_string(second) + "/icon.png", PngBytes());
  ads.RequestIconAd();
  // The two waits lie on either side of the pause: with RetrySeconds at 30, the format is still
  // not ready at 29 s and must be at 32 s, which leaves 2 s for the second download and its wait
  // after the write.
  rt().RunRealSeconds(TorvelInteractive::TorvelAds::TorvelAdsSettings::Instance().RetrySeconds - 1);
  EXPECT_FALSE(ads.requests().isIconAdReady);
  rt().RunRealSeconds(3);
  EXPECT_TRUE(ads.requests().isIconAdReady);
  EXPECT_EQ(ads.requests().PreparedEntry(AdTypes::ICON)->project, second);
}

TEST_F(HouseAdCacheTest, OnlyTheEntrysOwnPlainFilesAreUsableLinks) {
  // A usable link is the project's id as plainly written, one slash and one plain file name.
  // Percent escapes are refused as they stand, and 02001 does not count as 2001. A name with a
  // leading dot is refused too, which keeps links apart from the cache's temporary files, named
  // like .icon.png.Ab12Cd.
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
    EXPECT_EQ(TorvelInteractive::TorvelAds::TorvelAdsCache::IsUsableLink(2001, link), usable)
        << link;
  // An id of zero or below is refused even though the link's folder matches it, so the match alone
  // is not enough.
  EXPECT_FALSE(TorvelInteractive::TorvelAds::TorvelAdsCache::IsUsableLink(0, "0/icon.png"));
  EXPECT_FALSE(TorvelInteractive::TorvelAds::TorvelAdsCache::IsUsableLink(-5, "-5/icon.png"));
}

TEST_F(HouseAdCacheTest, HostileLinksAreNeverFetchedNorRead) {
  // This file is the one several links below aim at; its text is compared at the end to show that
  // it was not overwritten.
  ASSERT_TRUE(engine::files::WriteAtomically(data() / "SavedGame.json", "progress"));
  std::string media = R"({"Data": [)";
  // Six links times four kinds make 24 records. The kinds are those of the icon, the still
  // picture, the video and the interstitial video, so each format meets the refused links through
  // its own file.
  for (const char* link : {"../SavedGame.json", "%2e%2e/SavedGame.json", "/tmp/x.png",
                           "2002/icon.png", "SavedGame.json", "2001/../../SavedGame.json"})
    for (int kind : {1, 2, 4, 7}) media += Record(2001, kind, link) + ",";
  // Drops the comma after the last record, which JSON does not allow before the closing bracket.
  media.pop_back();
  media += "]}";
  ScriptCatalogue(ProjectList({2001}), media);
  TorvelAds& ads = MakeSystem();
  ads.Initialize();
  // Runs two seconds past the retry pause, so that a fetch put off until then would be counted as
  // well.
  rt().RunRealSeconds(TorvelInteractive::TorvelAds::TorvelAdsSettings::Instance().RetrySeconds + 2);

  ASSERT_TRUE(ads.catalogue().isInitialized);
  EXPECT_EQ(Sent().size(), 2u);  // the two exchanges, nothing else
  for (AdTypes format : {AdTypes::ICON, AdTypes::BANNER, AdTypes::INTERSTITIAL, AdTypes::NATIVE,
                         AdTypes::VIDEO, AdTypes::INTERSTITIALVIDEO, AdTypes::NATIVEVIDEO})
    EXPECT_FALSE(ads.IsReady(format));
  EXPECT_EQ(FileText(data() / "SavedGame.json"), "progress");
  // A download creates the project's folder, so its absence shows that none got as far as writing.
  EXPECT_FALSE(fs::exists(cache() / "2001"));
}

TEST_F(HouseAdCacheTest, CleanUpDeletesNumericFoldersOfUnlistedProjectsOnly) {
  // 17 is numeric and unlisted, 42 is listed, logs is no number, and 7x only starts with a digit.
  // Of these only 17 may go, so the whole name has to be a number.
  for (const char* folder : {"17", "42", "logs", "7x"}) fs::create_directories(cache() / folder);
  WriteCached("42/icon.png", PngBytes());
  // A plain file with a numeric name: the clean-up removes folders only, so it must stay although
  // 99 is not listed.
  ASSERT_TRUE(engine::files::WriteAtomically(cache() / "99", "a file"));
  TorvelAds& ads = MakeSystem();
  // The list is set by hand, without an exchange, so the clean-up is tested by itself.
  ads.catalogue().projects = {42};
  ads.cache().CleanExtraAds(ads.catalogue().projects);
  EXPECT_FALSE(fs::exists(cache() / "17"));
  EXPECT_TRUE(fs::exists(cache() / "42" / "icon.png"));
  EXPECT_TRUE(fs::exists(cache() / "logs"));
  EXPECT_TRUE(fs::exists(cache() / "7x"));
  EXPECT_TRUE(fs::exists(cache() / "99"));

  // An empty list does not switch the clean-up off: no project is listed any more, so 42 goes
  // together with the icon in it.
  ads.catalogue().projects.clear();
  ads.cache().CleanExtraAds(ads.catalogue().projects);
  EXPECT_FALSE(fs::exists(cache() / "42"));
  EXPECT_TRUE(fs::exists(cache() / "logs"));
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
  // Reduces the prepared path to its file name, so the expectations can name the pictures as the
  // media list does.
  auto picture = [&](AdTypes format) {
    return fs::path(ads.requests().Prepared(format).pictureFile).filename().string();
  };

  // The shared counter runs over three pictures: the interstitial takes a, the native b, the
  // interstitial c, and the native wraps round to a. The check of the interstitial between these
  // steps shows that the native request moved the counter without changing the picture the other
  // format had prepared.
  ads.RequestInterstitialAd();
  EXPECT_EQ(picture(AdTypes::INTERSTITIAL), "a.png");
  ads.RequestNativeAd();
  EXPECT_EQ(picture(AdTypes::NATIVE), "b.png");
  EXPECT_EQ(picture(AdTypes::INTERSTITIAL), "a.png");
  // Asking again while the format is ready is allowed: it prepares the next picture in place of
  // the earlier one.
  ads.RequestInterstitialAd();
  EXPECT_EQ(picture(AdTypes::INTERSTITIAL), "c.png");
  ads.RequestNativeAd();
  EXPECT_EQ(picture(AdTypes::NATIVE), "a.png");
  EXPECT_TRUE(ads.requests().isInterstitialAdReady);
  EXPECT_TRUE(ads.requests().isNativeAdReady);
}

// At a fresh start the icon is wanted by five formats at once: it is fetched once, and every
// format waiting on it is ready when it is.
TEST_F(HouseAdCacheTest, AFileIsFetchedOnceHoweverManyRequestsWantIt) {
  // The reply takes half a second, so the five requests below are all made while the one download
  // is under way.
  transport_->Script(MediaAddress("2001/icon.png"),
                     engine::web::ScriptedReply::Text(PngBytes()).After(0.5));
  // With the still picture and the video already cached, the icon is the only file the five
  // formats wait for.
  for (const char* still : {"2001/still-1.png"}) WriteCached(still, PngBytes());
  WriteCached("2001/inter.mp4", "video");
  TorvelAds& ads = Catalogue({2001});
  ads.RequestIconAd();
  ads.RequestBanneAd();
  ads.RequestInterstitialAd();
  ads.RequestNativeAd();
  ads.RequestNativeVideoAd();
  // Covers the half second of the reply and the one second after the write, about 1.5 s together.
  rt().RunRealSeconds(2);
  EXPECT_EQ(SentTo(MediaAddress("2001/icon.png")), 1u);
  for (AdTypes format : {AdTypes::ICON, AdTypes::BANNER, AdTypes::INTERSTITIAL, AdTypes::NATIVE,
                         AdTypes::NATIVEVIDEO})
    EXPECT_TRUE(ads.IsReady(format)) << static_cast<int>(format);
  ads.RequestIconAd();
  EXPECT_TRUE(ads.requests().isIconAdReady) << "fresh in the cache now";
  EXPECT_EQ(SentTo(MediaAddress("2001/icon.png")), 1u);
}

TEST(HouseAdSettingsTest, TheRetryPauseDoublesUpToItsCap) {
  // A fresh object is used instead of the shared instance, so the expected pauses are those of the
  // default values: 30 s doubled per failure, up to 3600. Seven failures give 30 x 64 = 1920, the
  // eighth would give 3840 and is capped, and 60 failures show that a large count stays at the cap
  // too.
  TorvelInteractive::TorvelAds::TorvelAdsSettings settings;
  const std::vector<std::pair<int, double>> pauses = {{1, 30},   {2, 60},   {3, 120},  {7, 1920},
                                                      {8, 3600}, {9, 3600}, {60, 3600}};
  for (const auto& [failures, seconds] : pauses)
    EXPECT_EQ(settings.RetryDelay(failures), seconds) << failures;
}

// A broken file is fetched again after growing pauses and, after the settings' tries, not before
// the next launch; the format goes on with its other entries.
TEST_F(HouseAdCacheTest, AFailingFileWaitsLongerEachTimeAndThenRestsForTheLaunch) {
  // The settings are shortened before the first request, so the whole series of tries fits into a
  // few seconds. Doubling from 1 s gives 2 and then 4, which is also the cap.
  auto& settings = TorvelInteractive::TorvelAds::TorvelAdsSettings::Instance();
  settings.RetrySeconds = 1;
  settings.MaxRetrySeconds = 4;
  settings.DownloadTries = 4;
  ScriptMedia("2001/icon.png", "", 500);
  TorvelAds& ads = Catalogue({2001});
  const std::string broken = MediaAddress("2001/icon.png");
  ads.RequestIconAd();
  // Fetched at about 0, 1, 3 and 7 s: pauses of 1, 2 and 4 s.
  const std::vector<std::pair<double, std::size_t>> fetchedBy = {
      {0.5, 1}, {1.5, 2}, {2.5, 2}, {3.5, 3}, {6.5, 3}, {7.5, 4}, {60, 4}};
  double now = 0;
  // The times count from the request, so each step runs only the difference to the one before.
  // Checks just before and just after an expected fetch, such as 2.5 s and 3.5 s for the third,
  // pin down the pause, and the last at 60 s shows that no fifth fetch follows.
  for (const auto& [at, fetches] : fetchedBy) {
    rt().RunRealSeconds(at - now);
    now = at;
    EXPECT_EQ(SentTo(broken), fetches) << "by " << at << " s";
  }
  EXPECT_FALSE(ads.requests().isIconAdReady);
  EXPECT_EQ(Logged("Pallant: House ads: 2001/icon.png failed 4 times; it is not fetched again "
                   "before the next launch"),
            1);
  // Files that are given up on are known by their local path, not by their link or web address.
  EXPECT_TRUE(ads.downloads().GivenUp(ads.cache().LocalPath("2001/icon.png").string()));
}

TEST_F(HouseAdCacheTest, AnEntryGivenUpOnIsPassedOverAndTheFormatGoesOn) {
  auto& settings = TorvelInteractive::TorvelAds::TorvelAdsSettings::Instance();
  // With both the first pause and the cap at 1 s the pauses do not grow, so each round's 3 s leave
  // room for a failure, the pause and the move to the other entry.
  settings.RetrySeconds = 1;
  settings.MaxRetrySeconds = 1;
  settings.DownloadTries = 2;
  ScriptMedia("2001/icon.png", "", 500);
  // The second project's icon is fresh, so the format is ready as soon as the rotation reaches it,
  // and only the first project causes traffic.
  WriteCached("2002/icon.png", PngBytes());
  TorvelAds& ads = Catalogue({2001, 2002});
  for (int shown = 0; shown < 8; ++shown) {
    if (!ads.requests().isIconAdReady) ads.RequestIconAd();
    rt().RunRealSeconds(3);
    ASSERT_TRUE(ads.requests().isIconAdReady) << "request " << shown;
    EXPECT_EQ(ads.requests().PreparedEntry(AdTypes::ICON)->project, 2002);
    ads.requests().isIconAdReady = false;  // shown: the next request follows
  }
  // Eight rounds cause just the two tries the settings allow; after that the entry is skipped
  // without a request.
  EXPECT_EQ(SentTo(MediaAddress("2001/icon.png")), 2u);
}

// Picture bodies padded past their end still decode, so sizes can be chosen.
std::string PictureOf(std::size_t bytes) {
  std::string body = PngBytes();
  // The larger of the two sizes is taken because resize would otherwise cut the picture when fewer
  // bytes are asked for than it has.
  body.resize(std::max(bytes, body.size()), 'p');
  return body;
}

// An endless or huge body cannot take more than the launch's budget: the first to reach it ends
// there, the budget is logged once, and nothing more is fetched before the next launch.
TEST_F(HouseAdCacheTest, DownloadsStayWithinTheLaunchsBudget) {
  // The budget is 1048576 bytes and each picture has 614400. The first leaves 434176, so the
  // second is stopped on the way and nothing is left for the third.
  TorvelInteractive::TorvelAds::TorvelAdsSettings::Instance().DownloadBudgetMiB = 1;
  std::string media = R"({"Data": [)";
  for (int project : {2001, 2002, 2003})
    media += Record(project, 1, std::to_string(project) + "/icon.png") + ",";
  // The last comma becomes the closing bracket, which has the same effect as removing it and
  // adding one.
  media.back() = ']';
  media += "}";
  ScriptMedia("2001/icon.png", PictureOf(600 * 1024));
  ScriptMedia("2002/icon.png", PictureOf(600 * 1024));
  ScriptMedia("2003/icon.png", PictureOf(600 * 1024));
  TorvelAds& ads = MakeSystem();  // made after the setting: the budget is the launch's
  // The catalogue is filled directly, without the two exchanges, so it has to be marked as
  // initialised by hand before formats are requested.
  ads.catalogue().projects = {2001, 2002, 2003};
  auto records = protocol::ReadMediaList(media);
  ASSERT_TRUE(records) << records.message();
  ads.catalogue().BuildCatalogue(*records, {});
  ads.catalogue().isInitialized = true;
  // Each round lasts longer than the default first pause of 30 s, so a retry of the cut file has
  // several chances to appear if the budget does not hold it back.
  for (int round = 0; round < 6; ++round) {
    ads.RequestIconAd();
    rt().RunRealSeconds(40);
  }
  std::size_t fetched = 0;
  for (int project : {2001, 2002, 2003})
    fetched += SentTo(MediaAddress(std::to_string(project) + "/icon.png"));
  EXPECT_EQ(fetched, 2u) << "one whole, one cut at the budget, then none";
  // The part of the cut body that did arrive counts too, which is why nothing is left although
  // only one picture was completed.
  EXPECT_EQ(ads.downloads().BudgetLeft(), 0u);
  EXPECT_EQ(Logged("Pallant: House ads: the house-ad download budget of 1 MiB for this launch "
                   "is used up; no more media are fetched before the next launch"),
            1);
  EXPECT_TRUE(log.Contains("Ads download Failed.Reply body stopped after "));
}

// The cache keeps below its cap, and no download starts where it would eat into the space kept
// free for the save.
TEST_F(HouseAdCacheTest, DownloadsKeepTheCacheUnderItsCapAndTheReserveFree) {
  auto& settings = TorvelInteractive::TorvelAds::TorvelAdsSettings::Instance();
  settings.CacheCapMiB = 1;
  // The old video takes 900 KiB of the 1024 allowed, so 124 KiB remain for a picture of 300 KiB.
  // It counts towards the cap by its size on disk.
  WriteCached("2001/old-video.mp4", std::string(900 * 1024, 'v'));
  ScriptMedia("2001/icon.png", PictureOf(300 * 1024));
  TorvelAds& ads = Catalogue({2001});
  ads.RequestIconAd();
  rt().RunRealSeconds(2);
  EXPECT_FALSE(ads.requests().isIconAdReady);
  EXPECT_FALSE(fs::exists(cache() / "2001" / "icon.png"));
  EXPECT_LE(ads.cache().CacheBytes(), 1024u * 1024u);
  EXPECT_TRUE(log.Contains("the cache cap of 1 MiB with 16 MiB kept free on the disk is used up"));

  Restart();
  auto& later = TorvelInteractive::TorvelAds::TorvelAdsSettings::Instance();  // the new runtime's
  // The value is in MiB, so this reserves 1 TiB.
  later.FreeSpaceReserveMiB = 1024 * 1024;  // more than this disk has free
  ScriptMedia("2001/icon.png", PngBytes());
  TorvelAds& full = Catalogue({2001});
  // With the reserve larger than the free space, the room comes out as zero.
  EXPECT_EQ(full.cache().RoomForMedia(), 0u);
  full.RequestIconAd();
  rt().RunRealSeconds(2);
  EXPECT_EQ(SentTo(MediaAddress("2001/icon.png")), 0u) << "no room: not even asked for";
  EXPECT_FALSE(full.requests().isIconAdReady);
  EXPECT_EQ(Logged("Pallant: House ads: no room for more media"), 1);
}

// What a killed download left behind goes at the next start; the cache itself stays.
TEST_F(HouseAdCacheTest, LeftoverTemporaryFilesAreRemovedAtStart) {
  WriteCached("2001/icon.png", PngBytes());
  fs::create_directories(cache() / "2002");
  // A temporary file is named with a leading dot, the final file name and a suffix of six
  // characters. The sample suffixes mix letters and digits or are digits alone.
  for (const char* leftover :
       {"2001/.icon.png.Ab12Cd", "2001/.video.mp4.x9Y8z7", "2002/.a.png.000000"})
    ASSERT_TRUE(engine::files::WriteAtomically(cache() / leftover, "part"));
  // The same form of name outside the cache folder: the clean-up must not reach files that another
  // writer may still be using.
  ASSERT_TRUE(engine::files::WriteAtomically(data() / ".SavedGame.json.Ab12Cd", "other writer"));
  // Making the system is enough; the leftovers go before Initialize is called.
  MakeSystem();
  EXPECT_TRUE(fs::exists(cache() / "2001" / "icon.png"));
  // is_empty throws on a missing path, so the emptied folder itself has to remain.
  EXPECT_TRUE(fs::is_empty(cache() / "2002"));
  EXPECT_EQ(std::distance(fs::directory_iterator(cache() / "2001"), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::exists(data() / ".SavedGame.json.Ab12Cd")) << "not the cache's";
}

// A video joins the cache only when its container opens and its first picture decodes, so a
// cut-off or made-up body never counts as an advert for a week.
TEST_F(HouseAdCacheTest, AVideoJoinsTheCacheOnlyWhenItsFirstPictureDecodes) {
  chainline_test::VideoClips clips;
  auto bytes = [](const fs::path& file) { return FileText(file); };
  struct Case {
    std::string name;
    std::string body;
    bool cached;
  };
  // The webm clip is served under a link ending in .mp4 and is still accepted, so the content
  // decides and not the file name.
  const std::vector<Case> cases = {
      {"mp4", bytes(clips.RedBlueMp4()), true},
      {"webm", bytes(clips.RedBlueWebm()), true},
      {"cut after its header", bytes(clips.CutAfterItsHeader()), false},
      {"a sound without pictures", bytes(clips.SoundOnly()), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // A clip accepted in the case before would count as fresh and make the format ready without a
    // download, so the folder is emptied first.
    fs::remove_all(cache() / "2001");
    // FileText gives an empty string for a clip it cannot read, and an empty body would be refused
    // for a different reason than the one under test.
    ASSERT_FALSE(c.body.empty());
    ScriptMedia("2001/video.mp4", c.body);
    TorvelAds& ads = Catalogue({2001});
    ads.RequestVideoAd();
    rt().RunRealSeconds(2);
    EXPECT_EQ(ads.requests().isVideoAdReady, c.cached);
    EXPECT_EQ(fs::exists(cache() / "2001" / "video.mp4"), c.cached);
    EXPECT_EQ(log.Contains("Ads download Failed.2001/video.mp4 is not a playable video"),
              !c.cached);
    // A refused clip must leave nothing, an accepted one only itself, so a forgotten temporary
    // file would show in the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(cache() / "2001"), fs::directory_iterator()),
              c.cached ? 1 : 0);
  }
}

// A picture whose header claims a huge size is refused before its pixels are decoded.
TEST_F(HouseAdCacheTest, APictureLargerThanTheLimitIsRefusedUndecoded) {
  // One pixel over the limit in width and only one in height: each side is held to the limit, not
  // the area, and the test body stays small.
  ScriptMedia("2001/icon.png",
              PngBytes(TorvelInteractive::TorvelAds::TorvelAdsCache::kMaxPictureSide + 1, 1));
  TorvelAds& ads = Catalogue({2001});
  ads.RequestIconAd();
  rt().RunRealSeconds(2);
  EXPECT_FALSE(ads.requests().isIconAdReady);
  EXPECT_TRUE(log.Contains("2001/icon.png is a picture of 4097 x 1 pixels, larger than 4096"));
  EXPECT_FALSE(fs::exists(cache() / "2001" / "icon.png"));
}

}  // namespace
