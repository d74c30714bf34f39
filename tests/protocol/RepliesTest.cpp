// The replies as the backend writes them and the game reads them: exact bytes, read back the same,
// and a reply of any other shape refused with the field that is wrong.
#include <gtest/gtest.h>

#include "protocol/HouseAdExchanges.h"
#include "protocol/JsonHelper.h"
#include "protocol/MediationExchange.h"
#include "protocol/ProjectExchanges.h"
#include "protocol/RegionAnswer.h"

namespace {

using protocol::PlacementNames;
using protocol::PlacementTypes;

// Each block fills a value, compares the writer's text with a literal, then feeds that same text
// to the matching reader and expects the starting value back. The literal pins the wire format,
// which a round trip alone would not: a key misspelled the same way in writer and reader would
// still read back equal.
TEST(ProtocolRepliesTest, WritersSpellEachReplyAndItsReaderReadsItBack) {
  // Only two fields are set here, so the expected text also pins the defaults of the others:
  // ShowAds is true, ShowCrossPromo and EnableLog are false, and CampaignType is 0.
  protocol::ProjectRecord record;
  record.TestAds = true;
  record.CampaignOverride = 3;
  const std::string recordText = protocol::WriteProjectRecord(record);
  EXPECT_EQ(recordText,
            R"({"TestAds":true,"ShowAds":true,"ShowCrossPromo":false,"EnableLog":false,)"
            R"("CampaignType":0,"CampaignOverride":3})");
  EXPECT_EQ(*protocol::ReadProjectRecord(recordText), record);

  // The leading bool travels as the number 1 or 0 under "Use", after the two names, while the
  // flags of the project record are written as true and false.
  const std::vector<protocol::Placement> table = {
      {true, PlacementNames::LevelFailed, PlacementTypes::Both},
      {false, PlacementNames::MainMenu, PlacementTypes::Network}};
  const std::string tableText = protocol::WritePlacements(table);
  EXPECT_EQ(tableText, R"({"Data":[{"Placement":"LevelFailed","PlacementType":"Both","Use":1},)"
                       R"({"Placement":"MainMenu","PlacementType":"Network","Use":0}]})");
  EXPECT_EQ(*protocol::ReadPlacements(tableText), table);

  // This reply is two JSON documents joined by a newline, banners first and keys second, so the
  // text as a whole is not valid JSON. A whole timer keeps its decimal point: 30.0 is written as
  // 30.0, not 30.
  protocol::MediationData data;
  data.banners = {{"Google", 4, 2, 30.0}, {"Apple", 3, 1, 22.5}};
  data.keys = {{"UDP", "ISKey", "1c2f"}};
  const std::string dataText = protocol::WriteMediationData(data);
  EXPECT_EQ(dataText,
            R"({"Data":[{"Platform":"Google","BannerSize":4,"BannerPosition":2,"AdTimer":30.0},)"
            R"({"Platform":"Apple","BannerSize":3,"BannerPosition":1,"AdTimer":22.5}]})"
            "\n"
            R"({"Data":[{"Platform":"UDP","Network":"ISKey","AdKey":"1c2f"}]})");
  auto dataRead = protocol::ReadMediationData(dataText);
  // Stops before the dereferences below and prints the reader's own reason if the reply was
  // refused.
  ASSERT_TRUE(dataRead) << dataRead.message();
  EXPECT_EQ(dataRead->banners, data.banners);
  EXPECT_EQ(dataRead->keys, data.keys);

  // Project 2004 has no promo text: the id line and the text line are separate lists and need not
  // match in length.
  const protocol::ProjectList list{{2003, 2004}, {{2003, "Race the gulls."}}};
  const std::string listText = protocol::WriteProjectList(list);
  EXPECT_EQ(listText, R"({"Data":[{"Id":2003},{"Id":2004}]})"
                      "\n"
                      R"({"Data":[{"Project":2003,"PromoMessage":"Race the gulls."}]})");
  auto listRead = protocol::ReadProjectList(listText);
  ASSERT_TRUE(listRead) << listRead.message();
  EXPECT_EQ(listRead->projects, list.projects);
  EXPECT_EQ(listRead->texts, list.texts);

  const std::vector<protocol::MediaRow> media = {
      {"Orchard Stack", 2004, 1, "2004/icon.png", "https://store.test/orchard"}};
  const std::string mediaText = protocol::WriteMediaList(media);
  EXPECT_EQ(mediaText,
            R"({"Data":[{"Name":"Orchard Stack","Project":2004,"AdType":1,)"
            R"("FileLink":"2004/icon.png","DownloadLink":"https://store.test/orchard"}]})");
  EXPECT_EQ(*protocol::ReadMediaList(mediaText), media);

  using protocol::RegionAnswer;
  // Only this answer's exact text is pinned; the loop below round-trips both answers.
  EXPECT_EQ(protocol::WriteRegionAnswer(RegionAnswer::NotInEea),
            R"({"is_request_in_eea_or_unknown":false})");
  for (RegionAnswer answer : {RegionAnswer::InEeaOrUnknown, RegionAnswer::NotInEea})
    EXPECT_EQ(*protocol::ReadRegionAnswer(protocol::WriteRegionAnswer(answer)), answer);
}

// Absent keys keep their defaults and unknown ones are ignored; a value of the wrong type fails
// the whole list, naming the entry and the field.
TEST(ProtocolRepliesTest, ListsAreReadByFieldNameAndRefusedNamingTheWrongField) {
  // 3.0 counts as a whole number because it has no fraction, whereas 2.5 is refused further down.
  // The second entry has only a timer, so its platform stays empty and its size and position stay
  // 0.
  auto rows = protocol::JsonHelper::FromJson<protocol::BannerRow>(
      R"({"Data": [{"Platform": "Google", "BannerSize": 3.0, "Extra": 1}, {"AdTimer": 12.5}]})");
  ASSERT_TRUE(rows) << rows.message();
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0], (protocol::BannerRow{"Google", 3, 0, 0}));
  EXPECT_EQ((*rows)[1], (protocol::BannerRow{"", 0, 0, 12.5}));
  // An empty "Data" list is a successful read with no rows, unlike a missing one, which is
  // refused.
  EXPECT_TRUE(protocol::JsonHelper::FromJson<protocol::BannerRow>(R"({"Data": []})")->empty());

