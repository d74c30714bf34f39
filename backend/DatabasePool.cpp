#include "backend/DatabasePool.h"

namespace backend {

engine::Result<DatabasePool::Lease> DatabasePool::Borrow() {
  for (;;) {
    std::optional<Database> db;
    {
      std::lock_guard lock(mutex_);
      if (idle_.empty()) break;
      db.emplace(std::move(idle_.back()));
      idle_.pop_back();
    }
    // A server restarted while the connection sat idle: open a new one instead.
    if (!db->Broken()) return Lease(*this, std::move(*db));
  }
  auto opened = Database::Open(location_);
  if (!opened) return opened.error();
  return Lease(*this, std::move(*opened));
}

void DatabasePool::Return(Database db) {
  if (db.Broken()) return;
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(db));
}

}  // namespace backend
