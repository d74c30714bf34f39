// The start-up sync and the key sync against the reference backend, started on 127.0.0.1 inside
// the test with its demo data, through the game's own libcurl transport.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "backend/Admin.h"
#include "backend/DemoData.h"
#include "backend/Exchanges.h"
#include "backend/Server.h"
#include "backend/Sqlite.h"
#include "engine/Log.h"
#include "engine/TempFolder.h"
#include "engine/web/CurlTransport.h"
#include "game/GameTest.h"
#include "game/ads/Sylvex.h"
#include "game/ads/SylvexSettings.h"
#include "game/config/SharedUtils.h"
#include "game/config/VarnSettings.h"
#include "game/config/Varn_Initializer.h"
#include "kits/privacy/RegionService.h"

namespace {

using namespace TorvelInteractive::Varn::Settings;
using TorvelInteractive::Shared::CampaignType;
using TorvelInteractive::Shared::PlacementNames;
using TorvelInteractive::Shared::PlacementTypes;
using TorvelInteractive::Shared::Platforms;
using TorvelInteractive::Sylvex::BannerSizes;
using TorvelInteractive::Sylvex::Sylvex;
using TorvelInteractive::Sylvex::SylvexSettings;

// Differs from the demo project's 1027, so the rows of the two projects stay apart. The number
// also appears in a log line that a test below waits for.
constexpr int kOwnProject = 3001;
constexpr const char* kOwnSignature = "QBY-own-rows-project-0123456789abcdef01";

// Runs the game against a real server, so two clocks are involved: game time moves with the
// frames, while replies arrive in wall time. Waits for a reply go through RunUntil, which advances
// both.
class BackendSyncTest : public chainline_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    rt().services().Provide<engine::web::WebTransport>(
        std::make_unique<engine::web::CurlTransport>());
    // Most waits below look for a line in the log, so the game's own logging must be on before the
    // boot.
    VarnSettings::Instance().EnableLogs = true;
  }
  void TearDown() override {
    GameTest::TearDown();  // the game's transfers go before the server
    server_.reset();
  }

  // The backend with its demo data; the game points at it.
  void StartBackend(int port = 0) {
    backend::ServerOptions options;
    options.database = folder_.path() / "backend.db";
    options.demo = true;
    // Port 0 lets the system pick a free port, and BaseUrl then tells which one it was. A test
    // that restarts the backend passes the old port, so the address the game already holds stays
    // valid.
    options.port = port;
    options.log = [](std::string_view) {};
    // On a second call the new server is built before the assignment destroys the old one. Reusing
    // a port therefore requires the old server to be stopped first.
    server_ = std::make_unique<backend::Server>(std::move(options));
    auto started = server_->Start();
    ASSERT_TRUE(started) << started.message();
    VarnSettings::UseBackendForRun(server_->BaseUrl());
    // The region check goes to the same local server, so consent settles during these tests
    // without a scripted reply.
    SylvexSettings::Instance().RegionServiceAddress =
        server_->BaseUrl() + std::string(kits::privacy::RegionService::kReferencePath);
  }
  // A second connection to the running backend's database, as its admin command line makes.
  backend::Database Admin() {
    auto db = backend::Database::Open(folder_.path() / "backend.db");
    EXPECT_TRUE(db) << (db ? "" : db.message());
    return std::move(*db);
  }
  // A project of the test's own, on Google, with the given key rows and no banner row.
  void AddOwnProject(const std::vector<backend::KeyRow>& keys) {
    // Needs StartBackend to have run, because it writes into that server's database, and must come
    // before Boot, so that the first exchange already carries this project's id.
    backend::Database db = Admin();
    backend::ProjectRecord p;
    p.id = kOwnProject;
    p.name = "Own Rows";
    p.enableLog = true;
    ASSERT_TRUE(backend::AddProject(db, p, kOwnSignature));
    for (const auto& key : keys) ASSERT_TRUE(backend::AddKey(db, key)) << key.network;
    VarnSettings::Instance().ProjectID = kOwnProject;
    VarnSettings::Instance().UserSignature = kOwnSignature;
    // The start-up sync and the key sync each read the signature from their own settings object,
    // so both must be given the new one.
    SylvexSettings::Instance().UserSignature = kOwnSignature;
  }

  void Boot() {
    // Settings a test wants the sync to use have to be in place before this call, since requests
    // may go out from the first frames on.
    CompleteBoot();
    TorvelInteractive::StartBackendSync(rt());
  }
  // Frames until `done`, yielding between frames: the server answers in wall time.
  bool RunUntil(const std::function<bool()>& done, double wallSeconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done() && std::chrono::steady_clock::now() < end) {
      rt().Frame();
      // Gives the server's threads time to answer. It also bounds the loop: at 500 microseconds or
      // more a round, the default 10 seconds allow at most about 20,000 frames.
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Asks once more, so a condition met by the very last frame before the deadline still counts.
    return done();
  }
  bool RunUntilLogged(std::string_view line) {
    // Searches all that was captured since the last Clear, so a line already in the log ends the
    // wait without running a frame. Clear the log before waiting for a repeat of the same line.
    return RunUntil([&] { return log.Contains(line); });
  }
  // Runs the mediation start as consent will, to its end.
  void RunKeySync() {
    Sylvex* wrapper = Sylvex::Instance();
    ASSERT_NE(wrapper, nullptr);
    // The start-up's own start (consent settles out of the EEA) first, then one with the
    // values the test has set.
    ASSERT_TRUE(RunUntil([&] { return wrapper->IsInitialized; }));
    // With the flag cleared, StartMediation runs the whole fetch and start again, this time with
    // the values the test has set.
    wrapper->IsInitialized = false;
    wrapper->StartMediation();
    // Waits for the end of the run, not for its success: a refused fetch ends it too, so callers
    // check the outcome themselves.
    ASSERT_TRUE(RunUntil([&] { return !wrapper->MediationStartRunning(); }));
  }

  engine::LogCapture log;

 private:
  // Declared before the server and so destroyed after it: the database file outlives the server
  // that has it open.
  chainline_test::TempFolder folder_;
  std::unique_ptr<backend::Server> server_;

 protected:
  // Valid from StartBackend until TearDown; outside that span there is no server to refer to.
  backend::Server& server() { return *server_; }
};

