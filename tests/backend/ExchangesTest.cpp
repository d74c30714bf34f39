// The replies of the reference backend have exactly the shapes the game reads, and a successful
// reply never holds a word the game's refusal tests find.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "BackendFixture.h"
#include "backend/Admin.h"
#include "backend/Exchanges.h"
#include "game/config/SharedUtils.h"

namespace chainline_test {
namespace {

using nlohmann::ordered_json;
using TorvelInteractive::Shared::SharedUtils;

// The tests post the game's forms to the in-process server and compare the replies with literal
// JSON. Lines splits a two-part reply, and DataList parses one part and checks its record keys;
// ordered_json is used because it keeps keys in the order they were sent. Refusals also come with
// status 200, so they are told apart by their words, through MediationRefusal and the SharedUtils
// tests. Some tests change the database through a second handle while the server runs, and the
// next request must see the change.
std::vector<std::string> KeysOf(const ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

// Text after the last newline counts as a line even when empty: "a\nb" gives two, "a\nb\n" three.
// A test for two lines therefore also rules out a trailing newline.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

// {"Data": [...]} and nothing else; every record has exactly `keys`, in this order.
ordered_json DataList(const std::string& line, const std::vector<std::string>& keys) {
  // Malformed JSON throws here, which GoogleTest reports as a failure of the test.
  ordered_json json = ordered_json::parse(line);
  EXPECT_EQ(KeysOf(json), std::vector<std::string>{"Data"}) << line;
  EXPECT_TRUE(json["Data"].is_array()) << line;
  // An empty list passes, so callers check the size themselves.
  for (const auto& record : json["Data"]) EXPECT_EQ(KeysOf(record), keys) << record.dump();
  return json["Data"];
}

// The case must match: "Failed" is found, "failed" is not.
bool MediationRefusal(const std::string& text) {
  for (const char* word : {"Failed", "Invalid", "No Data"})
    if (text.find(word) != std::string::npos) return true;
  return false;
}

using ExchangesTest = BackendTest;

TEST_F(ExchangesTest, ProjectRecordIsOneObjectOfTheSixSwitches) {
  for (const char* platform : {"Google", "Apple", "Amazon", "UDP"}) {
    HttpReply reply = Post(kProjectPath, ProjectForm(platform));
    ASSERT_EQ(reply.status, 200);
    ordered_json record = ordered_json::parse(reply.body);
    EXPECT_EQ(KeysOf(record),
              (std::vector<std::string>{"TestAds", "ShowAds", "ShowCrossPromo", "EnableLog",
                                        "CampaignType", "CampaignOverride"}));
    EXPECT_EQ(record, ordered_json::parse(R"({"TestAds":true,"ShowAds":true,"ShowCrossPromo":true,
        "EnableLog":true,"CampaignType":0,"CampaignOverride":3})"));
    // With `false` the check also refuses the word "Failed", the stricter of its two readings.
    EXPECT_FALSE(SharedUtils::HasError_Varn(reply.body, false)) << reply.body;
    EXPECT_NE(reply.headers.find("Content-Type: text/plain"), std::string::npos);
  }
}

TEST_F(ExchangesTest, PlacementsAreOneListReadWithoutTheWordFailed) {
  HttpReply reply = Post(kPlacementsPath, PlacementsForm("UDP"));
  ASSERT_EQ(reply.status, 200);
  ordered_json list = DataList(reply.body, {"Placement", "PlacementType", "Use"});
  ASSERT_EQ(list.size(), 7u);
  // The last of the seven placements has "Failed" in its own name, which is what the two checks at
  // the end turn on.
  EXPECT_EQ(list[6], ordered_json::parse(R"({"Placement":"LevelFailed","PlacementType":"Both",
      "Use":1})"));
  // A placement that is switched off is still listed, with Use 0.
  EXPECT_EQ(list[1]["Use"], 0);
  // Accepted as the game reads placements, though the project-record test would refuse it.
  EXPECT_FALSE(SharedUtils::HasError_Varn(reply.body, true));
  EXPECT_TRUE(SharedUtils::HasError_Varn(reply.body, false));
}

TEST_F(ExchangesTest, AProjectWithoutPlacementsGetsAnEmptyList) {
  auto db = backend::Database::Open(database());
  ASSERT_TRUE(db);
  backend::ProjectRecord project;
  // An id that the demo data does not use, added under the same signature while the server is
  // running.
  project.id = 3001;
  project.name = "Bare Project";
  ASSERT_TRUE(backend::AddProject(*db, project, kSignature));
  Fields form = PlacementsForm();
  form[0].second = "3001";
  EXPECT_EQ(Post(kPlacementsPath, form).body, R"({"Data":[]})");
  // No banner row and no key: the mediation exchange's own refusal, alone.
  Fields mediation = MediationForm();
  // Index 1, because this form starts with the signature.
  mediation[1].second = "3001";
  EXPECT_EQ(Post(kMediationPath, mediation).body, "No Data");
}

TEST_F(ExchangesTest, MediationDataIsTwoLinesOfBannerAndKeyRows) {
  HttpReply reply = Post(kMediationPath, MediationForm("UDP"));
  ASSERT_EQ(reply.status, 200);
  std::vector<std::string> lines = Lines(reply.body);
  ASSERT_EQ(lines.size(), 2u) << reply.body;
  ordered_json banners =
      DataList(lines[0], {"Platform", "BannerSize", "BannerPosition", "AdTimer"});
  ordered_json keys = DataList(lines[1], {"Platform", "Network", "AdKey"});
  // The request was for UDP, yet the first banner row is Google's: rows of other platforms are
  // sent along.
  ASSERT_EQ(banners.size(), 3u);
  EXPECT_EQ(banners[0], ordered_json::parse(R"({"Platform":"Google","BannerSize":4,
      "BannerPosition":2,"AdTimer":30.0})"));
  // The comparison above treats 30 and 30.0 as equal, so only this line shows that the timer was
  // sent with a decimal point.
  EXPECT_TRUE(banners[0]["AdTimer"].is_number_float());
  EXPECT_EQ(keys.back(),
            ordered_json::parse(R"({"Platform":"UDP","Network":"ISKey","AdKey":"1c2fu7e90b"})"));
  EXPECT_FALSE(MediationRefusal(reply.body));
  EXPECT_FALSE(SharedUtils::HasError_Sylvex(reply.body));
}

TEST_F(ExchangesTest, PromotedProjectsAreTwoLinesOfIdsAndTexts) {
  HttpReply reply = Post(kPromotedPath, PromotedForm());
  ASSERT_EQ(reply.status, 200);
  std::vector<std::string> lines = Lines(reply.body);
  ASSERT_EQ(lines.size(), 2u) << reply.body;
  ordered_json ids = DataList(lines[0], {"Id"});
  ordered_json texts = DataList(lines[1], {"Project", "PromoMessage"});
  // Same brand and category, same brand, same category, everyone; not another brand's campaign.
  EXPECT_EQ(ids, ordered_json::parse(R"([{"Id":2001},{"Id":2002},{"Id":2003},{"Id":2004}])"));
  for (const auto& id : ids) {
    // An id needs at least one text; several for the same project are fine too.
    auto has = [&](const ordered_json& text) { return text["Project"] == id["Id"]; };
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), has)) << id.dump();
  }
  EXPECT_FALSE(SharedUtils::HasError_Sylvex(reply.body));
  // Looked for separately from the general refusal check, and only in this exact spelling.
  EXPECT_EQ(reply.body.find("No Promo Message Synced"), std::string::npos);
}

