// The house-ad catalogue: the two exchanges' forms and replies, and which entries each format
// list takes, on hand-made replies.
#include <algorithm>

#include "game/houseads/HouseAdTest.h"

namespace {

using namespace chainline_test;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Runs the two configuration exchanges against scripted replies and gives the tests ways to look
// up a request that was sent and to compare lists without their order.
class HouseAdCatalogueTest : public HouseAdTest {
 protected:
  // Configures against the scripted replies; the system once the exchanges are over.
  TorvelAds& Configure() {
    // Replies and settings have to be in place before this call, because the exchanges start in
    // Initialize and are over within the ten frames.
    TorvelAds& ads = MakeSystem();
    ads.Initialize();
    rt().RunFrames(10);
    return ads;
  }
  // Gives the first request to the path, or null when none was sent. Tests that read the body
  // check for null first; others use the null itself as proof that an exchange never started.
  const engine::web::WebRequest* SentRequest(std::string_view path) const {
    for (const auto& request : Sent())
      if (request.url == Address(path)) return &request;
    return nullptr;
  }
  // Works on a copy, so the catalogue's own list keeps its order. The format lists are compared
  // this way where they hold several entries, since their order is not part of what is tested.
  static std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
};

TEST_F(HouseAdCatalogueTest, WithoutAProjectIdNothingIsSent) {
  // An id of -1 means that the project was never synced. It is set before the system starts, so
  // the very first exchange is already held back.
  TorvelInteractive::Varn::Settings::VarnSettings::Instance().ProjectID = -1;
  TorvelAds& ads = Configure();
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(log.Contains("Pallant: Project Id Not Created. Sync Project First"));
  EXPECT_FALSE(ads.catalogue().isInitialized);
}

TEST_F(HouseAdCatalogueTest, BothFormsCarryTheirFieldsInOrder) {
  ScriptCatalogue(ProjectList({2001, 2002, 2003}), MediaList({2001, 2002, 2003}));
  TorvelAds& ads = Configure();
  ASSERT_TRUE(ads.catalogue().isInitialized);

  const auto* projects = SentRequest(TorvelAds::kFetchProjects);
  ASSERT_NE(projects, nullptr);
  EXPECT_EQ(projects->method, engine::web::WebMethod::Post);
  // The decoded form is a list of pairs, so the comparison covers the order of the fields as well
  // as their values, and an extra field would fail it.
  EXPECT_EQ(DecodeForm(projects->body),
            (Fields{{"ProjectId", "1027"},
                    {"Signature", "QBY-chainline-rush-7f3c9a41d2e84b6c9e10a5"},
                    {"Platform", "Google"},
                    {"Brand", "Quillby"},
                    {"Category", "Racing"}}));
  const auto* media = SentRequest(TorvelAds::kFetchMedia);
  ASSERT_NE(media, nullptr);
  // The ids from the first reply become numbered fields starting at 1, in the order the server
  // listed them, and Count repeats how many there are.
  EXPECT_EQ(DecodeForm(media->body),
            (Fields{{"ProjectId1", "2001"},
                    {"ProjectId2", "2002"},
                    {"ProjectId3", "2003"},
                    {"Signature", "QBY-chainline-rush-7f3c9a41d2e84b6c9e10a5"},
                    {"Platform", "Google"},
                    {"Count", "3"}}));
}

TEST_F(HouseAdCatalogueTest, IdAndProjectKeysGiveTheSameCatalogue) {
  for (const std::string key : {"Id", "Project"}) {
    SCOPED_TRACE(key);
    Restart();
    // The promo texts are a second JSON document, sent in the same reply on the line after the
    // project list. They name their project under Project whichever key the list itself uses.
    const std::string texts =
        R"({"Data": [{"Project": 42, "PromoMessage": "Ride on!"}, {"Project": 17, "PromoMessage": "Jump!"}]})";
    // The project list says 42 then 17 while the media list says 17 then 42. The catalogue must
    // follow the project list, so the media are matched by project id and not by position.
    ScriptCatalogue(R"({"Data": [{")" + key + R"(": 42}, {")" + key +
                        R"(": 17}]})"
                        "\n" +
                        texts,
                    MediaList({17, 42}));
    TorvelAds& ads = Configure();
    ASSERT_TRUE(ads.catalogue().isInitialized);
    EXPECT_EQ(ads.catalogue().projects, (std::vector<int>{42, 17}));
    ASSERT_EQ(ads.catalogue().adData.size(), 2u);
    // Entry indices, not project ids: entry 0 is project 42.
    EXPECT_EQ(ads.catalogue().adData[0].project, 42);
    EXPECT_EQ(ads.catalogue().adData[0].name, "Game 42");
    EXPECT_EQ(ads.catalogue().adData[0].promoMessage, (std::vector<std::string>{"Ride on!"}));
    EXPECT_EQ(ads.catalogue().adData[1].iconFileLink, "17/icon.png");
    EXPECT_EQ(Sorted(ads.catalogue().IconAds), (std::vector<int>{0, 1}));
  }
}

