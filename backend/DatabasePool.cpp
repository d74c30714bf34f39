/*
 * Lends out database connections, reusing the one returned last and opening another when none is
 * idle.
 */
#include "backend/DatabasePool.h"

namespace backend {

engine::Result<DatabasePool::Lease> DatabasePool::Borrow() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      Database db = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(db));
    }
  }
  // Opened outside the lock, so a slow open does not hold up other threads.
  auto opened = Database::Open(file_);
  if (!opened) return opened.error();
  return Lease(*this, std::move(*opened));
}

void DatabasePool::Return(Database db) {
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(db));
}

}  // namespace backend
