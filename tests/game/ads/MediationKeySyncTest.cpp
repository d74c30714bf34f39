// The mediation key sync: the rows a backend reply holds, what they derive, what they may never
// blank, and the exchange around them as the wrapper runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/web/ScriptedTransport.h"
#include "game/GameTest.h"
#include "game/ads/MediationDataFetch.h"
#include "game/ads/Sylvex.h"
#include "game/ads/SylvexSettings.h"
#include "game/config/SharedUtils.h"
#include "game/config/VarnSettings.h"
#include "game/core/GameManager.h"
#include "kits/analytics/SdkSettings.h"

namespace {

using engine::web::ScriptedReply;
using engine::web::ScriptedTransport;
using engine::web::WebTransport;
using namespace TorvelInteractive::Sylvex;
using TorvelInteractive::Shared::Platforms;
using TorvelInteractive::Varn::Settings::VarnSettings;

// Runs the sync against a scripted backend, starting from known packaged values so that a test can
// tell "applied" from "left alone".
class MediationKeySyncTest : public chainline_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Provided before the boot, so that requests made from then on meet the script and not a real
    // network. The services own the transport; the fixture keeps a plain pointer to it.
    script_ = &rt().services().Provide<WebTransport>(std::make_unique<ScriptedTransport>());
    // The addresses scripted in the tests must begin with this base, or the wrapper's fetch will
    // not find its reply.
    VarnSettings::UseBackendForRun("http://backend.test");
    VarnSettings::Instance().EnableLogs = true;
    CompleteBoot();
    // Packaged values a reply must not blank.
    SylvexSettings& s = SylvexSettings::Instance();
    // Written after the boot, so they stand whatever settings the boot has loaded.
    s.MEDKEY_Google = "packaged-google";
    s.MEDKEY_Amazon = "packaged-amazon";
    s.MEDKEY_Apple = "packaged-apple";
    s.BannerSize = BannerSizes::BANNER;
    s.BannerPosition = 1;
    s.TimerValue = 45;
  }
  ScriptedTransport& script() { return *script_; }
  static SylvexSettings& S() { return SylvexSettings::Instance(); }

  // As a member it exists before SetUp and also holds the boot's lines; tests that repeat an
  // exchange clear it before each one.
  engine::LogCapture log;

 private:
  ScriptedTransport* script_ = nullptr;
};

// Builds a row as the backend would send it. Texts are passed on unchanged, so stray spaces reach
// the code under test.
AdIdData Key(std::string platform, std::string network, std::string key) {
  AdIdData row;
  row.Platform = std::move(platform);
  row.Network = std::move(network);
  row.AdKey = std::move(key);
  return row;
}
BannerData Banner(std::string platform, int size, int position, float timer) {
  BannerData row;
  row.Platform = std::move(platform);
  row.BannerSize = size;
  row.BannerPosition = position;
  row.AdTimer = timer;
  return row;
}

