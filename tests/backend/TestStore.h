// Where a backend test keeps its data. In the main test run that is an SQLite file in the test's
// folder; the PostgreSQL run (tests/backend/postgres) points the same tests at a new database on
// the server it started, so each exchange is checked against both stores.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace chainline_test {

struct TestStore {
  // Set by the PostgreSQL run: makes a new empty database and returns its address.
  static inline std::function<std::string(const std::string& name)> freshPostgres;
  // Set by the PostgreSQL run when its server could not start: the tests skip, saying why.
  static inline std::string postgresMissing;

  static bool OnPostgres() { return static_cast<bool>(freshPostgres) || !postgresMissing.empty(); }

  // A new, empty database named after `name` (unique within the test).
  static std::string Fresh(const std::filesystem::path& folder, const std::string& name) {
    if (freshPostgres) return freshPostgres(name);
    return (folder / (name + ".db")).string();
  }
};

// Skips the test when the PostgreSQL run has no server; put first in SetUp.
#define CHAINLINE_SKIP_WITHOUT_STORE()                       \
  if (!::chainline_test::TestStore::postgresMissing.empty()) \
  GTEST_SKIP() << ::chainline_test::TestStore::postgresMissing

}  // namespace chainline_test