  struct Case {
    const char* reply;
    const char* problem;
  };
  // The cases go from the outside in: text that is not JSON, a top level that is not an object, a
  // "Data" key that is absent or not a list (the key is case-sensitive), then bad entries and
  // fields. Entries count from 0, so in [{}, 5] the empty object passes and the 5 is reported as
  // Data[1]. 2147483648 is one more than a 32-bit int holds. 1e300 fits a double, so its refusal
  // shows that the timer accepts a narrower range than that.
  for (Case c :
       {Case{"", "list: not valid JSON"}, Case{"No Data", "list: not valid JSON"},
        Case{"[1]", "list: expected a JSON object"},
        Case{R"({"data": []})", "list: expected a \"Data\" list"},
        Case{R"({"Data": {}})", "list: expected a \"Data\" list"},
        Case{R"({"Data": [{}, 5]})", "list: Data[1]: expected a JSON object"},
        Case{R"({"Data": [{"BannerSize": "big"}]})",
             "list: Data[0].BannerSize: expected a whole number"},
        Case{R"({"Data": [{"BannerSize": 2.5}]})",
             "list: Data[0].BannerSize: expected a whole number"},
        Case{R"({"Data": [{"BannerSize": 2147483648}]})",
             "list: Data[0].BannerSize: number out of range"},
        Case{R"({"Data": [{"Platform": 1}]})", "list: Data[0].Platform: expected a text"},
        Case{R"({"Data": [{"AdTimer": 1e300}]})", "list: Data[0].AdTimer: number out of range"}}) {
    SCOPED_TRACE(c.reply);
    auto read = protocol::JsonHelper::FromJson<protocol::BannerRow>(c.reply);
    ASSERT_FALSE(read);
    // rfind with position 0 can match only at the very start, so this is a prefix check: the
    // message may carry further detail after the expected words.
    EXPECT_EQ(read.message().rfind(c.problem, 0), 0u) << read.message();
  }
}

