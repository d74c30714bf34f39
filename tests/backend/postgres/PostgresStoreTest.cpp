// What only PostgreSQL has: a second store to give the same bytes, a server that can go away
// under a running backend and come back.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "BackendFixture.h"
#include "backend/Exchanges.h"
#include "backend/Schema.h"
#include "postgres/PostgresServer.h"

namespace chainline_test {
namespace {

using namespace std::chrono_literals;

class PostgresStoreTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    postgres = RunningPostgres();
    ASSERT_NE(postgres, nullptr);
  }

  // Ends the backend's server connections from the database side, as a restart or a failover
  // does to one connection at a time.
  void TerminateBackendConnections() {
    auto admin = backend::Database::Open(postgres->Address("postgres"));
    ASSERT_TRUE(admin) << admin.message();
    ASSERT_TRUE(
        admin->Execute("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                       "WHERE application_name = 'chainline-backend' AND pid <> pg_backend_pid()"));
  }

  PostgresServer* postgres = nullptr;
};

TEST_F(PostgresStoreTest, EveryReplyIsTheSameBytesAsOnSqlite) {
  // The same demo data on an SQLite file, served the same way.
  TempFolder sqliteFolder;
  std::string file = (sqliteFolder.path() / "backend.db").string();
  {
    auto db = backend::Database::Open(file);
    ASSERT_TRUE(db && backend::MigrateSchema(*db) && backend::SeedDemoData(*db, {}));
  }
  backend::ServerOptions options;
  options.database = file;
  options.log = [](std::string_view) {};
  backend::Server sqlite(options);
  ASSERT_TRUE(sqlite.Start());

  Fields wrongSignature = ProjectForm("Google", kSignature + "x");
  Fields mediaAll = MediaListForm({"2001", "2002", "2003", "2004", "2005", "9999"});
  Fields apple = PromotedForm();
  apple[2].second = "Apple";
  const std::vector<std::pair<std::string, std::string>> requests{
      {"project record", PostRequest(kProjectPath, FormBody(ProjectForm()))},
      {"project record on UDP", PostRequest(kProjectPath, FormBody(ProjectForm("UDP")))},
      {"placements", PostRequest(kPlacementsPath, FormBody(PlacementsForm("Amazon")))},
      {"mediation", PostRequest(kMediationPath, FormBody(MediationForm()))},
      {"mediation on UDP", PostRequest(kMediationPath, FormBody(MediationForm("UDP")))},
      {"promoted", PostRequest(kPromotedPath, FormBody(PromotedForm()))},
      {"promoted on Apple", PostRequest(kPromotedPath, FormBody(apple))},
      {"media list", PostRequest(kMediaListPath, FormBody(mediaAll))},
      {"wrong signature", PostRequest(kProjectPath, FormBody(wrongSignature))},
      {"broken form", PostRequest(kProjectPath, "ProjectId=%zz")},
      {"region", GetRequest("/getconfig/pubvendors")},
      {"probe", GetRequest("/")},
  };
  for (const auto& [what, request] : requests) {
    HttpReply onPostgres = SendRaw(server_->port(), request);
    HttpReply onSqlite = SendRaw(sqlite.port(), request);
    EXPECT_EQ(onPostgres.status, onSqlite.status) << what;
    EXPECT_EQ(onPostgres.body, onSqlite.body) << what;
    EXPECT_FALSE(onPostgres.body.empty()) << what;
  }
}

TEST_F(PostgresStoreTest, ALostConnectionFailsTheRequestInFlightAndTheNextIsServed) {
  // One exchange on a connection that dies under it: a server fault, and the connection says so.
  auto db = backend::Database::Open(database());
  ASSERT_TRUE(db) << db.message();
  auto form = backend::Form::Parse(FormBody(ProjectForm()));
  ASSERT_TRUE(form);
  EXPECT_FALSE(backend::FetchProject(*db, *form).refused);
  TerminateBackendConnections();
  backend::Reply lost = backend::FetchProject(*db, *form);
  EXPECT_TRUE(lost.refused);
  EXPECT_EQ(lost.body, std::string(backend::kRefusedServer));
  EXPECT_TRUE(db->Broken());

  // The running server's pooled connections die the same way between requests: the next
  // request is served on a new one.
  const std::string record = Post(kProjectPath, ProjectForm()).body;
  ASSERT_EQ(record.rfind(R"({"TestAds":)", 0), 0u) << record;
  TerminateBackendConnections();
  EXPECT_EQ(Post(kProjectPath, ProjectForm()).body, record);
}

TEST_F(PostgresStoreTest, AfterTheServerRestartsTheExchangesAnswerAgain) {
  const std::string record = Post(kProjectPath, ProjectForm()).body;
  ASSERT_TRUE(postgres->Stop());
  // While it is down: a server fault, at once.
  HttpReply down = Post(kProjectPath, ProjectForm());
  EXPECT_EQ(down.status, 200);
  EXPECT_EQ(down.body, std::string(backend::kRefusedServer));
  ASSERT_TRUE(postgres->Resume());
  auto due = std::chrono::steady_clock::now() + 5s;
  std::string body;
  while ((body = Post(kProjectPath, ProjectForm()).body) != record &&
         std::chrono::steady_clock::now() < due)
    std::this_thread::sleep_for(50ms);
  EXPECT_EQ(body, record);
  EXPECT_EQ(Post(kPlacementsPath, PlacementsForm()).body.rfind(R"({"Data":[{)", 0), 0u);
}

}  // namespace
}  // namespace chainline_test
