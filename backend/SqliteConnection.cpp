#include <sqlite3.h>

#include <map>

#include "backend/Sqlite.h"

namespace backend {

namespace {

// sqlite3_errmsg describes the connection's latest failed call, so this must run before another
// call on the same handle replaces the text.
engine::Error SqlError(sqlite3* db, std::string_view what) {
  return engine::Fail("database: " + std::string(what) + ": " + sqlite3_errmsg(db));
}

class SqliteStatement final : public Statement {
 public:
  SqliteStatement(sqlite3_stmt* stmt, sqlite3* db) : stmt_(stmt), db_(db) {}

  engine::Result<bool> Step() override {
    // Binding reports nothing itself, so a failed bind stops the statement here, before it can run
    // with a parameter missing.
    if (bindError_ != SQLITE_OK)
      return engine::Fail(std::string("database: cannot bind a value: ") +
                          sqlite3_errstr(bindError_));
    int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    return SqlError(db_, "cannot run a statement");
  }

  std::int64_t Int(int column) const override { return sqlite3_column_int64(stmt_.get(), column); }
  double Real(int column) const override { return sqlite3_column_double(stmt_.get(), column); }
  std::string Text(int column) const override {
    // The text is fetched before its size: sqlite3_column_text may convert the value, and the byte
    // count must be that of the converted form. NULL comes back as an empty string.
    const auto* text = sqlite3_column_text(stmt_.get(), column);
    int size = sqlite3_column_bytes(stmt_.get(), column);
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text), size);
  }
  std::string Blob(int column) const override {
    const void* bytes = sqlite3_column_blob(stmt_.get(), column);
    int size = sqlite3_column_bytes(stmt_.get(), column);
    return bytes == nullptr ? std::string() : std::string(static_cast<const char*>(bytes), size);
  }

  void Reset() override {
    // sqlite3_reset leaves the bound values in place. Clearing them turns every parameter back to
    // NULL, which optional filters rely on when they bind nothing.
    sqlite3_reset(stmt_.get());
    sqlite3_clear_bindings(stmt_.get());
    bindError_ = SQLITE_OK;
  }

 protected:
  void BindInteger(int index, std::int64_t value) override {
    Check(sqlite3_bind_int64(stmt_.get(), index, value));
  }
  void BindReal(int index, double value) override {
    Check(sqlite3_bind_double(stmt_.get(), index, value));
  }
  void BindText(int index, std::string_view text) override {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the view need not outlive
    // it.
    Check(sqlite3_bind_text64(stmt_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
  }
  void BindBytes(int index, std::string_view bytes) override {
    Check(sqlite3_bind_blob64(stmt_.get(), index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
  }

 private:
  void Check(int rc) {
    // Success never overwrites an earlier failure, so one bad bind in a chain still reaches Step.
    if (rc != SQLITE_OK) bindError_ = rc;
  }
  struct Finalize {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
  };
  std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
  sqlite3* db_;
  int bindError_ = SQLITE_OK;
};

class SqliteConnection final : public Connection {
 public:
  struct Close {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };

  SqliteConnection(std::unique_ptr<sqlite3, Close> db, std::string file)
      : db_(std::move(db)), file_(std::move(file)) {}

  engine::Result<Statement*> Prepare(const char* sql) override {
    auto found = statements_.find(sql);
    if (found == statements_.end()) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
          SQLITE_OK)
        return SqlError(db_.get(), "cannot prepare a statement");
      // Map nodes do not move, so the pointer returned stays good as more statements are added. A
      // failed prepare is not cached and is tried again next time.
      found = statements_.emplace(sql, SqliteStatement(stmt, db_.get())).first;
    }
    return &found->second;
  }

  engine::Status Execute(const char* sql) override {
    char* message = nullptr;
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
      // The reason is copied before the message is freed, as the message is SQLite's own
      // allocation.
      std::string reason = message != nullptr ? message : sqlite3_errmsg(db_.get());
      sqlite3_free(message);
      return engine::Fail("database: " + reason + " in " + file_);
    }
    return engine::Ok();
  }

  // IMMEDIATE takes the write lock at the start, so waiting for another writer happens here and
  // not halfway through, when a read lock would have to be upgraded.
  engine::Status BeginWriting() override { return Execute("BEGIN IMMEDIATE"); }

  bool Broken() override { return false; }  // a file does not go away between statements

 private:
  std::unique_ptr<sqlite3, Close> db_;
  std::string file_;
  // Keyed by the literal's address; declared last so the statements go before the connection.
  std::map<const char*, SqliteStatement> statements_;
};

}  // namespace

engine::Result<Database> OpenSqlite(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(file.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // A failed open usually still yields a handle that must be closed, so it gets its owner before
  // the result is checked.
  std::unique_ptr<sqlite3, SqliteConnection::Close> db(raw);
  if (rc != SQLITE_OK) {
    std::string reason = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    return engine::Fail("database: cannot open " + file.string() + ": " + reason);
  }
  sqlite3_busy_timeout(db.get(), 5000);
  auto connection = std::make_unique<SqliteConnection>(std::move(db), file.string());
  // WAL lets the server's readers run beside an admin command's writes.
  if (auto set = connection->Execute("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;"); !set)
    return engine::Fail(set.message() + " (" + file.string() + ")");
  return Database(std::move(connection), Dialect::SQLite, file.string());
}

}  // namespace backend
