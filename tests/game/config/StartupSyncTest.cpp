// The start-up sync on the scripted transport and the manual clock, booted as the game boots:
// the exchanges' forms, what each reply does to the settings, refusals, discards and retries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/web/ScriptedTransport.h"
#include "game/GameTest.h"
#include "game/config/BackendClient.h"
#include "game/config/SharedUtils.h"
#include "game/config/VarnSettings.h"
#include "game/config/Varn_Initializer.h"

namespace {

using engine::web::ScriptedReply;
using engine::web::ScriptedTransport;
using engine::web::WebTransport;
using namespace TorvelInteractive::Varn::Settings;
using TorvelInteractive::Shared::PlacementNames;
using TorvelInteractive::Shared::PlacementTypes;
using TorvelInteractive::Shared::Platforms;
using TorvelInteractive::Shared::SharedUtils;

constexpr const char* kBase = "http://backend.test";
const std::string kProjectUrl = std::string(kBase) + "/varn/fetchproject.php";
const std::string kPlacementsUrl = std::string(kBase) + "/varn/fetchadplacements.php";
// Use arrives as a number, 1 or 0. "LevelFailed" holds a word that counts as a refusal in the
// project record's reply, so this default also checks that placement replies are read with that
// word excused.
constexpr const char* kPlacements =
    R"({"Data":[{"Placement":"MainMenu","PlacementType":"Network","Use":1},)"
    R"({"Placement":"LevelFailed","PlacementType":"CrossPromo","Use":0}]})";

// Boots the game against scripted replies. A test scripts the addresses, changes the settings if
// it needs to, and only then boots, since the sync works from the settings it finds. The full
// chain is a probe of the base address, the project record, the placements and the region request;
// a record that fails, is refused or cannot be read keeps the placements from being fetched.
class StartupSyncTest : public chainline_test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The runtime's services own the transport; script_ only points at it. Restart() makes a new
    // runtime, so the pointer and the settings changes below have to be set again, and it reruns
    // the whole of SetUp().
    script_ = &rt().services().Provide<WebTransport>(std::make_unique<ScriptedTransport>());
    VarnSettings::UseBackendForRun(kBase);
    VarnSettings::Instance().EnableLogs = true;  // the lines below are written under the switch
  }
  ScriptedTransport& script() { return *script_; }
  // A fresh launch: new runtime, transport and settings, the same data folder.
  void Restart() { SetUp(); }
  // A later Script() call for an address replaces the earlier reply, and the reply then serves
  // repeated requests. A test can therefore call this first and override a single address
  // afterwards.
  void ScriptOnline(std::string project, std::string placements = kPlacements) {
    script().Script(kBase, ScriptedReply::Text("ok"));
    script().Script(kProjectUrl, ScriptedReply::Text(std::move(project)));
    script().Script(kPlacementsUrl, ScriptedReply::Text(std::move(placements)));
  }
  // Boots as the game does and lets the sync run.
  void BootAndRun(double seconds = 1) {
    CompleteBoot();
    TorvelInteractive::StartBackendSync(rt());
    rt().RunRealSeconds(seconds);
  }
  // Returns a copy, so a table saved before the boot stays as it was when a reply replaces the one
  // in the settings.
  static std::vector<AdPlacements> Table() { return VarnSettings::Instance().AdPlacement; }

  // Belongs to the fixture, not to the launch: Restart() leaves the lines in place, so the loops
  // over cases clear it themselves.
  engine::LogCapture log;

 private:
  ScriptedTransport* script_ = nullptr;
};

