// Starting, serving many clients at once and stopping: in-process and as the executable.
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>

#include <atomic>
#include <thread>

#include "BackendFixture.h"
#include "backend/Schema.h"
#include "backend/Store.h"

namespace chainline_test {
namespace {

using ServerLifecycleTest = BackendTest;

// Sixteen threads send ten requests each, and neighbours ask for different things at the same
// step: client 0 starts with the project, client 1 with the placements. A reply that crossed to
// another connection therefore shows up as a wrong body.
TEST_F(ServerLifecycleTest, ManyClientsAtOnceEachGetTheirOwnReply) {
  const std::string record = Post(kProjectPath, ProjectForm()).body;
  const std::string placements = Post(kPlacementsPath, PlacementsForm()).body;
  std::atomic<int> wrong = 0;
  std::vector<std::thread> clients;
  for (int c = 0; c < 16; ++c) {
    clients.emplace_back([&, c] {
      for (int i = 0; i < 10; ++i) {
        bool even = (c + i) % 2 == 0;
        HttpReply reply =
            even ? Post(kProjectPath, ProjectForm()) : Post(kPlacementsPath, PlacementsForm());
        // The threads only count mismatches; the assertion waits for the joins, when the total is
        // final.
        if (reply.status != 200 || reply.body != (even ? record : placements)) ++wrong;
      }
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST_F(ServerLifecycleTest, StopEndsServingAndCanBeRepeated) {
  // Read before the stop, because the port is needed afterwards to show that nothing answers
  // there.
  int port = server_->port();
  EXPECT_EQ(Get("/").status, 200);
  server_->Stop();
  EXPECT_EQ(SendRaw(port, GetRequest("/")).status, 0);  // nothing listens any more
  server_->Stop();
  server_.reset();  // the destructor after a stop
}

TEST_F(ServerLifecycleTest, AStartedServerKeepsItsDataAcrossRestarts) {
  server_.reset();  // destroyed while running: it stops
  StartServer(false);
  EXPECT_EQ(Post(kProjectPath, ProjectForm()).body.substr(0, 11), R"({"TestAds":)");
}

TEST_F(ServerLifecycleTest, DemoDataIsSeededOnlyIntoAnEmptyDatabase) {
  server_.reset();
  {
    // The inner scope closes this connection before the next server opens the database.
    auto db = backend::Database::Open(database());
    ASSERT_TRUE(db);
    // Taking out one placement leaves the database edited but not empty, so MainMenu would
    // reappear only if the demo data were written again.
    ASSERT_TRUE(db->Execute("DELETE FROM placements WHERE placement = 'MainMenu'"));
  }
  backend::ServerOptions options;
  options.database = database();
  options.demo = true;
  options.log = [](std::string_view) {};
  backend::Server again(options);
  ASSERT_TRUE(again.Start());
  HttpReply reply = SendRaw(again.port(), PostRequest(kPlacementsPath, FormBody(PlacementsForm())));
  EXPECT_EQ(reply.body.find("MainMenu"), std::string::npos);  // nothing re-seeded over the edit
}

TEST_F(ServerLifecycleTest, ANewerSchemaIsRefusedAndAnUnusablePortIsNamed) {
  server_.reset();
  {
    auto db = backend::Database::Open(database());
    ASSERT_TRUE(db);
    // Makes 99 the highest version on record, above the one this build migrates to.
    ASSERT_TRUE(db->Execute("INSERT INTO schema_version (version) VALUES (99)"));
  }
  backend::ServerOptions options;
  options.database = database();
  options.log = [](std::string_view) {};
  auto started = backend::Server(options).Start();
  ASSERT_FALSE(started);
  EXPECT_NE(started.message().find("schema version 99"), std::string::npos) << started.message();

  // A separate database, so the version refusal above cannot be what stops the second server.
  options.database = TestStore::Fresh(folder(), "other");
  backend::Server first(options);
  ASSERT_TRUE(first.Start());
  // `first` is still running and holds this port, so the next start must fail and name it.
  options.port = first.port();
  backend::Server second(options);
  auto clash = second.Start();
  ASSERT_FALSE(clash);
  EXPECT_NE(clash.message().find(std::to_string(first.port())), std::string::npos);
}

TEST_F(ServerLifecycleTest, SchemaIsMigratedOnceAndRecordsItsVersion) {
  auto db = backend::Database::Open(database());
  ASSERT_TRUE(db);
  ASSERT_TRUE(backend::MigrateSchema(*db));  // already current: nothing happens
  // With a schema version of 3, steps recorded once each leave rows 1, 2 and 3: count 3, maximum
  // 3. A step recorded twice would make the count 4.
  auto query = db->Prepare("SELECT COUNT(*), MAX(version) FROM schema_version");
  ASSERT_TRUE(query);
  ASSERT_TRUE(*(*query)->Step());
  EXPECT_EQ((*query)->Int(0), backend::kSchemaVersion) << "one row per step, each once";
  EXPECT_EQ((*query)->Int(1), backend::kSchemaVersion);
}

// Six threads stand in for the processes. Each opens its own connection to the same empty
// database, so they compete to run the same steps.
TEST_F(ServerLifecycleTest, ManyProcessesMigratingANewDatabaseAtOnceRunEachStepOnce) {
  const std::string fresh = TestStore::Fresh(folder(), "fresh");
  std::atomic<int> failed = 0;
  std::vector<std::thread> starters;
  for (int i = 0; i < 6; ++i) {
    starters.emplace_back([&] {
      auto db = backend::Database::Open(fresh);
      if (!db || !backend::MigrateSchema(*db)) ++failed;
    });
  }
  for (std::thread& starter : starters) starter.join();
  EXPECT_EQ(failed.load(), 0);
  auto db = backend::Database::Open(fresh);
  ASSERT_TRUE(db);
  auto query = db->Prepare("SELECT COUNT(*), MAX(version) FROM schema_version");
  ASSERT_TRUE(query);
  ASSERT_TRUE(*(*query)->Step());
  EXPECT_EQ((*query)->Int(0), backend::kSchemaVersion);
  EXPECT_EQ((*query)->Int(1), backend::kSchemaVersion);
}

// The executable: its first line names the address; SIGTERM and SIGINT stop it with status 0.
TEST(BackendExecutableTest, ServesUntilASignalStopsItCleanly) {
  TempFolder folder;
  for (int signal : {SIGTERM, SIGINT}) {
    // The `exec` makes the shell replace itself with the backend, so the forked pid is the
    // backend's own and the signal and waitpid below reach it.
    std::string command = std::string("exec ") + CHAINLINE_BACKEND_BINARY + " serve --db " +
                          (folder.path() / "b.db").string() + " --media " +
                          (folder.path() / "m").string() + " 2>/dev/null";
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::dup2(fds[1], 1);
      ::close(fds[0]);
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // The parent has closed its copy of the write end, so a backend that exits without printing
    // ends the loop with an empty line instead of blocking it.
    std::string line;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    ::close(fds[0]);
    ASSERT_EQ(line.rfind("listening on http://127.0.0.1:", 0), 0u) << line;
    int port = std::stoi(line.substr(line.rfind(':') + 1));
    EXPECT_EQ(SendRaw(port, GetRequest("/")).body, "OK");
    ::kill(pid, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // WIFEXITED is false for a process the signal itself killed, so the backend must handle the
    // signal and exit by itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
}

}  // namespace
}  // namespace chainline_test
