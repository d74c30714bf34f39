#include "backend/Schema.h"

#include <array>
#include <string>
#include <string_view>

namespace backend {

namespace {

// Step i brings a database from version i to version i + 1. Where the two stores differ, a step
// says so with a word in braces (see InDialect). Lists keep the order their rows were added in:
// SQLite's rowid, and a column of that name on PostgreSQL.
constexpr std::array<const char*, kSchemaVersion> kSteps{
    R"sql(
CREATE TABLE projects (
  id INTEGER NOT NULL,
  platform TEXT NOT NULL,
  name TEXT NOT NULL,
  brand TEXT NOT NULL,
  category TEXT NOT NULL,
  store_link TEXT NOT NULL DEFAULT '',
  signature_salt {bytes} NOT NULL,
  signature_hash {bytes} NOT NULL,
  test_ads INTEGER NOT NULL DEFAULT 0,
  show_ads INTEGER NOT NULL DEFAULT 1,
  show_cross_promo INTEGER NOT NULL DEFAULT 0,
  enable_log INTEGER NOT NULL DEFAULT 0,
  campaign_type INTEGER NOT NULL DEFAULT 0,
  campaign_override INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (id, platform)
);
CREATE TABLE placements ({rowid}
  project_id INTEGER NOT NULL,
  platform TEXT NOT NULL,
  placement TEXT NOT NULL,
  placement_type TEXT NOT NULL,
  in_use INTEGER NOT NULL,
  PRIMARY KEY (project_id, platform, placement),
  FOREIGN KEY (project_id, platform) REFERENCES projects (id, platform) ON DELETE CASCADE
);
CREATE TABLE banners ({rowid}
  project_id INTEGER NOT NULL,
  platform TEXT NOT NULL,
  banner_size INTEGER NOT NULL,
  banner_position INTEGER NOT NULL,
  ad_timer {real} NOT NULL,
  PRIMARY KEY (project_id, platform)
);
CREATE TABLE mediation_keys ({rowid}
  project_id INTEGER NOT NULL,
  platform TEXT NOT NULL,
  network TEXT NOT NULL,
  ad_key TEXT NOT NULL,
  PRIMARY KEY (project_id, platform, network)
);
CREATE TABLE campaigns ({rowid}
  project_id INTEGER NOT NULL,
  platform TEXT NOT NULL,
  scope TEXT NOT NULL,
  active INTEGER NOT NULL DEFAULT 1,
  PRIMARY KEY (project_id, platform),
  FOREIGN KEY (project_id, platform) REFERENCES projects (id, platform) ON DELETE CASCADE
);
CREATE TABLE promo_texts ({rowid}
  project_id INTEGER NOT NULL,
  message TEXT NOT NULL,
  PRIMARY KEY (project_id, message)
);
CREATE TABLE media ({rowid}
  project_id INTEGER NOT NULL,
  ad_type INTEGER NOT NULL,
  file_link TEXT NOT NULL,
  PRIMARY KEY (project_id, ad_type, file_link)
);
)sql",
    R"sql(
CREATE TABLE service_settings (
  name TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
)sql",
};

// The step's SQL for the store: {bytes} is a byte string, {real} an 8-byte float and {rowid}
// the insertion-order column PostgreSQL lacks (on SQLite every table has its own).
std::string InDialect(std::string_view step, Dialect dialect) {
  bool postgres = dialect == Dialect::PostgreSQL;
  const std::array<std::pair<std::string_view, std::string_view>, 3> words{{
      {"{bytes}", postgres ? "BYTEA" : "BLOB"},
      {"{real}", postgres ? "DOUBLE PRECISION" : "REAL"},
      {"{rowid}", postgres ? "\n  rowid BIGSERIAL NOT NULL," : ""},
  }};
  std::string sql(step);
  for (const auto& [word, replacement] : words)
    for (std::size_t at; (at = sql.find(word)) != std::string::npos;)
      sql.replace(at, word.size(), replacement);
  return sql;
}

// The aggregate returns one row even for an empty table, so Step needs checking only for an error.
// The table must exist before this is called, or the statement cannot be prepared. Query's
// destructor resets the statement on return, so this read is no longer open when the step's script
// runs.
engine::Result<int> StoredVersion(Database& db) {
  auto query = db.Prepare("SELECT MAX(version) FROM schema_version");
  if (!query) return query.error();
  auto row = (*query)->Step();
  if (!row) return row.error();
  return static_cast<int>((*query)->Int(0));  // NULL reads as 0: a new database
}

}  // namespace

engine::Status MigrateSchema(Database& db) {
  // A current database is only read: instances may start on a read-only replica.
  if (auto version = StoredVersion(db); version && *version == kSchemaVersion) return engine::Ok();
  // Each step reads the version inside its own transaction, so a second process starting at the
  // same moment waits and then finds the step done.
  for (bool current = false; !current;) {
    auto done = InTransaction(db, [&]() -> engine::Status {
      if (auto made =
              db.Execute("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
          !made)
        return made;
      auto version = StoredVersion(db);
      if (!version) return version.error();
      if (*version > kSchemaVersion)
        return engine::Fail("database: " + db.location() + " has schema version " +
                            std::to_string(*version) + ", newer than this build's " +
                            std::to_string(kSchemaVersion));
      if (*version == kSchemaVersion) {
        current = true;
        return engine::Ok();
      }
      if (auto ran = db.Execute(InDialect(kSteps[*version], db.dialect()).c_str()); !ran)
        return ran;
      auto record = db.Prepare("INSERT INTO schema_version (version) VALUES (?1)");
      if (!record) return record.error();
      return (*record)->Bind(1, *version + 1).Run();
    });
    if (!done) return done;
  }
  return engine::Ok();
}

}  // namespace backend
