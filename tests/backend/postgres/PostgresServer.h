// A private PostgreSQL server for tests: initdb into a temporary folder, a socket of its own in
// that folder (no TCP port), stopped and removed at the end. As root, initdb and postgres refuse
// to run, so they run as "nobody" then.
//
//   std::string whyNot;
//   auto server = PostgresServer::Start(whyNot);   // null, with the reason, when it cannot
//   std::string address = server->Create("exchanges");
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace chainline_test {

class PostgresServer {
 public:
  // Null when there are no PostgreSQL server programs or the server does not start; `whyNot`
  // then says which.
  static std::unique_ptr<PostgresServer> Start(std::string& whyNot);
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // The address of database `name` on this server.
  std::string Address(const std::string& name) const;
  // Creates an empty database (its name made unique) and returns its address; empty on failure.
  std::string Create(const std::string& name);

  // Stops the server (fast shutdown: clients are told and disconnected) and starts it again.
  engine::Status Stop();
  engine::Status Resume();

 private:
  PostgresServer(std::filesystem::path bin, std::filesystem::path root);
  engine::Status RunTool(const std::string& tool, const std::vector<std::string>& arguments);

  std::filesystem::path bin_;
  std::filesystem::path root_;
  int created_ = 0;
};

// The PostgreSQL run's server (null when it could not start).
PostgresServer* RunningPostgres();

// The folder of initdb, pg_ctl and postgres: on PATH, else Debian's /usr/lib/postgresql/N/bin
// (the newest); empty when there is none.
std::filesystem::path PostgresProgramFolder();

}  // namespace chainline_test
