// The database layout and its upgrades: a schema version table and one step per version, the
// same steps on SQLite and PostgreSQL.
#pragma once

#include "backend/Database.h"

namespace backend {

// The version this build writes and reads.
inline constexpr int kSchemaVersion = 2;

// Creates the tables of a new database and brings an older one up to kSchemaVersion, each step in
// one transaction. A database written by a newer build is refused, not touched.
engine::Status MigrateSchema(Database& db);

}  // namespace backend