TEST_F(ExchangesTest, MediaListNamesEachRequestedProjectsFiles) {
  HttpReply reply = Post(kMediaListPath, MediaListForm({"2004", "9999", "2001"}));
  ASSERT_EQ(reply.status, 200);
  ordered_json list =
      DataList(reply.body, {"Name", "Project", "AdType", "FileLink", "DownloadLink"});
  ASSERT_EQ(list.size(), 10u);  // five files each; the unknown project adds nothing
  // Project 2004 was asked for first and comes first, although 2001 has the lower id.
  EXPECT_EQ(list[0], ordered_json::parse(R"({"Name":"Orchard Stack","Project":2004,"AdType":1,
      "FileLink":"2004/icon.png",
      "DownloadLink":"https://play.google.com/store/apps/details?id=com.tessaline.orchardstack"})"));
  for (const auto& record : list) {
    // With the slash, "2004/" cannot match a folder whose name merely begins with the same digits.
    std::string folder = std::to_string(record["Project"].get<int>()) + "/";
    EXPECT_EQ(record["FileLink"].get<std::string>().rfind(folder, 0), 0u) << record.dump();
  }
  EXPECT_FALSE(SharedUtils::HasError_Sylvex(reply.body));
  // Asking for no projects is a valid request with an empty answer, not a refusal.
  EXPECT_EQ(Post(kMediaListPath, MediaListForm({})).body, R"({"Data":[]})");
}

