/*
 * Wraps an SQLite connection and its statements so that destructors free the handles and errors
 * come back as results. Open configures a connection; Prepare compiles an SQL text once, keeps it
 * in the connection's map and lends it out as a Query, which resets it before and after use.
 * Callers bind values, call Step until it gives false, and read columns while a row is current.
 * Bind errors are kept in the statement and surface at the next Step.
 */
#include "backend/Sqlite.h"

#include <sqlite3.h>

namespace backend {

namespace {

engine::Error SqlError(sqlite3* db, std::string_view what) {
  return engine::Fail("database: " + std::string(what) + ": " + sqlite3_errmsg(db));
}

}  // namespace

void Statement::Finalize::operator()(sqlite3_stmt* stmt) const {
  sqlite3_finalize(stmt);
}

void Database::Close::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

Statement::Statement(sqlite3_stmt* stmt, sqlite3* db) : stmt_(stmt), db_(db) {}

Statement& Statement::Bind(int index, std::int64_t value) {
  if (int rc = sqlite3_bind_int64(stmt_.get(), index, value); rc != SQLITE_OK) bindError_ = rc;
  return *this;
}

Statement& Statement::Bind(int index, double value) {
  if (int rc = sqlite3_bind_double(stmt_.get(), index, value); rc != SQLITE_OK) bindError_ = rc;
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive this call.
  int rc = sqlite3_bind_text64(stmt_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT,
                               SQLITE_UTF8);
  if (rc != SQLITE_OK) bindError_ = rc;
  return *this;
}

Statement& Statement::BindBlob(int index, std::string_view bytes) {
  int rc = sqlite3_bind_blob64(stmt_.get(), index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) bindError_ = rc;
  return *this;
}

engine::Result<bool> Statement::Step() {
  if (bindError_ != SQLITE_OK)
    return engine::Fail(std::string("database: cannot bind a value: ") +
                        sqlite3_errstr(bindError_));
  int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return SqlError(db_, "cannot run a statement");
}

engine::Status Statement::Run() {
  auto row = Step();
  if (!row) return row.error();
  return engine::Ok();
}

std::int64_t Statement::Int(int column) const {
  return sqlite3_column_int64(stmt_.get(), column);
}

double Statement::Real(int column) const {
  return sqlite3_column_double(stmt_.get(), column);
}

std::string Statement::Text(int column) const {
  // The text must be fetched before its size: the first call may convert the value to UTF-8, and
  // the byte count is then that of the converted form.
  const auto* text = sqlite3_column_text(stmt_.get(), column);
  int size = sqlite3_column_bytes(stmt_.get(), column);
  return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text), size);
}

std::string Statement::Blob(int column) const {
  const void* bytes = sqlite3_column_blob(stmt_.get(), column);
  int size = sqlite3_column_bytes(stmt_.get(), column);
  return bytes == nullptr ? std::string() : std::string(static_cast<const char*>(bytes), size);
}

void Statement::Reset() {
  // The result of sqlite3_reset repeats an error that Step has already reported, so it is ignored.
  // Clearing the bindings turns the parameters back to NULL, which the optional filters in
  // Store.cpp depend on.
  sqlite3_reset(stmt_.get());
  sqlite3_clear_bindings(stmt_.get());
  bindError_ = SQLITE_OK;
}

Database::Database(std::unique_ptr<sqlite3, Close> db, std::filesystem::path file)
    : db_(std::move(db)), file_(std::move(file)) {}

engine::Result<Database> Database::Open(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(file.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite can hand back a handle even when opening fails, and that one must be closed too, so
  // ownership is taken before the result is checked.
  std::unique_ptr<sqlite3, Close> db(raw);
  if (rc != SQLITE_OK) {
    std::string reason = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    return engine::Fail("database: cannot open " + file.string() + ": " + reason);
  }
  sqlite3_busy_timeout(db.get(), 5000);
  Database opened(std::move(db), file);
  // WAL lets the server's readers run beside an admin command's writes.
  if (auto set = opened.Execute("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON;"); !set)
    return engine::Fail(set.message() + " (" + file.string() + ")");
  return opened;
}

engine::Result<Query> Database::Prepare(const char* sql) {
  // The map compares addresses, so sql must stay alive and unchanged as long as the connection.
  // Two Queries alive at once for one address would share a statement and reset each other.
  auto found = statements_.find(sql);
  if (found == statements_.end()) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
        SQLITE_OK)
      return SqlError(db_.get(), "cannot prepare a statement");
    found = statements_.emplace(sql, Statement(stmt, db_.get())).first;
  }
  return Query(found->second);
}

engine::Status Database::Execute(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string reason = message != nullptr ? message : sqlite3_errmsg(db_.get());
    sqlite3_free(message);
    return engine::Fail("database: " + reason + " in " + file_.string());
  }
  return engine::Ok();
}

}  // namespace backend
