/*
 * Runs the backend's SQL on a PostgreSQL server through libpq. OpenPostgres connects and hands the
 * connection to a Database; the connection prepares each statement once and keeps it for reuse. A
 * statement collects bound values as text or raw bytes, runs at its first Step, then walks the
 * rows libpq has already fetched, and needs a Reset before it can run again. Statements borrow the
 * connection's handle, so they must not outlive it. Failures come back as one-line messages built
 * from libpq's own.
 */
#include <libpq-fe.h>
#include <poll.h>

#include <charconv>
#include <map>
#include <vector>

#include "backend/Postgres.h"

namespace backend {

namespace {

struct ClearResult {
  void operator()(PGresult* result) const { PQclear(result); }
};
using ResultPtr = std::unique_ptr<PGresult, ClearResult>;

struct Finish {
  void operator()(PGconn* conn) const { PQfinish(conn); }
};
using ConnectionPtr = std::unique_ptr<PGconn, Finish>;

// libpq's message on one line, for the log.
std::string ServerMessage(PGconn* conn) {
  // Leading blanks are dropped and runs of them become one space: "\nFATAL:  no\n" becomes "FATAL:
  // no".
  std::string message;
  for (const char* c = PQerrorMessage(conn); *c != '\0'; ++c) {
    bool space = *c == '\n' || *c == '\t' || *c == ' ';
    if (space && (message.empty() || message.back() == ' ')) continue;
    message += space ? ' ' : *c;
  }
  while (!message.empty() && message.back() == ' ') message.pop_back();
  return message.empty() ? "no reply from the server" : message;
}

// Statements are written with ?1, ?2...; PostgreSQL numbers its parameters $1, $2...
std::string WithDollarParameters(std::string_view sql) {
  // Only the mark changes, so "?12" becomes "$12" and the length stays the same. A '?' with no
  // digit after it is left alone.
  std::string converted(sql);
  for (std::size_t i = 0; i + 1 < converted.size(); ++i)
    if (converted[i] == '?' && converted[i + 1] >= '0' && converted[i + 1] <= '9')
      converted[i] = '$';
  return converted;
}

template <class Number>
std::string NumberText(Number value) {
  // Room enough for both number types: an int64 takes at most 20 characters and the shortest form
  // of a double that reads back exactly takes 24. Unlike printf, to_chars ignores the locale, so
  // the decimal point is always '.'.
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// One prepared statement with its bound values and current row. The order is bind, Step until it
// gives false, Reset, then bind again. The column readers look at the current row, so they may be
// called only after a Step that returned true.
class PostgresStatement final : public Statement {
 public:
  PostgresStatement(PGconn* conn, std::string name, int parameters)
      : conn_(conn),
        name_(std::move(name)),
        values_(parameters),
        bound_(parameters, false),
        binary_(parameters, 0) {}

  // The first call runs the statement and later ones only move on. With two rows, row_ goes 0, 1,
  // 2 and the answers are true, true, false. A command that returns no rows gives false at once,
  // yet has been run.
  engine::Result<bool> Step() override {
    if (!result_) {
      if (auto ran = Execute(); !ran) return ran.error();
    }
    ++row_;
    return row_ < PQntuples(result_.get());
  }

  // Values arrive as text and are parsed here. NULL and text that does not begin with a number
  // read as 0.
  std::int64_t Int(int column) const override {
    if (Null(column)) return 0;
    const char* text = PQgetvalue(result_.get(), row_, column);
    if (text[0] == 't' && text[1] == '\0') return 1;  // a boolean column
    if (text[0] == 'f' && text[1] == '\0') return 0;
    std::int64_t value = 0;
    std::from_chars(text, text + PQgetlength(result_.get(), row_, column), value);
    return value;
  }
  double Real(int column) const override {
    if (Null(column)) return 0.0;
    const char* text = PQgetvalue(result_.get(), row_, column);
    double value = 0.0;
    std::from_chars(text, text + PQgetlength(result_.get(), row_, column), value);
    return value;
  }
  std::string Text(int column) const override {
    if (Null(column)) return {};
    return std::string(PQgetvalue(result_.get(), row_, column),
                       PQgetlength(result_.get(), row_, column));
  }
  std::string Blob(int column) const override {
    if (Null(column)) return {};
    // In a text result a bytea is escaped, so it must be decoded to get the stored bytes. libpq
    // allocates the decoded buffer, which is copied and then released with PQfreemem.
    std::size_t size = 0;
    unsigned char* bytes = PQunescapeBytea(
        reinterpret_cast<const unsigned char*>(PQgetvalue(result_.get(), row_, column)), &size);
    if (bytes == nullptr) return {};
    std::string copy(reinterpret_cast<const char*>(bytes), size);
    PQfreemem(bytes);
    return copy;
  }

  // Old strings stay in values_ but no longer count: a parameter not bound again is sent as NULL.
  // Clearing bindError_ lets a statement recover from a bad bind.
  void Reset() override {
    result_.reset();
    row_ = -1;
    std::fill(bound_.begin(), bound_.end(), false);
    std::fill(binary_.begin(), binary_.end(), 0);
    bindError_ = false;
  }

 protected:
  void BindInteger(int index, std::int64_t value) override { Set(index, NumberText(value), 0); }
  void BindReal(int index, double value) override { Set(index, NumberText(value), 0); }
  void BindText(int index, std::string_view text) override {
    // A text parameter ends at its first NUL on the wire: refused rather than cut short.
    if (text.find('\0') != std::string_view::npos) bindError_ = true;
    Set(index, std::string(text), 0);
  }
  // Sent in binary format with an explicit length, so NUL bytes are kept and nothing needs
  // escaping.
  void BindBytes(int index, std::string_view bytes) override { Set(index, std::string(bytes), 1); }

 private:
  bool Null(int column) const { return PQgetisnull(result_.get(), row_, column) != 0; }

  // Indexes start at 1, as in the SQL: with two parameters, 0 and 3 are refused. Binding returns
  // nothing, so the error is only remembered here and is reported by Execute at the first Step.
  void Set(int index, std::string value, int binary) {
    if (index < 1 || index > static_cast<int>(values_.size())) {
      bindError_ = true;
      return;
    }
    values_[index - 1] = std::move(value);
    bound_[index - 1] = true;
    binary_[index - 1] = binary;
  }

  engine::Status Execute() {
    if (bindError_) return engine::Fail("database: cannot bind a value");
    // These pointers lead into values_, which must not change until PQexecPrepared returns. For
    // text parameters libpq ignores the lengths and reads up to the NUL; for binary ones it relies
    // on them.
    std::vector<const char*> values(values_.size());
    std::vector<int> lengths(values_.size());
    for (std::size_t i = 0; i < values_.size(); ++i) {
      values[i] = bound_[i] ? values_[i].data() : nullptr;  // unbound is NULL, as in SQLite
      lengths[i] = static_cast<int>(values_[i].size());
    }
    // The final 0 asks for results as text, which Int, Real and Blob depend on. The reply holds
    // the whole result set in memory.
    result_.reset(PQexecPrepared(conn_, name_.c_str(), static_cast<int>(values.size()),
                                 values.data(), lengths.data(), binary_.data(), 0));
    ExecStatusType status = result_ ? PQresultStatus(result_.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
      // Dropped so that the next Step runs the statement again and does not read rows from an
      // error result.
      result_.reset();
      return engine::Fail("database: cannot run a statement: " + ServerMessage(conn_));
    }
    return engine::Ok();
  }

  // Borrowed from the PostgresConnection that holds this statement.
  PGconn* conn_;
  std::string name_;
  std::vector<std::string> values_;
  std::vector<bool> bound_;
  std::vector<int> binary_;
  bool bindError_ = false;
  ResultPtr result_;
  // -1 stands before the first row.
  int row_ = -1;
};

class PostgresConnection final : public Connection {
 public:
  explicit PostgresConnection(ConnectionPtr conn) : conn_(std::move(conn)) {}

  engine::Result<Statement*> Prepare(const char* sql) override {
    // The key is the pointer, not the text it points to. The SQL must therefore stay at its
    // address, unchanged, for as long as the connection lives, as a string literal does.
    auto found = statements_.find(sql);
    if (found != statements_.end()) return &found->second;
    // Built by appending: g++ 12 misreads "s" + std::string as an overflow in optimised builds.
    std::string name = "s";
    name += std::to_string(statements_.size() + 1);
    // No parameter types are given: the server infers them from where each parameter is used.
    ResultPtr prepared(
        PQprepare(conn_.get(), name.c_str(), WithDollarParameters(sql).c_str(), 0, nullptr));
    if (!prepared || PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
      return engine::Fail("database: cannot prepare a statement: " + ServerMessage(conn_.get()));
    // Asks the server how many parameters it found, which fixes the range of indexes Set accepts.
    ResultPtr described(PQdescribePrepared(conn_.get(), name.c_str()));
    if (!described || PQresultStatus(described.get()) != PGRES_COMMAND_OK)
      return engine::Fail("database: cannot prepare a statement: " + ServerMessage(conn_.get()));
    int parameters = PQnparams(described.get());
    found = statements_.emplace(sql, PostgresStatement(conn_.get(), name, parameters)).first;
    // The pointer stays valid as more statements are added, because std::map does not move its
    // elements.
    return &found->second;
  }

  // PQexec accepts several statements separated by semicolons, so a whole schema step can go in
  // one call. It takes no parameters.
  engine::Status Execute(const char* sql) override {
    ResultPtr result(PQexec(conn_.get(), sql));
    ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      return engine::Fail("database: " + ServerMessage(conn_.get()));
    return engine::Ok();
  }

  // The advisory lock stands in for SQLite's single writer: migrations and seeds of several
  // processes starting at once run one after the other.
  engine::Status BeginWriting() override {
    // The lock belongs to the transaction, so the server releases it at commit or rollback and no
    // unlock is needed. The SELECT returns a row, one reason Execute accepts PGRES_TUPLES_OK as
    // success.
    return Execute("BEGIN; SELECT pg_advisory_xact_lock(1027001)");
  }

  bool Broken() override {
    if (PQstatus(conn_.get()) != CONNECTION_OK) return true;
    // Between requests the server has nothing to say (nothing here listens for notifications):
    // bytes waiting on an idle connection are its goodbye, sent as it shut down.
    pollfd socket{PQsocket(conn_.get()), POLLIN, 0};
    // A timeout of 0 only looks and never waits. A closed or failed socket also gives a nonzero
    // result, though only POLLIN is asked for.
    return ::poll(&socket, 1, 0) != 0;
  }

 private:
  ConnectionPtr conn_;
  std::map<const char*, PostgresStatement> statements_;
};

void Quiet(void*, const char*) {}  // "relation already exists, skipping" and the like

}  // namespace

std::string RedactPassword(std::string_view address) {
  std::string text(address);
  std::size_t scheme = text.find("://");
  if (scheme != std::string::npos) {
    std::size_t start = scheme + 3;
    std::size_t at = text.find('@', start);
    std::size_t slash = text.find('/', start);
    if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
      std::size_t colon = text.find(':', start);
      if (colon != std::string::npos && colon < at) text.replace(colon + 1, at - colon - 1, "***");
    }
  }
  for (std::size_t key = text.find("password="); key != std::string::npos;
       key = text.find("password=", key + 1)) {
    // The value runs to the next '&' or to the end; 9 is the length of "password=".
    std::size_t end = text.find('&', key);
    text.replace(key + 9, (end == std::string::npos ? text.size() : end) - key - 9, "***");
  }
  return text;
}

engine::Result<Database> OpenPostgres(const std::string& address) {
  // Defaults first: the address may set its own; the encoding last, as every reply is UTF-8.
  const char* keywords[] = {"connect_timeout", "application_name", "dbname", "client_encoding",
                            nullptr};
  const char* values[] = {"5", "chainline-backend", address.c_str(), "UTF8", nullptr};
  // The last argument lets dbname hold a whole address, which libpq expands in place; a later
  // keyword overrides an earlier one.
  ConnectionPtr conn(PQconnectdbParams(keywords, values, 1));
  std::string shown = RedactPassword(address);
  if (!conn) return engine::Fail("database: cannot connect to " + shown + ": out of memory");
  // A failed connection still yields an object, which carries the error message and must be freed.
  if (PQstatus(conn.get()) != CONNECTION_OK)
    return engine::Fail("database: cannot connect to " + shown + ": " + ServerMessage(conn.get()));
  PQsetNoticeProcessor(conn.get(), Quiet, nullptr);
  return Database(std::make_unique<PostgresConnection>(std::move(conn)), Dialect::PostgreSQL,
                  shown);
}

}  // namespace backend
