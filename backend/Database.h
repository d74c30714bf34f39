// One connection to the backend's store, SQLite or PostgreSQL, behind the same small interface:
// statements prepared once per connection and kept, values bound by parameter only (no SQL is ever
// built from request text). Statements are written once for both stores: parameters as ?1, ?2...,
// and only the SQL the two share.
//
//   auto db = Database::Open("backend.db");                          // an SQLite file
//   auto db = Database::Open("postgresql:///chainline?host=/run/db"); // a PostgreSQL server
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Result.h"

namespace backend {

enum class Dialect { SQLite, PostgreSQL };

// A prepared statement of one connection. Bind, then Step through the rows (or Run).
class Statement {
 public:
  virtual ~Statement() = default;

  Statement& Bind(int index, std::int64_t value) {
    BindInteger(index, value);
    return *this;
  }
  Statement& Bind(int index, int value) { return Bind(index, std::int64_t{value}); }
  Statement& Bind(int index, double value) {
    BindReal(index, value);
    return *this;
  }
  Statement& Bind(int index, std::string_view text) {
    BindText(index, text);
    return *this;
  }
  Statement& BindBlob(int index, std::string_view bytes) {
    BindBytes(index, bytes);
    return *this;
  }

  // True while a row is there to read, false when the statement is done.
  virtual engine::Result<bool> Step() = 0;
  // Runs a statement that returns no rows.
  engine::Status Run() {
    auto row = Step();
    if (!row) return row.error();
    return engine::Ok();
  }

  // Column values of the current row; NULL reads as 0 or empty, a truth value as 0 or 1.
  virtual std::int64_t Int(int column) const = 0;
  virtual double Real(int column) const = 0;
  virtual std::string Text(int column) const = 0;
  virtual std::string Blob(int column) const = 0;

  // Ready for new bindings (unbound parameters are NULL); called before every reuse.
  virtual void Reset() = 0;

 protected:
  virtual void BindInteger(int index, std::int64_t value) = 0;
  virtual void BindReal(int index, double value) = 0;
  virtual void BindText(int index, std::string_view text) = 0;
  virtual void BindBytes(int index, std::string_view bytes) = 0;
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

// What each store implements.
class Connection {
 public:
  virtual ~Connection() = default;
  virtual engine::Result<Statement*> Prepare(const char* sql) = 0;
  virtual engine::Status Execute(const char* sql) = 0;
  // Starts a transaction that no other writer runs beside (SQLite's BEGIN IMMEDIATE).
  virtual engine::Status BeginWriting() = 0;
  // The connection cannot be used again (its server went away); a new one must be opened.
  virtual bool Broken() = 0;
};

class Database {
 public:
  // A `postgresql://` (or `postgres://`) address opens a PostgreSQL connection; anything else is
  // an SQLite file, created when missing.
  static engine::Result<Database> Open(const std::string& location);
  static bool IsPostgresAddress(std::string_view location);

  Database(std::unique_ptr<Connection> connection, Dialect dialect, std::string location)
      : connection_(std::move(connection)), dialect_(dialect), location_(std::move(location)) {}
  Database(Database&&) noexcept = default;
  Database& operator=(Database&&) noexcept = default;

  // A cached prepared statement for `sql` (a literal of the program, never request text).
  engine::Result<Query> Prepare(const char* sql);
  // Runs one or more statements without parameters (schema changes).
  engine::Status Execute(const char* sql) { return connection_->Execute(sql); }
  engine::Status BeginWriting() { return connection_->BeginWriting(); }
  bool Broken() { return connection_->Broken(); }

  Dialect dialect() const { return dialect_; }
  // The file or the address with any password left out, for messages.
  const std::string& location() const { return location_; }

 private:
  std::unique_ptr<Connection> connection_;
  Dialect dialect_;
  std::string location_;
};

// Runs `body` inside a writing transaction; a failure rolls everything back.
template <class Body>
engine::Status InTransaction(Database& db, Body&& body) {
  if (auto begun = db.BeginWriting(); !begun) return begun;
  engine::Status status = body();
  if (!status) {
    (void)db.Execute("ROLLBACK");
    return status;
  }
  return db.Execute("COMMIT");
}

}  // namespace backend