TEST(ProtocolRepliesTest, EachReplyOfAnotherShapeIsRefusedWithWhatIsWrong) {
  // Turns any reader's result into comparable text. A reply that was wrongly accepted gives
  // "(read)" and shows up as an ordinary mismatch. The parameter is generic because the readers
  // return different types.
  auto why = [](const auto& parsed) { return parsed ? std::string("(read)") : parsed.message(); };
  // Messages are compared in full here, not by prefix. In the two-line replies the prefix tells
  // which line failed: "key rows" is the second line of the mediation data, reached because the
  // empty first list was accepted. A bad value under "Id" is reported as "Project", the name the
  // reader uses for either key. A flag given as 0 is refused, not taken as false.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {why(protocol::ReadProjectRecord(R"({"ShowAds":0})")), "ShowAds: expected true or false"},
      {why(protocol::ReadProjectRecord("[]")), "expected a JSON object"},
      {why(protocol::ReadPlacements(R"({"Data":[{"Placement":"mainmenu"}]})")),
       R"(placements: Data[0].Placement: "mainmenu" names no placement)"},
      {why(protocol::ReadPlacements(R"({"Data":[{"Placement":"MainMenu","PlacementType":"Both"},)"
                                    R"({"Placement":"MainMenu","PlacementType":"Banner"}]})")),
       R"(placements: Data[1].PlacementType: "Banner" names no placement type)"},
      {why(protocol::ReadMediationData(R"({"Data":[]})")), "mediation data: expected two lines"},
      {why(protocol::ReadMediationData("{\"Data\":[]}\n[]")), "key rows: expected a JSON object"},
      {why(protocol::ReadProjectList(R"({"Data":[{"Id":1}]})")),
       "project list: expected two lines"},
      {why(protocol::ReadProjectList("{\"Data\":[{\"Id\":\"x\"}]}\n{\"Data\":[]}")),
       "project ids: Data[0].Project: expected a whole number"},
      {why(protocol::ReadMediaList(R"({"Data":[{"AdType":"icon"}]})")),
       "media list: Data[0].AdType: expected a whole number"},
      {why(protocol::ReadRegionAnswer(R"({"is_request_in_eea_or_unknown":1})")),
       "region service reply unreadable: \"is_request_in_eea_or_unknown\" is 1, not true or "
       "false"},
  };
  for (const auto& [said, expected] : cases) EXPECT_EQ(said, expected);
}

// The project list's ids under either key, lines ending in a carriage return, and what follows
// the second line of a mediation reply, are read as the backend's own replies.
TEST(ProtocolRepliesTest, OlderAndLooserSpellingsReadTheSame) {
  // The first reply uses "Id" and a bare newline; the second uses "Project", with a carriage
  // return before each newline and a line ending after the last list. Both must give the same
  // result, with the ids in reply order: 42, then 17.
  for (const char* reply : {"{\"Data\":[{\"Id\":42},{\"Id\":17}]}\n{\"Data\":[{\"Project\":17,"
                            "\"PromoMessage\":\"Go\"}]}",
                            "{\"Data\":[{\"Project\":42},{\"Project\":17}]}\r\n"
                            "{\"Data\":[{\"Project\":17,\"PromoMessage\":\"Go\"}]}\r\n"}) {
    SCOPED_TRACE(reply);
    auto list = protocol::ReadProjectList(reply);
    ASSERT_TRUE(list) << list.message();
    EXPECT_EQ(list->projects, (std::vector<int>{42, 17}));
    EXPECT_EQ(list->texts, (std::vector<protocol::PromoTextRow>{{17, "Go"}}));
  }
  // The third line is not JSON, so this read succeeds only because nothing past the second line is
  // parsed. Two empty lists are a valid reply that yields no banners and no keys.
  auto data = protocol::ReadMediationData("{\"Data\":[]}\n{\"Data\":[]}\nanything at all");
  ASSERT_TRUE(data) << data.message();
  EXPECT_TRUE(data->banners.empty() && data->keys.empty());
}

}  // namespace
