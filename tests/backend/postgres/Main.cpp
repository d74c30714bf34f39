// The backend tests again, on PostgreSQL: one private server for the whole run, a new database
// for each test. Without PostgreSQL's server programs every test skips, saying so, and the run
// exits with 77 (ctest's "skipped"); programs that are there but fail to start fail the run.
#include <gtest/gtest.h>

#include <iostream>

#include "TestStore.h"
#include "postgres/PostgresServer.h"

namespace {

class PostgresRun : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string whyNot;
    server_ = chainline_test::PostgresServer::Start(whyNot);
    if (!server_) {
      chainline_test::TestStore::postgresMissing = "PostgreSQL: " + whyNot;
      if (!chainline_test::PostgresProgramFolder().empty()) {
        ADD_FAILURE() << "the PostgreSQL server did not start: " << whyNot;
        return;
      }
      std::cerr << "skipping the PostgreSQL backend tests: " << whyNot << '\n';
      skipped_ = true;
      return;
    }
    chainline_test::TestStore::freshPostgres = [this](const std::string& name) {
      return server_->Create(name);
    };
  }
  void TearDown() override {
    chainline_test::TestStore::freshPostgres = nullptr;
    server_.reset();
  }

  static chainline_test::PostgresServer* server() { return server_.get(); }
  static inline bool skipped_ = false;

 private:
  static inline std::unique_ptr<chainline_test::PostgresServer> server_;
};

}  // namespace

namespace chainline_test {
PostgresServer* RunningPostgres() {
  return PostgresRun::server();
}
}  // namespace chainline_test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new PostgresRun);
  int failed = RUN_ALL_TESTS();
  return failed == 0 && PostgresRun::skipped_ ? 77 : failed;
}