TEST_F(ExchangesTest, MediaAreServedByLinkAndTheProbeAnswersAtTheBase) {
  std::filesystem::create_directories(media() / "2001");
  // The length is given because the text holds zero bytes, where a plain literal would end: 8
  // bytes of PNG signature, 2 zeros and 6 letters make 16.
  std::string png("\x89PNG\r\n\x1a\n\0\0binary", 16);
  // The unnamed stream closes at the end of this statement, so the file is complete before it is
  // requested.
  std::ofstream(media() / "2001" / "icon.png", std::ios::binary) << png;
  HttpReply icon = Get("/torvelads/ads/2001/icon.png");
  EXPECT_EQ(icon.status, 200);
  EXPECT_EQ(icon.body, png);
  EXPECT_NE(icon.headers.find("Content-Type: image/png"), std::string::npos);
  // The fixture seeds rows without files, and this test wrote only the icon.
  EXPECT_EQ(Get("/torvelads/ads/2001/video.mp4").status, 404);
  HttpReply probe = Get("/");
  EXPECT_EQ(probe.status, 200);
  EXPECT_EQ(probe.body, "OK");
}

// Each kind of refusal, as each exchange would read it: the words are there and the shape of a
// successful reply is not.
TEST_F(ExchangesTest, RefusalsHoldEveryExchangesWordsAndNoSuccessShape) {
  auto db = backend::Database::Open(database());
  ASSERT_TRUE(db);
  Fields badRequest = PlacementsForm();
  // Replaces ProjectId, the first field of this form.
  badRequest[0].second = "not-a-number";
  Fields wrongSignature = ProjectForm("Google", kSignature + "x");
  // These requests are sent while the list is built, before the table is dropped, so none of them
  // is refused because of the server fault.
  std::vector<std::pair<std::string, HttpReply>> refusals{
      {"bad request", Post(kPlacementsPath, badRequest)},
      {"wrong signature", Post(kProjectPath, wrongSignature)},
      {"no media list signature",
       Post(kMediaListPath, {{"Count", "0"}, {"Platform", "Google"}, {"Signature", "nobody"}})},
  };
  // Dropping the table makes the placements query itself fail, though the form that follows is
  // valid.
  ASSERT_TRUE(db->Execute("DROP TABLE placements"));  // a server fault from here on
  refusals.emplace_back("server fault", Post(kPlacementsPath, PlacementsForm()));
  for (const auto& [what, reply] : refusals) {
    SCOPED_TRACE(what + ": " + reply.body);
    // Even the server fault answers 200; the game has only the text to go by.
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(SharedUtils::HasError_Varn(reply.body, false));
    EXPECT_TRUE(SharedUtils::HasError_Varn(reply.body, true));
    EXPECT_TRUE(SharedUtils::HasError_Sylvex(reply.body));
    EXPECT_TRUE(MediationRefusal(reply.body));
    // `accept` reports bad JSON as false where `parse` would throw. No refusal may be readable as
    // data.
    EXPECT_FALSE(ordered_json::accept(reply.body));
    // A line break could make a refusal pass for one of the two-line replies.
    EXPECT_EQ(reply.body.find('\n'), std::string::npos);
  }
}

TEST_F(ExchangesTest, StoredDataHoldingARefusalWordTurnsIntoARefusal) {
  // Written past the admin checks, as a hand edit of the database would.
  auto db = backend::Database::Open(database());
  ASSERT_TRUE(db);
  // In SQL `||` joins text, so each message now starts with "Sorry, ".
  ASSERT_TRUE(db->Execute("UPDATE promo_texts SET message = 'Sorry, ' || message"));
  HttpReply reply = Post(kPromotedPath, PromotedForm());
  // The whole reply is replaced, so no ids or texts go out beside the refusal.
  EXPECT_EQ(reply.body, std::string(backend::kRefusedServer));
  EXPECT_TRUE(SharedUtils::HasError_Sylvex(reply.body));
}

}  // namespace
}  // namespace chainline_test