TEST_F(HouseAdCatalogueTest, NoPromoMessageSyncedConfiguresNothingSilently) {
  // The list itself is well formed, but the plain sentence in place of the texts ends the
  // configuration: the media list is not asked for and nothing is logged.
  ScriptCatalogue(R"({"Data": [{"Id": 42}]})"
                  "\nNo Promo Message Synced",
                  MediaList({42}));
  TorvelAds& ads = Configure();
  EXPECT_FALSE(ads.catalogue().isInitialized);
  EXPECT_EQ(SentRequest(TorvelAds::kFetchMedia), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

// A text that happens to hold an error word is data; only a reply of the wrong shape is a refusal.
TEST_F(HouseAdCatalogueTest, ErrorWordsInsideWellShapedRepliesAreData) {
  // The words sorry, Failed and invalid each sit in a different field: a promo text, a game name
  // and a download link. A search of the whole reply for such words would wrongly refuse it.
  ScriptCatalogue(
      ProjectList({42}, R"({"Data": [{"Project": 42, "PromoMessage": "You won't be sorry!"}]})"),
      R"({"Data": [{"Name": "Failed Fortress", "Project": 42, "AdType": 1,
                      "FileLink": "42/icon.png", "DownloadLink": "https://store.test/invalid"}]})");
  TorvelAds& ads = Configure();
  ASSERT_TRUE(ads.catalogue().isInitialized);
  ASSERT_EQ(ads.catalogue().adData.size(), 1u);
  EXPECT_EQ(ads.catalogue().adData[0].name, "Failed Fortress");
  // GetPromoText takes the index of the entry, not the project id. The entry has a single text, so
  // the result does not depend on how one is chosen.
  EXPECT_EQ(ads.GetPromoText(0), "You won't be sorry!");
}

TEST_F(HouseAdCatalogueTest, RefusalsEndTheExchanges) {
  struct Case {
    std::string projectList, mediaList;
    bool mediaAsked;
    std::string logged;  // empty: nothing logged at all
  };
  // The first reply is a plain sentence instead of a project list and ends things silently. The
  // second refusal comes only with the media list and is logged word for word. The third is JSON
  // whose Data is a number rather than a list, which is logged as not understood.
  const std::vector<Case> cases = {
      {"Signature mismatch", "", false, ""},
      {ProjectList({42}), "Invalid signature", true, "Pallant: Invalid signature"},
      {"{\"Data\": 5}", "", false, "project list not understood"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.projectList + " / " + c.mediaList);
    Restart();
    ScriptCatalogue(c.projectList, c.mediaList);
    TorvelAds& ads = Configure();
    EXPECT_FALSE(ads.catalogue().isInitialized);
    // A refused project list must stop the second exchange, while a refused media list can only
    // come after it was sent.
    EXPECT_EQ(SentRequest(TorvelAds::kFetchMedia) != nullptr, c.mediaAsked);
    if (c.logged.empty())
      EXPECT_TRUE(log.Lines().empty());
    else
      EXPECT_TRUE(log.Contains(c.logged));
  }
}

