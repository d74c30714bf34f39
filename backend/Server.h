// The reference project backend: the game's exchanges over HTTP (on 127.0.0.1 unless told
// otherwise), answered from an SQLite file or a PostgreSQL server by a pool of worker threads, and
// house-ad media served from one folder. Slow and idle clients hold no worker (HttpServer.h).
//
//   backend::Server server({.database = dir / "backend.db", .media = dir / "media", .demo = true});
//   // or .database = "postgresql:///chainline?host=/run/chainline"
//   if (auto started = server.Start(); !started) ...;   // listening when it returns
//   std::string base = server.BaseUrl();                 // "http://127.0.0.1:<port>"
//   server.Stop();                                       // also done by the destructor
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace backend {

struct ServerOptions {
  std::string database;         // an SQLite file, or a postgresql:// address
  std::filesystem::path media;  // empty: no media are served
  bool demo = false;  // seed the demo data when the database holds no project (and finish an
                      // unfinished seed's media)
  std::string host = "127.0.0.1";
  int port = 0;  // 0 picks a free port
  int threads = 4;
  std::size_t maxFormBytes = 16 * 1024;
  int keepAliveMaxCount = 1000;
  int keepAliveTimeoutSeconds = 5;
  std::chrono::milliseconds headerDeadline{10'000};  // the whole header, however it drips
  std::chrono::milliseconds bodyStall{5'000};        // the body without a byte
  // Receives the server's log lines (refusals and faults; never a signature). Default: stderr.
  std::function<void(std::string_view)> log;
};

class Server {
 public:
  explicit Server(ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens and migrates the database, seeds the demo data when asked, binds the host's port and
  // serves. Fails naming the database, the port or the media folder.
  engine::Status Start();
  // Stops accepting, finishes the requests in hand and joins the workers. Safe to call twice.
  void Stop();

  int port() const;
  std::string BaseUrl() const;
  // Client connections open now.
  std::size_t OpenConnections() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace backend
