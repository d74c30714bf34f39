/*
 * Checks that the two settings records load from JSON, fall back to new-record values when a file
 * is missing or broken, and feed the shared values and log functions. A test that needs its own
 * record writes the file first, makes a runtime over the scratch folder, and then calls
 * Instance(). VarnSettings::OverrideSharedData() is the turning point: before it the shared values
 * and the mediation getters give starting values, after it they read the project record. Other
 * tests change the record in place or through the override functions and read it back through the
 * getters.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/GameTest.h"
#include "game/ads/SylvexSettings.h"
#include "game/config/SharedUtils.h"
#include "game/config/VarnSettings.h"

namespace {

using chainline_test::GameTest;
using namespace TorvelInteractive::Shared;
using TorvelInteractive::Sylvex::BannerSizes;
using TorvelInteractive::Sylvex::SylvexSettings;
using TorvelInteractive::Varn::Settings::AdPlacements;
using TorvelInteractive::Varn::Settings::VarnSettings;

constexpr const char* kVarnFile = "Resources/TorvelInteractive/Varn/VarnSettings.json";

class SettingsTest : public GameTest {
 protected:
  // The file has to be in place before MakeRuntime(), because the record is read under the new
  // runtime. Calling this again within one test replaces both, so the next Instance() gives a
  // freshly read record.
  void UseSettings(const std::string& json) {
    WriteAsset(kVarnFile, json);
    MakeRuntime(ScratchAssets());
  }
};

TEST_F(SettingsTest, PackagedRecordsLoad) {
  const VarnSettings& s = VarnSettings::Instance();
  EXPECT_GT(s.ProjectID, 0);
  auto signature = VarnSettings::ValidateSignature(s.UserSignature);
  EXPECT_TRUE(signature.ok()) << signature.message();
  EXPECT_EQ(VarnSettings::GetProjectInfo().Category, ProjectCategory::Racing);
  EXPECT_EQ(s.TotalPlayers, 3);
  EXPECT_TRUE(VarnSettings::GetPlacementByName(PlacementNames::LevelComplete).has_value());
  auto logo = VarnSettings::GetBrandLogo();
  ASSERT_NE(logo, nullptr);
  EXPECT_GT(logo->width, 0);
  EXPECT_EQ(SylvexSettings::Instance().UserSignature, s.UserSignature);
}

TEST_F(SettingsTest, MissingRecordGivesNewRecordValues) {
  // Nothing is written to the scratch folder here, so both records are missing. The capture has to
  // start before the first Instance() call, which is what logs the warning.
  MakeRuntime(ScratchAssets());
  engine::LogCapture log;
  const VarnSettings& s = VarnSettings::Instance();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "VarnSettings"));
  EXPECT_EQ(s.ProjectID, 0);
  EXPECT_EQ(s.Platform, Platforms::Google);
  EXPECT_FALSE(s.EnableAdvertisements);
  EXPECT_EQ(s.ReceiveUniversalAds, CampaignType::UniversalCampaign);
  EXPECT_EQ(s.RateUs_Google, "Not Fetched");
  EXPECT_TRUE(s.FadeTransition);
  EXPECT_FLOAT_EQ(s.PauseTimeScale, 0.01f);
  EXPECT_FLOAT_EQ(s.FadeSpeed, 1.5f);
  EXPECT_EQ(s.TotalPlayers, 3);
  EXPECT_TRUE(s.AdPlacement.empty());
  EXPECT_EQ(s.ProjectStage, Stage::TESTING);

  const SylvexSettings& m = SylvexSettings::Instance();
  EXPECT_TRUE(m.EnableTimer);
  EXPECT_FLOAT_EQ(m.TimerValue, 20);
  EXPECT_EQ(m.BannerSize, BannerSizes::SMART);
  EXPECT_EQ(m.BannerPosition, 2);
  EXPECT_FALSE(m.enableIconAd);
  EXPECT_TRUE(m.enableNativeVideoAd);
}

TEST_F(SettingsTest, MalformedRecordGivesNewRecordValuesAndNamesTheField) {
  for (
      std::string bad :
      {R"({"type": "VarnSettings", "ProjectID": 5, "AdPlacement": [{"PlacementName": "Nowhere"}]})",
       R"({"type": "SomethingElse", "ProjectID": 5})",
       R"({"type": "VarnSettings", "ProjectID": 5, "FadeTransition": "yes"})",
       R"({"type": "VarnSettings", "ProjectID": 5,)",
       // Past the double range: the parser's overflow is a broken file like any other.
       R"({"type": "VarnSettings", "ProjectID": 5, "FadeSpeed": 1e999})",
       R"({"type": "VarnSettings", "ProjectID": 5, "FadeSpeed": 1e300})"}) {
    SCOPED_TRACE(bad);
    UseSettings(bad);
    engine::LogCapture log;
    // The texts give ProjectID 5, so reading 0 shows that one bad field discards the record as a
    // whole, not just itself. In the last text 1e300 is a valid double but lies beyond the float
    // maximum of about 3.4e38, so FadeSpeed is refused and keeps the new-record 1.5.
    EXPECT_EQ(VarnSettings::Instance().ProjectID, 0);
    EXPECT_FLOAT_EQ(VarnSettings::Instance().FadeSpeed, 1.5f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "VarnSettings.json"));
  }
  UseSettings(R"({"type": "VarnSettings", "AdPlacement": [{"PlacementName": "Nowhere"}]})");
  engine::LogCapture log;
  VarnSettings::Instance();
  EXPECT_TRUE(log.Contains("AdPlacement[0].PlacementName"));
}

TEST_F(SettingsTest, PlatformSelectsIdentityAndLinks) {
  UseSettings(R"({"type": "VarnSettings", "Platform": "UDP", "EnableLogs": true,
                  "ProjectData_UDP": {"Brand": "Marrowind", "Category": "Sports"},
                  "RateUs_Google": "g", "MoreGames_Google": "mg"})");
  VarnSettings::OverrideSharedData();
  // A UDP build counts as Google in the shared values, while the mediation getter below still says
  // UDP. Brand and category come from the ProjectData_UDP block.
  EXPECT_EQ(SharedUtils::Values().Platform(), Platforms::Google);
  EXPECT_EQ(SharedUtils::Values().Brand(), Brands::Marrowind);
  EXPECT_EQ(SharedUtils::Values().Category(), ProjectCategory::Sports);
  EXPECT_TRUE(SharedUtils::Values().EnableLogs());
  EXPECT_EQ(SylvexSettings::GetPlatform(), Platforms::UDP);
  EXPECT_EQ(SylvexSettings::GetBrand(), Brands::Marrowind);
  EXPECT_TRUE(SylvexSettings::GetLogs());
  EXPECT_EQ(VarnSettings::GetRateUsURL(), "UPD RateUs");
  EXPECT_EQ(VarnSettings::GetMoreGamesURL(), std::nullopt);

  // The link getters go by the platform the record holds when they are called, so this change
  // shows without another OverrideSharedData().
  VarnSettings::Instance().Platform = Platforms::Google;
  EXPECT_EQ(VarnSettings::GetRateUsURL(), "g");
  EXPECT_EQ(VarnSettings::GetMoreGamesURL(), "mg");

  // A number outside the named platforms matches no identity block and no links.
  // VarnSettings::GetBrand() then gives Tessaline, whereas the shared values give Duskhollow for
  // such a platform, as the next test checks.
  VarnSettings::Instance().Platform = static_cast<Platforms>(7);
  EXPECT_EQ(VarnSettings::GetBrand(), Brands::Tessaline);
  EXPECT_EQ(VarnSettings::GetProjectInfo().ProjectName, "");
  EXPECT_EQ(VarnSettings::GetRateUsURL(), std::nullopt);
  EXPECT_EQ(VarnSettings::GetMoreGamesURL(), std::nullopt);
  EXPECT_EQ(VarnSettings::GetBrandLogo(), nullptr);
}

// The shared values and the mediation settings' platform, brand and log switch read the one
// project record: the launch's starting values (the packaged mediation ones) until the record's
// values are put in force, then the record as it is, later changes included.
TEST_F(SettingsTest, SharedValuesAndMediationSettingsReadTheOneProjectRecord) {
  WriteAsset(kVarnFile, R"({"type": "VarnSettings", "ProjectID": 77, "UserSignature": "sig",
                            "Platform": "Apple", "EnableLogs": true, "EnableTestAds": true,
                            "ProjectOrientation": "Portrait",
                            "ProjectData_Apple": {"Brand": "Tessaline", "Category": "Word"}})");
  WriteAsset("Resources/TorvelInteractive/Sylvex/SylvexSettings.json",
             R"({"type": "SylvexSettings", "Platform": "Amazon", "Brand": "Marrowind"})");
  MakeRuntime(ScratchAssets());
  // One object is kept for the whole test. Its answers change after the overrides below, so it has
  // to read through to the current values and not hold a snapshot.
  const SharedValues values = SharedUtils::Values();
  EXPECT_EQ(values.ProjectID(), -1);
  EXPECT_EQ(values.Signature(), "");
  EXPECT_FALSE(values.EnableLogs());
  EXPECT_FALSE(values.TestAds());
  EXPECT_EQ(values.Brand(), Brands::Duskhollow);
  EXPECT_EQ(values.Platform(), Platforms::Google);
  EXPECT_EQ(values.Category(), ProjectCategory::Action);
  EXPECT_EQ(values.GameOrientation(), Orientation::Landscape);
  // These come from the mediation file's own Platform and Brand, which stop counting once the
  // project record is in force: Amazon becomes Apple and Marrowind becomes Tessaline.
  EXPECT_EQ(SylvexSettings::GetPlatform(), Platforms::Amazon);
  EXPECT_EQ(SylvexSettings::GetBrand(), Brands::Marrowind);
  EXPECT_FALSE(SylvexSettings::GetLogs());

  VarnSettings::OverrideSharedData();
  EXPECT_EQ(values.ProjectID(), 77);
  EXPECT_EQ(values.Signature(), "sig");
  EXPECT_TRUE(values.EnableLogs());
  EXPECT_TRUE(values.TestAds());
  EXPECT_EQ(values.Brand(), Brands::Tessaline);
  EXPECT_EQ(values.Platform(), Platforms::Apple);
  EXPECT_EQ(values.Category(), ProjectCategory::Word);
  EXPECT_EQ(values.GameOrientation(), Orientation::Portrait);
  EXPECT_EQ(SylvexSettings::GetPlatform(), Platforms::Apple);
  EXPECT_EQ(SylvexSettings::GetBrand(), Brands::Tessaline);
  EXPECT_TRUE(SylvexSettings::GetLogs());

  VarnSettings::OverrideProjectSettings(false, true, false, false, CampaignType::LocalCampaign,
                                        CampaignType::LocalCampaign);
  EXPECT_FALSE(values.EnableLogs());
  EXPECT_FALSE(values.TestAds());
  EXPECT_FALSE(SylvexSettings::GetLogs());
  VarnSettings::Instance().Platform = static_cast<Platforms>(9);
  EXPECT_EQ(values.Brand(), Brands::Duskhollow) << "an empty identity";
  EXPECT_EQ(SylvexSettings::GetBrand(), Brands::Duskhollow);
  EXPECT_EQ(SylvexSettings::GetPlatform(), static_cast<Platforms>(9));
}

TEST_F(SettingsTest, PlacementsAndOverrides) {
  VarnSettings::OverridePlacements(
      {AdPlacements(false, PlacementNames::PauseScreen, PlacementTypes::Both),
       AdPlacements(true, PlacementNames::PauseScreen, PlacementTypes::Network)});
  // The same name is listed twice, and the lookup gives the first entry, whose Use is false.
  // MainMenu is not in the new list and so has no placement at all.
  EXPECT_EQ(VarnSettings::GetPlacementByName(PlacementNames::PauseScreen)->Use, false);
  EXPECT_EQ(VarnSettings::GetPlacementByName(PlacementNames::MainMenu), std::nullopt);

  VarnSettings::OverrideProjectSettings(true, false, true, true, static_cast<CampaignType>(2),
                                        static_cast<CampaignType>(9));
  const VarnSettings& s = VarnSettings::Instance();
  EXPECT_TRUE(s.EnableTestAds);
  EXPECT_FALSE(s.EnableAdvertisements);
  EXPECT_TRUE(s.EnableCrossPromo);
  EXPECT_TRUE(s.EnableLogs);
  EXPECT_EQ(static_cast<int>(s.CampaignType), 2);
  EXPECT_EQ(static_cast<int>(s.ReceiveUniversalAds), 9);  // kept as the plain number
}

TEST_F(SettingsTest, SignatureCheck) {
  struct Case {
    std::size_t stored;
    bool passes;
  };
  // The lengths sit on both sides of each limit: 35 and 55 pass, 34 and 56 do not. It is the
  // stored signature that is measured; the argument "given" has five characters in every round and
  // still passes twice.
  for (Case c : {Case{34, false}, Case{35, true}, Case{55, true}, Case{56, false}}) {
    SCOPED_TRACE(c.stored);
    VarnSettings::Instance().UserSignature = std::string(c.stored, 's');
    auto check = VarnSettings::ValidateSignature("given");
    EXPECT_EQ(check.ok(), c.passes);
    if (!c.passes) {
      EXPECT_EQ(check.message(), "Please provide a valid user signature !");
    }
  }
  // The stored signature still has 56 characters from the last round, which would give the other
  // message, so a missing or empty argument must be checked before the stored length.
  for (std::optional<std::string_view> absent : {std::optional<std::string_view>{}, {""}}) {
    auto check = VarnSettings::ValidateSignature(absent);
    ASSERT_FALSE(check.ok());
    EXPECT_EQ(check.message(), "Please provide your user signature !");
  }
}

TEST_F(SettingsTest, ReplyErrorWords) {
  struct Case {
    const char* text;
    bool ignore;
    bool error;
  };
  // The flag excuses the word in "LevelFailed", which is also a placement name, but not "invalid"
  // or "Sorry". Matching ignores case, as INVALID and MisMatch show.
  for (Case c : {Case{"LevelFailed", true, false}, Case{"LevelFailed", false, true},
                 Case{"all good", false, false}, Case{"INVALID signature", true, true},
                 Case{"Sorry, no data", true, true}, Case{"hash MisMatch", false, true}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SharedUtils::HasError_Varn(c.text, c.ignore), c.error);
  }
  EXPECT_TRUE(SharedUtils::HasError_Sylvex("Request failed"));
  EXPECT_FALSE(SharedUtils::HasError_Sylvex("{\"Data\": []}"));
}

TEST_F(SettingsTest, LogSwitch) {
  engine::LogCapture log;
  // The switch is off under the starting values, and it holds back errors as well as messages.
  SharedUtils::ShowError_Varn("off");
  SharedUtils::ShowError_Sylvex("off");
  EXPECT_TRUE(log.Lines().empty());
  SwitchLogsOn();
  SharedUtils::ShowMessage_Varn("a");
  SharedUtils::ShowWarning_Varn("b");
  SharedUtils::ShowError_Varn("c");
  SharedUtils::ShowMessage_Sylvex("d");
  SharedUtils::ShowWarning_Sylvex("e");
  SharedUtils::ShowError_Sylvex("f");
  using L = engine::LogLevel;
  const std::vector<std::pair<L, std::string>> expected = {
      {L::Info, "Varn: a"},    {L::Warning, "Varn: b"},    {L::Error, "Varn: c"},
      {L::Info, "Pallant: d"}, {L::Warning, "Pallant: e"}, {L::Error, "Pallant: f"}};
  // Comparing the full list checks order, level and prefix together, and would also show an "off"
  // line that slipped through.
  EXPECT_EQ(log.Lines(), expected);
}

}  // namespace