TEST_F(BackendSyncTest, BothStartupExchangesSyncWithTheDemoData) {
  StartBackend();
  VarnSettings& s = VarnSettings::Instance();
  // Set to the opposite of the demo record, so that finding it true later proves the reply was
  // applied.
  s.EnableCrossPromo = false;
  s.ReceiveUniversalAds = CampaignType::LocalCampaign;
  Boot();
  // The placements are the second exchange, so once their line is logged the project record's line
  // must be there too, and the next check needs no wait of its own.
  ASSERT_TRUE(
      RunUntilLogged("Varn: Project ad placements fetched from server for Project ID: 1027 "
                     "- Platform: Google"));
  EXPECT_TRUE(log.Contains("Varn: Project record fetched from server for Project ID: 1027"));
  EXPECT_TRUE(s.EnableTestAds);
  EXPECT_TRUE(s.EnableCrossPromo);
  EXPECT_TRUE(s.EnableLogs);
  EXPECT_EQ(static_cast<int>(s.ReceiveUniversalAds), 3);
  ASSERT_EQ(s.AdPlacement.size(), 7u);
  EXPECT_EQ(VarnSettings::GetPlacementByName(PlacementNames::LevelFailed),
            AdPlacements(true, PlacementNames::LevelFailed, PlacementTypes::Both))
      << "\"LevelFailed\" in the placement reply is accepted";
  EXPECT_EQ(VarnSettings::GetPlacementByName(PlacementNames::LevelSelection)->Use, false);
  EXPECT_NE(Sylvex::Instance()->_Privacy.Get(), nullptr) << "the wrapper was asked to start";
}