TEST_F(StartupSyncTest, OnlineTheRecordAndThePlacementsAreFetchedAndApplied) {
  ScriptOnline(R"({"TestAds":true})");
  VarnSettings::Instance().EnableTestAds = false;
  BootAndRun();

  ASSERT_EQ(script().Sent().size(), 4u) << "the probe, the record, the placements, the region";
  EXPECT_EQ(script().Sent()[0].url, kBase) << "the probe is a GET of the base address";
  EXPECT_EQ(script().Sent()[1].url, kProjectUrl);
  EXPECT_EQ(script().Sent()[1].body,
            "ProjectId=1027&Signature=QBY-chainline-rush-7f3c9a41d2e84b6c9e10a5&Version=0.1.0&"
            "Platform=Google");
  EXPECT_EQ(script().Sent()[2].url, kPlacementsUrl);
  EXPECT_EQ(script().Sent()[2].body,
            "ProjectId=1027&Signature=QBY-chainline-rush-7f3c9a41d2e84b6c9e10a5&Platform=Google");

  // Only "TestAds" came: adverts stay on by default, house ads and logs go off.
  const VarnSettings& s = VarnSettings::Instance();
  EXPECT_TRUE(s.EnableTestAds);
  EXPECT_TRUE(s.EnableAdvertisements);
  EXPECT_FALSE(s.EnableCrossPromo);
  EXPECT_FALSE(s.EnableLogs);
  EXPECT_FALSE(SharedUtils::Values().EnableLogs());
  EXPECT_TRUE(SharedUtils::Values().TestAds());
  EXPECT_EQ(Table(), (std::vector<AdPlacements>{
                         {true, PlacementNames::MainMenu, PlacementTypes::Network},
                         {false, PlacementNames::LevelFailed, PlacementTypes::CrossPromo}}))
      << "\"LevelFailed\" is no refusal in the placement reply";

  EXPECT_TRUE(log.Contains("Varn: Internet connection is available. Initializing the framework !"));
  EXPECT_TRUE(log.Contains(
      "Varn: Project record fetched from server for Project ID: 1027 - Platform: Google"))
      << "written under the switch the launch started with";
  // The record takes effect before the placement reply is handled: with no EnableLog in it the
  // switch is off by then, and the success line is dropped.
  EXPECT_FALSE(log.Contains("Project ad placements fetched")) << "the reply switched logs off";
  // The initializer survives scene loads.
  rt().scenes().LoadScene("GamePlay");
  rt().RunFrames(2);
  EXPECT_NE(rt().objects().Find("Varn_Initializer"), nullptr);
}

TEST_F(StartupSyncTest, OfflineTheProbeIsRetriedOnceAMinuteAndTheRecordFetchedOnce) {
  script().Script(kBase, ScriptedReply::Refused());
  ScriptOnline(R"({"EnableLog":true})");
  // Has to follow ScriptOnline(), which scripts the same address as reachable; the last reply set
  // is the one in use.
  script().Script(kBase, ScriptedReply::Refused());
  CompleteBoot();
  TorvelInteractive::StartBackendSync(rt());
  rt().RunFrames(3);  // started, probed in the next frame, refused in the one after
  EXPECT_EQ(script().SentTo(kBase), 1u) << "the first check comes at once";
  EXPECT_TRUE(log.Contains(Varn_Initializer::kNoConnection));
  // 59.9 seconds fall just short of the next probe and 0.2 more pass it. The 120 seconds after
  // that hold two further probes, which makes four.
  rt().RunRealSeconds(59.9);
  EXPECT_EQ(script().SentTo(kBase), 1u);
  rt().RunRealSeconds(0.2);
  EXPECT_EQ(script().SentTo(kBase), 2u);
  rt().RunRealSeconds(120);
  EXPECT_EQ(script().SentTo(kBase), 4u);
  EXPECT_EQ(script().SentTo(kProjectUrl), 0u);

  script().Script(kBase, ScriptedReply::Text("back"));
  rt().RunRealSeconds(60);
  EXPECT_EQ(script().SentTo(kBase), 5u);
  EXPECT_EQ(script().SentTo(kProjectUrl), 1u);
  rt().RunRealSeconds(300);
  EXPECT_EQ(script().SentTo(kBase), 5u);
  EXPECT_EQ(script().SentTo(kProjectUrl), 1u) << "each exchange is made once";
  EXPECT_TRUE(SharedUtils::Values().EnableLogs());
}

