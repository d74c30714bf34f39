// Garbage from the backend, in every exchange that quotes a reply or its status line in the log:
// each line stays one line, without control bytes, and of a bounded length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/LogText.h"
#include "game/GameBoot.h"
#include "game/ads/MediationDataFetch.h"
#include "game/ads/Sylvex.h"
#include "game/houseads/HouseAdTest.h"

namespace {

using namespace std::string_literals;
using chainline_test::HouseAdTest;
using chainline_test::kHouseAdBase;
using engine::web::ScriptedReply;
using TorvelInteractive::TorvelAds::TorvelAds;

// CR, LF, NUL, a terminal escape, a bidi override and a bell, then a long tail.
const std::string kNoise = "\r\n\0\x1b[31m\xe2\x80\xae\x07"s + std::string(20000, 'z');

class OutsideTextInTheLogTest : public HouseAdTest {
 protected:
  void ExpectCleanLines() {
    ASSERT_FALSE(log.Lines().empty());
    for (const auto& [level, line] : log.Lines()) {
      for (char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        ASSERT_TRUE(byte >= 0x20 && byte != 0x7f) << "byte " << int(byte) << " in: " << line;
      }
      EXPECT_EQ(line.find("\xe2\x80\xae"), std::string::npos) << line;
      EXPECT_LE(line.size(), engine::kLoggedTextBytes + 200) << line.substr(0, 200);
    }
  }
};

TEST_F(OutsideTextInTheLogTest, HouseAdRepliesAreEscapedAndCut) {
  const std::string projects = ProjectList({2001});
  struct Case {
    const char* what;
    std::string projectList, mediaList;
    std::string said;  // the start of the line that quotes the reply
  };
  const std::string escaped = "\\r\\n\\0\\x1b[31m\\u202e\\x07zzz";
  const std::vector<Case> cases = {
      {"project list not understood", "{\"Data\":" + kNoise, "",
       "Pallant: House ads: project list not understood: {\"Data\":" + escaped},
      {"media list refused", projects, "Sorry" + kNoise, "Pallant: Sorry" + escaped},
      {"media list not understood", projects, "[\x01\x02]" + kNoise,
       "Pallant: House ads: media list not understood: [\\x01\\x02]" + escaped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    ScriptCatalogue(c.projectList, c.mediaList);
    TorvelAds& ads = MakeSystem();
    ads.Initialize();
    rt().RunFrames(10);
    EXPECT_FALSE(ads.catalogue().isInitialized);
    EXPECT_TRUE(log.Contains(c.said));
    ExpectCleanLines();
  }
}

TEST_F(OutsideTextInTheLogTest, StartupAndKeySyncRepliesAreEscapedAndCut) {
  using TorvelInteractive::Sylvex::Sylvex;
  const std::string project = kHouseAdBase + "/varn/fetchproject.php";
  const std::string keys = kHouseAdBase + "/sylvex/fetchServerAdIds.php";
  transport_->Script(kHouseAdBase, ScriptedReply::Text("ok"));
  transport_->Script(project, ScriptedReply::Text("{\"ShowAds\": \"\x1b[2J" + kNoise + "\"}"));
  transport_->Script(keys, ScriptedReply::Text("Invalid\0"s + kNoise));
  TorvelInteractive::Varn::Settings::VarnSettings::Instance().EnableLogs = true;
  CompleteBoot();
  TorvelInteractive::StartBackendSync(rt());
  rt().RunFrames(5);
  EXPECT_TRUE(log.Contains("Varn: Project record from the server not understood"));

  Sylvex* wrapper = Sylvex::Instance();
  ASSERT_NE(wrapper, nullptr);
  wrapper->StartMediation();
  rt().RunFrames(5);
  EXPECT_TRUE(log.Contains("Pallant: Invalid\\0\\r\\n\\0\\x1b[31m"));

  ExpectCleanLines();

  // A status line of the server's making, as it reaches the log through the request's error.
  log.Clear();
  ScriptedReply status = ScriptedReply::Text("", 502);
  status.transportError = "HTTP/1.1 502 Bad\x1b[5mGateway";
  transport_->Script(keys, status);
  wrapper->IsInitialized = false;
  wrapper->StartMediation();
  rt().RunFrames(5);
  ExpectCleanLines();
}

}  // namespace