TEST_F(BackendSyncTest, TheBackendsRefusalsAreReadByTheirWords) {
  StartBackend();
  struct Case {
    const char* what;
    int id;
    std::string signature;
    std::string dropTables;  // a broken database: the server's own fault ("Sorry ... Failed")
    std::string logged;
  };
  // The order matters, because all cases share one database and dropped tables stay dropped: the
  // two signature and id cases need it whole, and the last case comes when the placements are
  // already gone.
  const std::vector<Case> cases = {
      {"wrong signature", 1027, "QBY-not-this-projects-signature-000000", "",
       "Project record not synced to server for Project ID: 1027"},
      {"unknown project", 424242, std::string(backend::kDemoSignature), "",
       "Project record not synced to server for Project ID: 424242"},
      {"no placements table", 1027, std::string(backend::kDemoSignature), "DROP TABLE placements",
       "Project ad placements were not synced to server for Project ID: 1027"},
      // After the case above, which has already dropped the placements.
      {"no projects table", 1027, std::string(backend::kDemoSignature),
       "DROP TABLE campaigns; DROP TABLE projects",
       "Project record not synced to server for Project ID: 1027"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sets the game up anew for each case, while the server and its database carry on from the
    // case before. The new game then has to be pointed at the running server again.
    SetUp();
    VarnSettings::UseBackendForRun(server().BaseUrl());
    VarnSettings::Instance().ProjectID = c.id;
    VarnSettings::Instance().UserSignature = c.signature;
    if (!c.dropTables.empty()) {
      ASSERT_TRUE(Admin().Execute(c.dropTables.c_str()));
    }
    const std::vector<AdPlacements> packaged = VarnSettings::Instance().AdPlacement;
    Boot();
    EXPECT_TRUE(RunUntilLogged(c.logged));
    // A few more frames, so a change to the placements following the logged refusal would still be
    // caught by the comparison with the packaged table.
    rt().RunFrames(5);
    EXPECT_EQ(VarnSettings::Instance().AdPlacement, packaged);
    // The first and last cases wait for the same text, so a line left over from an earlier case
    // must not satisfy a later one.
    log.Clear();
  }
}

TEST_F(BackendSyncTest, AProjectWithoutPlacementsEmptiesTheTable) {
  StartBackend();
  AddOwnProject({});
  Boot();
  // This is the success line: an empty list is a valid answer and replaces the packaged
  // placements, whereas a refusal leaves them as they were.
  ASSERT_TRUE(RunUntilLogged("Project ad placements fetched from server for Project ID: 3001"));
  EXPECT_TRUE(VarnSettings::Instance().AdPlacement.empty());
}

TEST_F(BackendSyncTest, AUdpBuildSyncsAsUdpAndItsKeysFillTheAmazonSet) {
  StartBackend();
  VarnSettings::Instance().Platform = Platforms::UDP;
  Boot();
  ASSERT_TRUE(
      RunUntilLogged("Project ad placements fetched from server for Project ID: 1027 - "
                     "Platform: UDP"));
  EXPECT_EQ(SylvexSettings::GetPlatform(), Platforms::UDP);
  // A Google build takes SMART from the demo rows, as the next test shows, so LARGE surviving here
  // means that the banner row was not applied.
  SylvexSettings::Instance().BannerSize = BannerSizes::LARGE;
  RunKeySync();
  const SylvexSettings& m = SylvexSettings::Instance();
  EXPECT_EQ(m.MEDKEY_Amazon, "1c2fu7e90b") << "the UDP row comes after Amazon's and wins";
  EXPECT_EQ(m.BannerSize, BannerSizes::LARGE) << "a UDP build keeps its banner";
}

TEST_F(BackendSyncTest, TheKeySyncTakesTheDemoRowsForThisStore) {
  StartBackend();
  Boot();
  ASSERT_TRUE(RunUntilLogged("Project ad placements fetched"));
  // A value the demo rows do not hold: reading 30 afterwards proves that this sync wrote it, both
  // to the settings and to the running wrapper's interval.
  SylvexSettings::Instance().TimerValue = 99;
  RunKeySync();
  const SylvexSettings& m = SylvexSettings::Instance();
  EXPECT_TRUE(log.Contains("Pallant: Mediation data fetched from server !"));
  EXPECT_EQ(m.MEDKEY_Google, "1c2fg7e90b");
  EXPECT_EQ(m.MEDKEY_Apple, "1c2fa7e90b");
  EXPECT_EQ(m.BannerSize, BannerSizes::SMART);
  EXPECT_EQ(m.BannerPosition, 2);
  EXPECT_FLOAT_EQ(m.TimerValue, 30);
  EXPECT_FLOAT_EQ(Sylvex::Instance()->interstitials().adTimer, 30);
  EXPECT_FALSE(m.GameAnalyticsIDs_Google.GameKey.empty());
}

TEST_F(BackendSyncTest, OwnRowsAreTrimmedAndAMissingBannerRowKeepsThePackagedBanner) {
  StartBackend();
  // The blanks around both values are deliberate: the game must store spaced-key and 1234 without
  // them.
  AddOwnProject({{kOwnProject, Platforms::Google, "ISKey", "  spaced-key  "},
                 {kOwnProject, Platforms::Google, "FBAppId", " 1234 "}});
  SylvexSettings& m = SylvexSettings::Instance();
  // These stand in for packaged values that no row replaces. They are set before the boot because
  // the start-up's own key sync may already run during it.
  m.BannerSize = BannerSizes::RECTANGLE;
  m.BannerPosition = 1;
  m.MEDKEY_Apple = "packaged-apple";
  Boot();
  ASSERT_TRUE(RunUntilLogged("Project ad placements fetched"));
  RunKeySync();
  EXPECT_EQ(m.MEDKEY_Google, "spaced-key");
  EXPECT_EQ(m.Facebook_AppID, "1234");
  EXPECT_EQ(m.MEDKEY_Apple, "packaged-apple") << "no Apple row: the packaged key stays";
  EXPECT_EQ(m.BannerSize, BannerSizes::RECTANGLE);
  EXPECT_EQ(m.BannerPosition, 1);
}

TEST_F(BackendSyncTest, AKeySyncRefusalIsLoggedWholeAndAppliesNothing) {
  StartBackend();
  // Before the boot: the start-up's own mediation start may run as soon as consent is settled.
  SylvexSettings::Instance().UserSignature = "QBY-not-this-projects-signature-000000";
  // The key must not be empty: RunKeySync first waits for IsInitialized, which an empty key never
  // sets. Its unchanged value afterwards shows that the refusal applied nothing.
  SylvexSettings::Instance().MEDKEY_Google = "packaged";
  Boot();
  ASSERT_TRUE(RunUntilLogged("Project ad placements fetched"));
  RunKeySync();
  EXPECT_TRUE(log.Contains("Pallant: " + std::string(backend::kRefusedSignature)));
  EXPECT_EQ(SylvexSettings::Instance().MEDKEY_Google, "packaged");
}

TEST_F(BackendSyncTest, OfflineAtLaunchTheGameRetriesEachMinuteUntilTheBackendIsUp) {
  StartBackend();
  const int port = server().port();
  const std::string base = server().BaseUrl();
  // Starting and then stopping the server leaves the game with a real address at which nobody
  // listens, and the port is known for the restart below.
  server().Stop();
  Boot();
  ASSERT_TRUE(RunUntilLogged(Varn_Initializer::kNoConnection));
  // Without this the wait for the second check would be met at once by the first check's line.
  log.Clear();
  rt().RunRealSeconds(59);  // nothing in flight: no need to wait on the wire
  EXPECT_FALSE(log.Contains(Varn_Initializer::kNoConnection));
  ASSERT_TRUE(RunUntilLogged(Varn_Initializer::kNoConnection)) << "the second check, a minute on";
  EXPECT_FALSE(log.Contains("Project record fetched"));

  // Comes up on the same port and the same database file, so the game's next check succeeds
  // without any change to its settings.
  StartBackend(port);
  ASSERT_EQ(server().BaseUrl(), base);
  // Skips most of the minute until the next check; the wait below then covers the last second and
  // the real exchange with the server.
  rt().RunRealSeconds(59);
  ASSERT_TRUE(RunUntilLogged("Project ad placements fetched from server for Project ID: 1027"));
  EXPECT_TRUE(log.Contains(Varn_Initializer::kConnected));
}

}  // namespace
