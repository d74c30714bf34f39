// The region question against the reference backend, started on 127.0.0.1 inside the test,
// through the game's own libcurl transport.
#include "kits/privacy/RegionService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "backend/Region.h"
#include "backend/Schema.h"
#include "backend/Server.h"
#include "engine/TempRuntime.h"
#include "engine/web/CurlTransport.h"

namespace kits::privacy {
namespace {

// Runs a backend server next to the game's runtime, with its database in the test's own folder.
// Ask goes through the game's request code, while Admin changes the setting from a separate
// process, so a new answer has to travel through the database file.
class RegionServiceTest : public chainline_test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // The runtime must exist before a service can be provided to it, so the base SetUp runs first.
    rt().services().Provide<engine::web::WebTransport>(
        std::make_unique<engine::web::CurlTransport>());
    backend::ServerOptions options;
    options.database = database();
    // A connection serves one request and is not kept for the next.
    options.keepAliveMaxCount = 1;
    options.log = [](std::string_view) {};
    server_ = std::make_unique<backend::Server>(std::move(options));
    // If the start fails, the ASSERT ends SetUp; gtest then skips the test body but still runs
    // TearDown.
    auto started = server_->Start();
    ASSERT_TRUE(started) << started.message();
  }
  void TearDown() override {
    RuntimeTest::TearDown();  // the transfers go before the server
    server_.reset();
  }
  std::filesystem::path database() const { return folder() / "backend.db"; }
  std::string Address(std::string_view path = backend::kRegionPath) const {
    return server_->BaseUrl() + std::string(path);
  }

  // Asks as the consent step does, running frames until the reply is in.
  engine::Result<EeaRegion> Ask(const std::string& address) {
    engine::web::WebCall call = RegionService::Ask(address);
    // Bounds the wait by real time, so a reply that never comes fails the expectation below
    // instead of hanging the test.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!call.Done() && std::chrono::steady_clock::now() < giveUp) {
      rt().Frame();
      // Keeps the loop from using a whole core while the transfer waits on the network.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(call.Done());
    return RegionService::Read(call.Response());
  }
  // The backend's admin command line on the test's database.
  std::string Admin(const std::string& arguments) {
    // Error output is merged into the pipe, so the text of a refused command can be checked like
    // normal output.
    const std::string command = std::string(CHAINLINE_BACKEND_BINARY) + " region " + arguments +
                                " --db " + database().string() + " 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
      ::pclose(pipe);
    }
    return out;
  }

  std::unique_ptr<backend::Server> server_;
};

TEST_F(RegionServiceTest, TheBackendAnswersOutOfTheEeaUntilItsAdminSaysIn) {
  auto region = Ask(Address());
  ASSERT_TRUE(region) << region.message();
  EXPECT_EQ(*region, EeaRegion::NotInEea) << "the default";
  EXPECT_EQ(Admin("show"), "out\n");

  // A successful set prints nothing, so the value is confirmed by show and then by a fresh
  // request.
  EXPECT_EQ(Admin("set --eea in"), "");
  EXPECT_EQ(Admin("show"), "in\n");
  region = Ask(Address());  // the running server reads the setting anew
  ASSERT_TRUE(region) << region.message();
  EXPECT_EQ(*region, EeaRegion::InEea);

  EXPECT_EQ(Admin("set --eea out"), "");
  region = Ask(Address());
  ASSERT_TRUE(region) << region.message();
  EXPECT_EQ(*region, EeaRegion::NotInEea);
  EXPECT_NE(Admin("set --eea maybe").find("maybe"), std::string::npos) << "refused";
}

TEST_F(RegionServiceTest, AnUnreadableReplyFailsSayingWhatWasWrong) {
  auto notJson = Ask(Address("/"));  // the connectivity probe answers "OK"
  ASSERT_FALSE(notJson);
  // The missing flag tells a service that gave no usable answer at all from one whose reply came
  // but could not be read.
  EXPECT_FALSE(notJson.error().missing) << "a reply came";
  EXPECT_NE(notJson.message().find("unreadable: not JSON"), std::string::npos) << notJson.message();

  struct Case {
    const char* reply;
    const char* says;
  };
  // The bodies go straight to ReadReply, without the server. They fail at successive steps: the
  // value is no object, the key is absent, the key holds a string instead of a boolean.
  for (Case c : {Case{"null", "not a JSON object"}, Case{"[true]", "not a JSON object"},
                 Case{"{}", "no \"is_request_in_eea_or_unknown\""},
                 Case{R"({"is_request_in_eea_or_unknown":"yes"})", "not true or false"}}) {
    auto region = RegionService::ReadReply(c.reply);
    ASSERT_FALSE(region) << c.reply;
    EXPECT_FALSE(region.error().missing) << c.reply;
    EXPECT_NE(region.message().find(c.says), std::string::npos) << region.message();
  }
  // A key the reader does not know, such as "x", is no reason to fail.
  EXPECT_EQ(*RegionService::ReadReply(R"({"is_request_in_eea_or_unknown":true,"x":1})"),
            EeaRegion::InEea);
}

TEST_F(RegionServiceTest, AnUnreachableServiceFailsAsMissing) {
  // An HTTP error status counts as missing too, although the server did reply.
  auto notFound = Ask(Address("/getconfig/nothing"));
  ASSERT_FALSE(notFound);
  EXPECT_TRUE(notFound.error().missing);
  EXPECT_NE(notFound.message().find("HTTP 404"), std::string::npos) << notFound.message();

  // Taken while the server is still running, so the request after Stop goes to the address that
  // was answering a moment ago.
  const std::string address = Address();
  server_->Stop();
  auto gone = Ask(address);
  ASSERT_FALSE(gone);
  EXPECT_TRUE(gone.error().missing);
  EXPECT_NE(gone.message().find("unreachable"), std::string::npos) << gone.message();
}

}  // namespace
}  // namespace kits::privacy
