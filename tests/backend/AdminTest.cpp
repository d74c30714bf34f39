// The admin operations keep every refusal word out of what replies carry, and check what they
// store; names are stored as given, quotes and all.
#include <gtest/gtest.h>

#include "TestStore.h"
#include "backend/Admin.h"
#include "backend/Schema.h"
#include "engine/TempFolder.h"

namespace chainline_test {
namespace {

using namespace backend;

const std::string kSignature = "ADM-admin-test-signature-000000000000001";

// Each test starts on a fresh, migrated store that already holds project 7, so calls naming that
// id refer to a known project, while 8 is unknown.
class AdminTest : public TempFolderTest {
 protected:
  void SetUp() override {
    CHAINLINE_SKIP_WITHOUT_STORE();
    auto opened = Database::Open(chainline_test::TestStore::Fresh(folder(), "admin"));
    ASSERT_TRUE(opened) << opened.message();
    db_.emplace(std::move(*opened));
    ASSERT_TRUE(MigrateSchema(*db_));
    ASSERT_TRUE(AddProject(*db_, Project("Clean Name"), kSignature));
  }

  // The id is fixed at 7, so a second accepted AddProject with a record made here changes the name
  // of the stored project, as the test with quotes shows.
  static ProjectRecord Project(std::string name) {
    ProjectRecord project;
    project.id = 7;
    project.name = std::move(name);
    return project;
  }

  // Filled in SetUp, because opening can fail. The tests dereference it unchecked, since a fatal
  // failure or a skip in SetUp keeps their bodies from running.
  std::optional<Database> db_;
};

TEST_F(AdminTest, NoRefusalWordGetsIntoAnyStoredText) {
  // The words come in mixed case and sit inside longer text, so a check for whole, lower-case
  // values would miss them.
  for (const char* word :
       {"failed", "Sorry", "INVALID", "misMatch", "No Data", "no promo message synced"}) {
    SCOPED_TRACE(word);
    std::string text = std::string("A ") + word + " tale";
    EXPECT_FALSE(AddProject(*db_, Project(text), kSignature));
    ProjectRecord linked = Project("Linked");
    linked.storeLink = std::string("https://example.com/") + word;
    EXPECT_FALSE(AddProject(*db_, linked, kSignature));
    EXPECT_FALSE(AddPromoText(*db_, {7, text}));
    EXPECT_FALSE(AddKey(*db_, {7, Platforms::Google, "ISKey", std::string("k") + word}));
  }
  // Type and folder are acceptable, as "7/icon.png" in the next test shows, so the refusal must
  // come from the word in the file name.
  EXPECT_FALSE(AddMedia(*db_, {7, AdTypes::ICON, "7/failed.png"}));
  auto listed = ListProjects(*db_);
  ASSERT_TRUE(listed);
  // The refused projects had id 7 as well, so finding the old name shows that none of them
  // overwrote it.
  EXPECT_NE(listed->find("Clean Name"), std::string::npos);
  EXPECT_EQ(listed->find("tale"), std::string::npos);
  auto texts = PromoTexts(*db_, 7);
  ASSERT_TRUE(texts);
  EXPECT_TRUE(texts->empty());
}

TEST_F(AdminTest, ValuesAreCheckedBeforeTheyAreStored) {
  struct Case {
    const char* what;
    engine::Status status;
  };
  ProjectRecord noName = Project("");
  // The calls run in order while the list is built, all against one database; the loop below only
  // reads their results.
  const std::vector<Case> cases{
      {"short signature", AddProject(*db_, Project("A"), "short")},
      {"signature with a space", AddProject(*db_, Project("A"), kSignature + " x")},
      {"no name", AddProject(*db_, noName, kSignature)},
      {"placement of an unknown project",
       AddPlacement(*db_,
                    {8, Platforms::Google, PlacementNames::MainMenu, PlacementTypes::Both, true})},
      {"banner for UDP", AddBanner(*db_, {7, Platforms::UDP, 4, 2, 20})},
      {"banner size 5", AddBanner(*db_, {7, Platforms::Google, 5, 2, 20})},
      {"banner position 0", AddBanner(*db_, {7, Platforms::Google, 4, 0, 20})},
      {"interval 0", AddBanner(*db_, {7, Platforms::Google, 4, 2, 0})},
      {"interval 601", AddBanner(*db_, {7, Platforms::Google, 4, 2, 601})},
      {"unknown network", AddKey(*db_, {7, Platforms::Google, "AppLovin", "k"})},
      {"media of type 3", AddMedia(*db_, {7, AdTypes::NATIVE, "7/n.png"})},
      {"media outside its folder", AddMedia(*db_, {7, AdTypes::ICON, "8/icon.png"})},
      {"media with ..", AddMedia(*db_, {7, AdTypes::ICON, "7/../8/icon.png"})},
      {"media absolute", AddMedia(*db_, {7, AdTypes::ICON, "/7/icon.png"})},
      {"campaign on a platform without the project",
       AddCampaign(*db_, {7, Platforms::Apple, CampaignType::UniversalCampaign, true})},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.status) << c.what;
  // 600 is accepted next to the refused 601. Size and position are those of the refused interval
  // cases, so the interval alone caused those refusals.
  EXPECT_TRUE(AddBanner(*db_, {7, Platforms::Google, 4, 2, 600}));
  EXPECT_TRUE(AddMedia(*db_, {7, AdTypes::ICON, "7/icon.png"}));
}

TEST_F(AdminTest, QuotesAndSqlInNamesAreStoredAsGiven) {
  // The quote would close an SQL string literal if the name were pasted into the statement, and
  // the rest would run as SQL. Reading the same text back shows it was treated as data.
  const std::string name = "Robert'); DROP TABLE projects; --";
  ASSERT_TRUE(AddProject(*db_, Project(name), kSignature));
  auto found = FindProjectAndSignature(*db_, 7, Platforms::Google);
  ASSERT_TRUE(found && *found);
  EXPECT_EQ((*found)->project.name, name);
}

TEST_F(AdminTest, ListingsNeverShowSignaturesOrWholeSecrets) {
  // The two keys are listed differently: GASecretKey appears as "abcd...", its first four
  // characters, while ISKey appears whole.
  ASSERT_TRUE(AddKey(*db_, {7, Platforms::Google, "GASecretKey", "abcdef0123456789"}));
  ASSERT_TRUE(AddKey(*db_, {7, Platforms::Google, "ISKey", "publickey1"}));
  auto projects = ListProjects(*db_);
  auto mediation = ListMediation(*db_);
  ASSERT_TRUE(projects && mediation);
  EXPECT_EQ(projects->find(kSignature), std::string::npos);
  EXPECT_EQ(mediation->find("abcdef0123456789"), std::string::npos);
  EXPECT_NE(mediation->find("abcd..."), std::string::npos);
  EXPECT_NE(mediation->find("publickey1"), std::string::npos);
  // Stored as a salted digest: the text itself is nowhere in the database.
  auto found = FindProjectAndSignature(*db_, 7, Platforms::Google);
  ASSERT_TRUE(found && *found);
  const SignatureDigest& digest = (*found)->signature;
  EXPECT_TRUE(SignatureMatches(kSignature, digest));
  // One extra character must break the match, so comparing only a prefix would fail here.
  EXPECT_FALSE(SignatureMatches(kSignature + "x", digest));
  EXPECT_EQ(digest.digest.find(kSignature), std::string::npos);
  EXPECT_EQ(digest.salt.size(), 16u);
}

}  // namespace
}  // namespace chainline_test