TEST_F(MediationKeySyncTest, KeyRowsFillTheirStoresSetsAndDeriveTheWorkingKeys) {
  // Rows are applied in order. The UDP row first puts "udp-is" into the Amazon store, then
  // Amazon's own row replaces it. The Windows row and the row with an unknown network name must
  // change nothing, which the checks on Google's key would reveal.
  SylvexSettings::SetMediationDataFromServer(
      {}, {Key("Google", "ISKey", "  g-is \t"), Key("UDP", "ISKey", "udp-is"),
           Key("Amazon", "ISKey", "amazon-is-later"), Key("Apple", "ISKey", "apple-is"),
           Key("Google", "AdmobAppId", "g-admob"), Key("Google", "FBAppId", "fb-google"),
           Key("Apple", "FBAppId", "fb-apple"), Key("Amazon", "FPGameId", "fp-game"),
           Key("Amazon", "FPAPIKey", " fp-key "), Key("Google", "GAGameKey", "ga-g"),
           Key("Google", "GASecretKey", "ga-g-secret"), Key("Apple", "GAGameKey", "ga-a"),
           Key("Apple", "GASecretKey", "ga-a-secret"), Key("Windows", "ISKey", "ignored"),
           Key("Google", "Unknown", "ignored")});
  EXPECT_EQ(S().MEDKEY_Google, "g-is") << "trimmed";
  EXPECT_EQ(S().Amazon_IDs.ISKey, "amazon-is-later") << "UDP fills Amazon; the later row wins";
  // The working key is derived from the store's own set, so it has to carry the later value too.
  EXPECT_EQ(S().MEDKEY_Amazon, "amazon-is-later");
  EXPECT_EQ(S().MEDKEY_Apple, "apple-is");
  EXPECT_EQ(S().AdmobIDs_Google.AppID, "g-admob");
  // One id serves the three stores: "fb-google" is taken first, Amazon has none and is passed
  // over, then "fb-apple" replaces it.
  EXPECT_EQ(S().Facebook_AppID, "fb-apple")
      << "the last store with an id, in Google, Amazon, Apple";
  EXPECT_EQ(S().FramePlay_GameID, "fp-game");
  EXPECT_EQ(S().FramePlay_APIKey, "fp-key");
  EXPECT_EQ(S().GameAnalyticsIDs_Google.SecretKey, "ga-g-secret");
  EXPECT_EQ(S().GameAnalyticsIDs_Apple.GameKey, "ga-a");
  // Into the SDKs' own settings.
  auto& ga = kits::analytics::GameAnalyticsSdkSettings::Instance();
  // These two stop the test before the indexing below could run past the list. Index 0 holds
  // Google's keys and index 1 Apple's.
  ASSERT_TRUE(ga.Present());
  ASSERT_GE(ga.Settings().Platforms.size(), 2u);
  EXPECT_EQ(ga.Settings().Platforms[0].GameKey, "ga-g");
  EXPECT_EQ(ga.Settings().Platforms[1].SecretKey, "ga-a-secret");
  auto& fb = kits::analytics::FacebookSdkSettings::Instance();
  ASSERT_FALSE(fb.AppIds.empty());
  EXPECT_EQ(fb.AppIds[0], "fb-apple");
  EXPECT_EQ(fb.AppLabels[0], "Chainline Rush");
}

TEST_F(MediationKeySyncTest, AReplyWithoutThisStoresKeysNeverBlanksThePackagedOnes) {
  // Three ways to bring no usable key: no rows at all, a row that fills another field of the same
  // store, and rows whose key is blank or whose network is unknown. The Apple row matters because
  // its store then has data but still no "ISKey" to derive from.
  const std::vector<std::vector<AdIdData>> replies = {
      {},
      {Key("Apple", "AdmobAppId", "only-admob")},
      {Key("Google", "ISKey", ""), Key("Amazon", "ISKey", "   "), Key("Google", "Nope", "x")},
  };
  // Nothing is restored between passes, so a key blanked by one reply would still be missing in
  // the next.
  for (const auto& keys : replies) {
    SylvexSettings::SetMediationDataFromServer({}, keys);
    EXPECT_EQ(S().MEDKEY_Google, "packaged-google");
    EXPECT_EQ(S().MEDKEY_Amazon, "packaged-amazon");
    EXPECT_EQ(S().MEDKEY_Apple, "packaged-apple");
  }
}

