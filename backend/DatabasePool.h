// One SQLite connection per worker at a time: connections are lent out and come back when the
// lease ends, and a new one is opened when all are lent.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "backend/Sqlite.h"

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

  explicit DatabasePool(std::filesystem::path file) : file_(std::move(file)) {}

  engine::Result<Lease> Borrow();

 private:
  void Return(Database db);

  std::filesystem::path file_;
  std::mutex mutex_;
  std::vector<Database> idle_;
};

}  // namespace backend