TEST_F(HouseAdCatalogueTest, AnEmptyListStillAsksAndEndsInitialisedWithNothing) {
  ScriptCatalogue(ProjectList({}), R"({"Data": []})");
  // One numeric folder and one named folder show whether the clean-up runs: with no project
  // listed, 17 has to go and logs has to stay.
  std::filesystem::create_directories(cache() / "17");
  std::filesystem::create_directories(cache() / "logs");
  int raised = 0;
  // The handler must not run in this test: the catalogue counts as initialised, but the event is
  // not raised when it holds no entries.
  engine::Connection c = TorvelAds::OnAdsInitialized().Add([&] { ++raised; });
  TorvelAds& ads = Configure();

  const auto* media = SentRequest(TorvelAds::kFetchMedia);
  ASSERT_NE(media, nullptr);
  // Without ids the numbered fields are simply absent, and Count is sent as 0 instead of being
  // left out.
  EXPECT_EQ(DecodeForm(media->body),
            (Fields{{"Signature", "QBY-chainline-rush-7f3c9a41d2e84b6c9e10a5"},
                    {"Platform", "Google"},
                    {"Count", "0"}}));
  EXPECT_TRUE(ads.catalogue().isInitialized);
  EXPECT_TRUE(ads.catalogue().adData.empty());
  EXPECT_TRUE(log.Contains("Pallant: No Ids Fetched. Please check the server"));
  EXPECT_EQ(raised, 0);
  EXPECT_FALSE(std::filesystem::exists(cache() / "17"));
  EXPECT_TRUE(std::filesystem::exists(cache() / "logs"));
  EXPECT_EQ(Sent().size(), 2u);  // no format was requested
}

// Each format takes an entry only with every file it shows, and only links the cache accepts.
TEST_F(HouseAdCatalogueTest, FormatListsTakeEntriesWithWhatTheyShow) {
  // Unlike a plain record, this one ends with a comma, so the pieces can be joined directly and
  // only the very last comma has to be removed.
  auto record = [](int project, int type, const std::string& link) {
    return R"({"Name": "G", "Project": )" + std::to_string(project) + R"(, "AdType": )" +
           std::to_string(type) + R"(, "FileLink": ")" + link + R"(", "DownloadLink": "x"},)";
  };
  std::string media = R"({"Data": [)";
  // Type 1 is the icon, 2 a still picture, 4 the video and 7 the interstitial video. Project 10
  // also has an empty still link and a file of type 3, and neither may end up among its stills.
  media += record(10, 1, "10/icon.png") + record(10, 1, "") +  // a later empty icon keeps the first
           record(10, 2, "") + record(10, 2, "10/still.png") + record(10, 3, "10/other.png");
  media += record(11, 2, "11/still.png") + record(11, 4, "11/video.mp4");       // no icon
  media += record(12, 1, "12/icon.png") + record(12, 7, "12/inter.mp4");        // no still
  // The icon link leaves the cache, and the still lies in the folder of project 14, so project 13
  // keeps neither.
  media += record(13, 1, "../SavedGame.json") + record(13, 2, "14/still.png");  // hostile only
  media.pop_back();
  media += "]}";
  // Project 15 is listed without a media record. The entries follow this list, so the indices 0 to
  // 4 used below stand for 10, 11, 12, 13 and 15.
  ScriptCatalogue(ProjectList({10, 11, 12, 13, 15}), media);
  TorvelAds& ads = Configure();
  ASSERT_TRUE(ads.catalogue().isInitialized);
  ASSERT_EQ(ads.catalogue().adData.size(), 5u);

  EXPECT_EQ(ads.catalogue().adData[0].iconFileLink, "10/icon.png");
  EXPECT_EQ(ads.catalogue().adData[0].interstitialFileLink,
            (std::vector<std::string>{"10/still.png"}));
  EXPECT_EQ(Sorted(ads.catalogue().IconAds), (std::vector<int>{0, 2}));
  EXPECT_EQ(Sorted(ads.catalogue().BannerAds), (std::vector<int>{0, 2}));
  // Only project 10 has both an icon and a still. Project 11 has a still but no icon, and project
  // 12 the reverse, so each of the two files is shown to be required.
  EXPECT_EQ(ads.catalogue().InterstitialAds, (std::vector<int>{0}));
  EXPECT_EQ(ads.catalogue().NativeAds, (std::vector<int>{0}));
  EXPECT_EQ(ads.catalogue().VideoAds, (std::vector<int>{1}));  // the video format needs no icon
  EXPECT_TRUE(ads.catalogue().InterstitialVideoAds.empty());   // project 12 has no still picture
  // Project 12 qualifies here with its icon and its type 7 file although it has no still, which is
  // the difference from the interstitial video list above.
  EXPECT_EQ(ads.catalogue().NativeVideoAds, (std::vector<int>{2}));
  // A refused link is dropped while the catalogue is built, so later code finds an empty string
  // rather than the link.
  EXPECT_TRUE(ads.catalogue().adData[3].iconFileLink.empty());
  EXPECT_TRUE(ads.catalogue().adData[3].interstitialFileLink.empty());
  // Listed but absent from the media list: an entry with its id only.
  EXPECT_EQ(ads.catalogue().adData[4].project, 15);
  EXPECT_TRUE(ads.catalogue().adData[4].name.empty());
  EXPECT_EQ(ads.GetPromoText(4), "");  // no texts: an empty one
  // An index past the end gives an empty text as well, so callers need no range check of their
  // own.
  EXPECT_EQ(ads.GetPromoText(99), "");
}