TEST_F(MediationKeySyncTest, BannerAndIntervalComeOnlyFromThisStoresRowAndOnlyInRange) {
  struct Case {
    const char* what;
    Platforms platform;
    std::vector<BannerData> rows;
    // The expected results; BANNER, 1 and 45 are the starting values and mean that the field was
    // not taken from the row.
    BannerSizes size;
    int position;
    float timer;
  };
  // Each field is judged by itself. Size 0 and position 0 are refused while the interval of 30 in
  // that row is taken, and an interval of 0 is refused while size 4 and position 2 are taken.
  // Position 3 and size 5 are already too high. The interval must be above 0 and may be exactly
  // 600, but not 601.
  const std::vector<Case> cases = {
      {"own row", Platforms::Google, {Banner("Google", 2, 2, 30)}, BannerSizes::RECTANGLE, 2, 30},
      {"a later row wins",
       Platforms::Google,
       {Banner("Google", 2, 2, 30), Banner("Google", 1, 1, 12.5f)},
       BannerSizes::LARGE,
       1,
       12.5f},
      {"no row for this store",
       Platforms::Google,
       {Banner("Apple", 1, 2, 10)},
       BannerSizes::BANNER,
       1,
       45},
      {"an empty list", Platforms::Amazon, {}, BannerSizes::BANNER, 1, 45},
      {"sizes and positions out of range",
       Platforms::Amazon,
       {Banner("Amazon", 0, 0, 30)},
       BannerSizes::BANNER,
       1,
       30},
      {"size 5, position 3",
       Platforms::Apple,
       {Banner("Apple", 5, 3, 30)},
       BannerSizes::BANNER,
       1,
       30},
      {"interval of 0", Platforms::Google, {Banner("Google", 4, 2, 0)}, BannerSizes::SMART, 2, 45},
      {"negative interval",
       Platforms::Google,
       {Banner("Google", 4, 2, -5)},
       BannerSizes::SMART,
       2,
       45},
      {"interval over 600 s",
       Platforms::Google,
       {Banner("Google", 4, 2, 601)},
       BannerSizes::SMART,
       2,
       45},
      {"interval of 600 s",
       Platforms::Google,
       {Banner("Google", 4, 2, 600)},
       BannerSizes::SMART,
       2,
       600},
      {"UDP rows are ignored",
       Platforms::UDP,
       {Banner("UDP", 1, 1, 10)},
       BannerSizes::BANNER,
       1,
       45},
      {"UDP build keeps its banner",
       Platforms::UDP,
       {Banner("Google", 1, 2, 10)},
       BannerSizes::BANNER,
       1,
       45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VarnSettings::Instance().Platform = c.platform;  // the mediation settings read it
    // Put back for each case, since the settings are shared and would otherwise keep what the
    // previous row applied.
    S().BannerSize = BannerSizes::BANNER;
    S().BannerPosition = 1;
    S().TimerValue = 45;
    S().EnableTimer = false;
    SylvexSettings::SetMediationDataFromServer(c.rows, {});
    EXPECT_EQ(S().BannerSize, c.size);
    EXPECT_EQ(S().BannerPosition, c.position);
    EXPECT_FLOAT_EQ(S().TimerValue, c.timer);
    // The flag follows the presence of a row, not its use. An Apple row on a Google build leaves
    // banner and interval unchanged but still turns the timer on, and so does a row whose interval
    // is refused. A UDP row does not.
    EXPECT_EQ(S().EnableTimer, !c.rows.empty() && c.rows[0].Platform != "UDP");
  }
}

TEST_F(MediationKeySyncTest, TheWrappersFetchAppliesATwoLineReplyAndSetsItsInterval) {
  const std::string url = "http://backend.test/sylvex/fetchServerAdIds.php";
  // The reply is two JSON objects, banner rows on the first line and key rows on the second. The
  // line break is an ordinary literal because a raw string would keep the backslash as text.
  script().Script(url, ScriptedReply::Text(
                           R"({"Data":[{"Platform":"Google","BannerSize":1,"BannerPosition":1,)"
                           R"("AdTimer":25.5}]})"
                           "\n"
                           R"({"Data":[{"Platform":"Google","Network":"ISKey","AdKey":"srv"}]})"));
  Sylvex* wrapper = Sylvex::Instance();
  ASSERT_NE(wrapper, nullptr);
  wrapper->StartMediation();
  // The exchange runs over frames, so its effects are checked after a few have passed.
  rt().RunFrames(3);
  // Stops the test if the fetch was not sent, which also guarantees that the search below finds an
  // entry to dereference.
  ASSERT_EQ(script().SentTo(url), 1u);
  const auto& sent = script().Sent();
  // Searched by address, as the boot may have sent requests of its own before this one.
  auto fetch = std::find_if(sent.begin(), sent.end(), [&](const auto& r) { return r.url == url; });
  // The body is compared whole, so a changed field name, value or order fails.
  EXPECT_EQ(fetch->body,
            "Signature=QBY-chainline-rush-7f3c9a41d2e84b6c9e10a5&ProjectId=1027&Platform=Google");
  EXPECT_EQ(S().MEDKEY_Google, "srv");
  EXPECT_EQ(S().BannerSize, BannerSizes::LARGE);
  // The interval has to travel on from the settings into the interstitials, which are what wait
  // for it.
  EXPECT_FLOAT_EQ(wrapper->interstitials().adTimer, 25.5f);
  EXPECT_TRUE(log.Contains("Pallant: Fetching mediation data from server !"));
  EXPECT_TRUE(log.Contains("Pallant: Mediation data fetched from server !"));
  EXPECT_TRUE(wrapper->IsInitialized);
}

TEST_F(MediationKeySyncTest, RefusalsAndMisshapenRepliesApplyNothing) {
  struct Case {
    ScriptedReply reply;
    std::string logged;  // empty: nothing but the start lines
  };
  const std::string keys = R"({"Data":[{"Platform":"Google","Network":"ISKey","AdKey":"srv"}]})";
  // A reply of one line, or with a second line that is not an object, is reported as not
  // understood. A refusal text is logged as it came, even when it follows a valid first line. Line
  // breaks in a reply are logged as a backslash and an n, so the message stays on one line.
  // Failures of the exchange itself log the status or the connection error.
  const std::vector<Case> cases = {
      {ScriptedReply::Text("Invalid signature: project mismatch"),
       "Pallant: Invalid signature: project mismatch"},
      {ScriptedReply::Text("Request Failed"), "Pallant: Request Failed"},
      {ScriptedReply::Text("No Data"),
       "Pallant: " + std::string(MediationDataFetch::kNoDataMessage)},
      {ScriptedReply::Text(keys), "Pallant: Mediation data not understood: {\"Data\""},
      {ScriptedReply::Text("{\"Data\":[]}\n[]"), "Pallant: Mediation data not understood: "},
      {ScriptedReply::Text("nonsense\n" + keys),
       "Pallant: Mediation data not understood: nonsense\\n{"},
      {ScriptedReply::Text(R"({"Data":[]})"
                           "\nInvalid request\n"),
       "Pallant: {\"Data\":[]}\\nInvalid request\\n"},
      {ScriptedReply::Text("boom", 503), "Pallant: HTTP/1.1 503"},
      {ScriptedReply::Refused(), "Pallant: Couldn't connect to server"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.body);
    script().Script("http://backend.test/sylvex/fetchServerAdIds.php", c.reply);
    Sylvex* wrapper = Sylvex::Instance();
    // 7 is neither the packaged 45 nor a value from a reply. Finding it again shows that a failed
    // fetch leaves the running interval alone and does not even copy the packaged one over it.
    wrapper->interstitials().adTimer = 7;
    wrapper->IsInitialized = false;  // each case starts the network anew
    // Without this, lines from the case before could satisfy the check or break it.
    log.Clear();
    wrapper->StartMediation();
    rt().RunFrames(3);
    EXPECT_EQ(S().MEDKEY_Google, "packaged-google");
    EXPECT_FLOAT_EQ(wrapper->interstitials().adTimer, 7);
    EXPECT_FALSE(log.Contains("Mediation data fetched"));
    if (!c.logged.empty()) {
      EXPECT_TRUE(log.Contains(c.logged));
    }
    EXPECT_TRUE(wrapper->IsInitialized) << "it always hands over, with the packaged key";
  }
}

// A reply is judged by its shape before its words: keys are the backend's texts, and one that
// holds a refusal word is still a key.
TEST_F(MediationKeySyncTest, AReplyOfTheRightShapeIsAppliedWhateverWordsItsKeysHold) {
  // The keys contain "Failed", "Invalid" and "No Data", words that mark a refusal in the test
  // above. They differ from one another, so a key left by the previous pass cannot make a check
  // succeed.
  for (const std::string key : {"Failed-7Xq", "xInvalidx", "No Data 2"}) {
    SCOPED_TRACE(key);
    // The first line is an empty banner list: it has the right shape and applies nothing, which
    // leaves the key as the one change to look for.
    script().Script("http://backend.test/sylvex/fetchServerAdIds.php",
                    ScriptedReply::Text(R"({"Data":[]})"
                                        "\n"
                                        R"({"Data":[{"Platform":"Google","Network":"ISKey",)"
                                        R"("AdKey":")" +
                                        key + R"("}]})"));
    Sylvex* wrapper = Sylvex::Instance();
    // Lets StartMediation run the whole exchange again for the next key.
    wrapper->IsInitialized = false;
    log.Clear();
    wrapper->StartMediation();
    rt().RunFrames(3);
    EXPECT_EQ(S().MEDKEY_Google, key);
    EXPECT_TRUE(log.Contains("Pallant: Mediation data fetched from server !"));
    EXPECT_FALSE(log.Contains(MediationDataFetch::kNoDataMessage));
  }
}

// The guard sits in GetBannerSize, so code that reads the BannerSize field directly can still meet
// a number outside the enum.
TEST_F(MediationKeySyncTest, BannerSizeIsRequestedAsAMemberOrSmart) {
  for (int raw : {0, 1, 2, 3, 4, 5, -1}) {
    // The cast stores numbers that a settings value could hold without being a member.
    S().BannerSize = static_cast<BannerSizes>(raw);
    // 1 to 4 come back as they are, for example 3 as 3; 0, 5 and -1 all become SMART.
    const BannerSizes expected =
        raw >= 1 && raw <= 4 ? static_cast<BannerSizes>(raw) : BannerSizes::SMART;
    EXPECT_EQ(SylvexSettings::GetBannerSize(), expected) << raw;
  }
}

}  // namespace