TEST_F(StartupSyncTest, ARefusedOrUnreadableProjectRecordChangesNothingAndStopsTheSequence) {
  struct Case {
    std::string reply;
    bool refused;         // else unreadable
    std::string problem;  // what the unreadable one's line names
  };
  // The note with "LevelFailed" is valid JSON and still a refusal, since the record's reply does
  // not excuse that word. The reply with TestAds true and ShowAds 0 puts a good field before a bad
  // one, and neither may be applied. An empty reply counts as unreadable, not as refused.
  const std::vector<Case> cases = {
      {"Request failed", true, ""},
      {"Sorry!", true, ""},
      {"INVALID signature", true, ""},
      {"Signature Mismatch", true, ""},
      {R"({"Note":"LevelFailed"})", true, ""},
      {"<html>oops</html>", false, "project record: not valid JSON"},
      {"[1,2]", false, "expected a JSON object"},
      {R"({"ShowAds":"yes"})", false, "ShowAds: expected true or false"},
      {R"({"TestAds":true,"ShowAds":0})", false, "ShowAds: expected true or false"},
      {R"({"CampaignType":1.5})", false, "CampaignType: expected a whole number"},
      {"", false, "project record: not valid JSON"}};
  const std::string unreadable =
      "Varn: Project record from the server not understood for Project ID: 1027 - Platform: "
      "Google: ";
  for (const auto& [reply, refused, problem] : cases) {
    SCOPED_TRACE(reply);
    Restart();
    ScriptOnline(reply);
    // A copy, not a reference: Instance() is the same object the sync writes to, so a reference
    // would be compared with itself.
    const VarnSettings before = VarnSettings::Instance();
    BootAndRun();
    EXPECT_EQ(script().SentTo(kPlacementsUrl), 0u);
    const VarnSettings& after = VarnSettings::Instance();
    EXPECT_EQ(after.EnableAdvertisements, before.EnableAdvertisements);
    EXPECT_EQ(after.EnableCrossPromo, before.EnableCrossPromo);
    EXPECT_EQ(after.EnableTestAds, before.EnableTestAds);
    EXPECT_EQ(after.AdPlacement, before.AdPlacement);
    EXPECT_EQ(log.Contains("Varn: Project record not synced to server for Project ID: 1027 - "
                           "Platform: Google"),
              refused);
    // An unreadable record is a failed fetch that says, once, which field was wrong.
    const auto& lines = log.Lines();
    const auto said = std::count_if(lines.begin(), lines.end(), [&](const auto& line) {
      return line.second.starts_with(unreadable);
    });
    EXPECT_EQ(said, refused ? 0 : 1);
    if (!refused) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, unreadable + problem));
    }
    log.Clear();
  }
}

