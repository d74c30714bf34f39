// A small RAII layer over SQLite's C interface: one connection, its prepared statements kept for
// reuse, values bound by parameter only (no SQL is ever built from request text).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace backend {

class Statement {
 public:
  Statement(sqlite3_stmt* stmt, sqlite3* db);
  Statement(Statement&&) noexcept = default;
  Statement& operator=(Statement&&) noexcept = default;

  Statement& Bind(int index, std::int64_t value);
  Statement& Bind(int index, int value) { return Bind(index, std::int64_t{value}); }
  Statement& Bind(int index, double value);
  Statement& Bind(int index, std::string_view text);
  Statement& BindBlob(int index, std::string_view bytes);

  // True while a row is there to read, false when the statement is done.
  engine::Result<bool> Step();
  // Runs a statement that returns no rows.
  engine::Status Run();

  std::int64_t Int(int column) const;
  double Real(int column) const;
  std::string Text(int column) const;
  std::string Blob(int column) const;

  // Ready for new bindings; called before every reuse.
  void Reset();

 private:
  struct Finalize {
    void operator()(sqlite3_stmt* stmt) const;
  };
  std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
  sqlite3* db_;
  int bindError_ = 0;
};

// A statement borrowed from the connection's cache; reset again when it goes.
class Query {
 public:
  explicit Query(Statement& statement) : statement_(&statement) { statement_->Reset(); }
  ~Query() {
    if (statement_ != nullptr) statement_->Reset();
  }
  Query(Query&& other) noexcept : statement_(std::exchange(other.statement_, nullptr)) {}
  Query& operator=(Query&&) = delete;

  Statement& operator*() { return *statement_; }
  Statement* operator->() { return statement_; }

 private:
  Statement* statement_;
};

class Database {
 public:
  // Opens (and creates when missing) the database file, with a busy timeout and foreign keys on.
  static engine::Result<Database> Open(const std::filesystem::path& file);

  Database(Database&&) noexcept = default;
  Database& operator=(Database&&) noexcept = default;

  // A cached prepared statement for `sql` (a literal of the program, never request text).
  engine::Result<Query> Prepare(const char* sql);
  // Runs one or more statements without parameters (schema changes).
  engine::Status Execute(const char* sql);

  const std::filesystem::path& file() const { return file_; }

 private:
  struct Close {
    void operator()(sqlite3* db) const;
  };
  Database(std::unique_ptr<sqlite3, Close> db, std::filesystem::path file);

  std::unique_ptr<sqlite3, Close> db_;
  std::filesystem::path file_;
  // Keyed by the literal's address; declared last so the statements go before the connection.
  std::map<const char*, Statement> statements_;
};

// Runs `body` inside BEGIN IMMEDIATE ... COMMIT; a failure rolls everything back.
template <class Body>
engine::Status InTransaction(Database& db, Body&& body) {
  if (auto begun = db.Execute("BEGIN IMMEDIATE"); !begun) return begun;
  engine::Status status = body();
  if (!status) {
    (void)db.Execute("ROLLBACK");
    return status;
  }
  return db.Execute("COMMIT");
}

}  // namespace backend
