// The SQLite store: one file, opened with a busy timeout, WAL and foreign keys on.
#pragma once

#include <filesystem>

#include "backend/Database.h"

namespace backend {

engine::Result<Database> OpenSqlite(const std::filesystem::path& file);

}  // namespace backend