TEST_F(HouseAdCatalogueTest, TheServersSizesAreCapped) {
  // A hundred ids are more than kMaxProjects. The media list covers just project 1, since an entry
  // without media still counts towards the size.
  std::vector<int> ids;
  for (int i = 1; i <= 100; ++i) ids.push_back(i);
  ScriptCatalogue(ProjectList(ids), MediaList({1}));
  TorvelAds& ads = Configure();
  ASSERT_TRUE(ads.catalogue().isInitialized);
  EXPECT_EQ(ads.catalogue().projects.size(),
            TorvelInteractive::TorvelAds::TorvelAdsCatalogue::kMaxProjects);
  EXPECT_EQ(ads.catalogue().adData.size(),
            TorvelInteractive::TorvelAds::TorvelAdsCatalogue::kMaxProjects);
  const auto* media = SentRequest(TorvelAds::kFetchMedia);
  ASSERT_NE(media, nullptr);
  // Count is the last field of the form. It has to give the capped number, so that it agrees with
  // the ids actually sent.
  EXPECT_EQ(DecodeForm(media->body).back(),
            (std::pair<std::string, std::string>{
                "Count",
                std::to_string(TorvelInteractive::TorvelAds::TorvelAdsCatalogue::kMaxProjects)}));
}

// The system asks the wrapper on its own object which formats are on; on an object without one
// it requests nothing and opens no interstitial.
TEST_F(HouseAdCatalogueTest, TheWrapperOnItsObjectDecidesWhatIsRequestedAndShown) {
  ScriptCatalogue(ProjectList({2001}), MediaList({2001}));
  // The switches are set before the system starts because the enabled formats are requested as
  // part of the initialisation.
  auto& formats = TorvelInteractive::Sylvex::SylvexSettings::Instance();
  formats.enableIconAd = formats.enableBannerAd = formats.enableInterstitialAd = false;
  formats.enableIntersitialVideoAd = formats.enableNativeAd = formats.enableNativeVideoAd = false;
  // The video switch keeps its default. Were that off, no media would be requested at all and the
  // check for the icon below would prove nothing.
  ASSERT_TRUE(formats.enableVideoAd);
  TorvelAds& ads = Configure();
  ASSERT_TRUE(ads.catalogue().isInitialized);
  EXPECT_EQ(SentTo(MediaAddress("2001/video.mp4")), 1u);
  EXPECT_EQ(SentTo(MediaAddress("2001/icon.png")), 0u) << "no format that shows the icon is on";

  Restart();
  ScriptCatalogue(ProjectList({2001}), MediaList({2001}));
  // The component is added to a bare object of its own, so there is no wrapper beside it to say
  // which formats are on.
  TorvelAds& alone = rt().objects().CreateObject("HouseAds").AddComponent<TorvelAds>();
  alone.Initialize();
  rt().RunFrames(10);
  ASSERT_TRUE(alone.catalogue().isInitialized);
  EXPECT_EQ(Sent().size(), 2u) << "the two exchanges and no media";
  // The format is marked ready by hand, so that the refusal below cannot come from a missing
  // advert.
  alone.requests().isInterstitialAdReady = true;
  EXPECT_FALSE(alone.ShowInterstitialAd());
  EXPECT_TRUE(log.Contains("Pallant: Cannot show interstitial before 30 seconds !"));
}

}  // namespace
