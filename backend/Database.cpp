/*
 * Chooses SQLite or PostgreSQL by the form of the location, and lends out the connection's cached
 * statements as Query objects.
 */
#include "backend/Database.h"

#include "backend/Postgres.h"
#include "backend/Sqlite.h"

namespace backend {

bool Database::IsPostgresAddress(std::string_view location) {
  return location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0;
}

engine::Result<Database> Database::Open(const std::string& location) {
  if (location.empty()) return engine::Fail("database: no database file or address given");
  if (IsPostgresAddress(location)) return OpenPostgres(location);
  return OpenSqlite(location);
}

engine::Result<Query> Database::Prepare(const char* sql) {
  auto statement = connection_->Prepare(sql);
  if (!statement) return statement.error();
  // Constructing the Query resets the cached statement, so bindings from its last use are gone.
  return Query(**statement);
}

}  // namespace backend