TEST_F(StartupSyncTest, APlacementReplyIsTakenWholeOrNotAtAll) {
  struct Case {
    std::string reply;
    bool refused;
    bool taken;
  };
  // The table stands or falls as a whole: one bad row, such as a quoted "1" for Use or the type
  // "Banner", discards it. An empty list is valid, and Use may be a number other than 0 or 1, as 7
  // shows. The last three are refusals by their words and get a different log line.
  const std::vector<Case> cases = {
      {R"({"Data":[]})", false, true},
      {R"({"Data":[{"Placement":"LevelFailed","PlacementType":"Both","Use":7}]})", false, true},
      {R"({"Data":[{"Placement":"MainMenu","PlacementType":"Network","Use":1},)"
       R"({"Placement":"mainmenu","PlacementType":"Network","Use":1}]})",
       false, false},
      {R"({"Data":[{"Placement":"MainMenu","PlacementType":"Banner","Use":1}]})", false, false},
      {"{\"Data\":[{\"Placement\":\"Main\r\n\u0000Menu\"}]}", false, false},
      {R"({"Data":{}})", false, false},
      {R"({"Rows":[]})", false, false},
      {R"({"Data":[{"Placement":"MainMenu","PlacementType":"Network","Use":"1"}]})", false, false},
      {"Sorry, no placements", true, false},
      {"invalid project", true, false},
      {"signature mismatch", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    Restart();
    // EnableLog has to be true here: a record without it switches logs off, and the placement
    // lines checked below would not be written.
    ScriptOnline(R"({"ShowAds":true,"EnableLog":true})", c.reply);
    const std::vector<AdPlacements> packaged = Table();
    // If the packaged table were empty, taking the empty list could not be told from keeping the
    // old one.
    ASSERT_FALSE(packaged.empty());
    BootAndRun();
    if (c.taken)
      EXPECT_NE(Table(), packaged);
    else
      EXPECT_EQ(Table(), packaged);
    EXPECT_EQ(log.Contains("Varn: Project ad placements were not synced to server for Project ID: "
                           "1027 - Platform: Google"),
              c.refused);
    EXPECT_EQ(log.Contains("Varn: Project ad placements fetched from server"), c.taken);
    EXPECT_EQ(log.Contains("Varn: Project ad placements from the server not understood"),
              !c.taken && !c.refused)
        << "a discarded table is said";
    log.Clear();
  }
  // The empty list empties the table: no placement is defined any more.
  Restart();
  ScriptOnline("{}", R"({"Data":[]})");
  BootAndRun();
  EXPECT_TRUE(Table().empty());
  EXPECT_FALSE(VarnSettings::GetPlacementByName(PlacementNames::MainMenu));
}

TEST_F(StartupSyncTest, FailedFetchesLogThePlatformsTextAndKeepThePackagedValues) {
  ScriptOnline("");
  // Replaces the empty record just scripted, so the failure is the status 500 and not unreadable
  // JSON.
  script().Script(kProjectUrl, ScriptedReply::Text("broken", 500));
  const VarnSettings before = VarnSettings::Instance();
  BootAndRun();
  EXPECT_TRUE(log.Contains("Varn: HTTP/1.1 500"));
  EXPECT_EQ(VarnSettings::Instance().AdPlacement, before.AdPlacement);
  EXPECT_EQ(script().SentTo(kPlacementsUrl), 0u);

  Restart();
  ScriptOnline(R"({"EnableLog":true})");
  script().Script(kPlacementsUrl, ScriptedReply::Stalled());
  // A stalled request gets no answer, so the clock must run until the request times out; 31
  // seconds cover that.
  BootAndRun(31);
  EXPECT_TRUE(log.Contains("Varn: Operation timed out"));
  EXPECT_EQ(VarnSettings::Instance().AdPlacement, before.AdPlacement);
}

TEST_F(StartupSyncTest, WithoutAProjectIdNothingIsSent) {
  ScriptOnline("{}");
  // The shared values also start with -1. The probe needs no id and still goes out, but the
  // sequence ends there.
  VarnSettings::Instance().ProjectID = -1;
  BootAndRun();
  EXPECT_EQ(script().Sent().size(), 1u) << "the probe only";
  EXPECT_TRUE(log.Contains("Varn: " + std::string(Varn_Initializer::kNoProjectId)));
}

TEST_F(StartupSyncTest, AUdpBuildNamesItselfUdpInBothForms) {
  ScriptOnline("{}");
  // The shared values turn UDP into Google, so the forms cannot take their platform from there.
  VarnSettings::Instance().Platform = Platforms::UDP;
  BootAndRun();
  ASSERT_EQ(script().Sent().size(), 4u) << "the probe, the record, the placements, the region";
  EXPECT_TRUE(script().Sent()[1].body.ends_with("&Platform=UDP"));
  EXPECT_TRUE(script().Sent()[2].body.ends_with("&Platform=UDP"));
}

TEST_F(StartupSyncTest, TheAppliedRecordAsksTheWrapperToStartWithTheConsentCheck) {
  // The region line comes from the mediation side and is written under the same log switch, so the
  // record has to turn EnableLog on for it to be seen.
  ScriptOnline(R"({"EnableLog":true})");
  BootAndRun();
  EXPECT_TRUE(log.Contains("Pallant: Region Status : "));
}

TEST_F(StartupSyncTest, ExchangePathsHangUnderTheBaseAddressWithOneSlash) {
  // This base ends in a slash where kBase does not: the join must not double it, and the probe
  // address keeps it as given.
  VarnSettings::UseBackendForRun("http://x.test/api/");
  EXPECT_EQ(BackendClient::Address(BackendClient::kFetchProject),
            "http://x.test/api/varn/fetchproject.php");
  EXPECT_EQ(VarnSettings::GetConnectivityProbeAddress(), "http://x.test/api/");
}

}  // namespace
