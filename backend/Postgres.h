// The PostgreSQL store through libpq: a connection to a server named by a `postgresql://` address,
// statements prepared on the server once per connection, parameters sent apart from the SQL.
#pragma once

#include <string>
#include <string_view>

#include "backend/Database.h"

namespace backend {

engine::Result<Database> OpenPostgres(const std::string& address);

// The address with any password in it replaced by "***", fit for messages and logs.
std::string RedactPassword(std::string_view address);

}  // namespace backend
