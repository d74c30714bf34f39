// One database connection per worker at a time: connections are lent out and come back when the
// lease ends, and a new one is opened when all are lent. A connection whose server went away is
// dropped rather than lent again, so the request after a lost connection gets a fresh one.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backend/Database.h"

namespace backend {

class DatabasePool {
 public:
  class Lease {
   public:
    Lease(DatabasePool& pool, Database db) : pool_(&pool), db_(std::move(db)) {}
    ~Lease() {
      if (pool_ != nullptr) pool_->Return(std::move(*db_));
    }
    Lease(Lease&& other) noexcept
        : pool_(std::exchange(other.pool_, nullptr)), db_(std::move(other.db_)) {}
    Lease& operator=(Lease&&) = delete;

    Database& operator*() { return *db_; }
    Database* operator->() { return &*db_; }

   private:
    DatabasePool* pool_;
    std::optional<Database> db_;
  };

  explicit DatabasePool(std::string location) : location_(std::move(location)) {}

  engine::Result<Lease> Borrow();

 private:
  void Return(Database db);

  std::string location_;
  std::mutex mutex_;
  std::vector<Database> idle_;
};

}  // namespace backend
