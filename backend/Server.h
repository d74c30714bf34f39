// The reference project backend: the game's exchanges over HTTP on 127.0.0.1, answered from an
// SQLite database by a pool of worker threads, and house-ad media served from one folder.
//
//   backend::Server server({.database = dir / "backend.db", .media = dir / "media", .demo = true});
//   if (auto started = server.Start(); !started) ...;   // listening when it returns
//   std::string base = server.BaseUrl();                 // "http://127.0.0.1:<port>"
//   server.Stop();                                       // also done by the destructor
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Result.h"

namespace backend {

struct ServerOptions {
  std::filesystem::path database;
  std::filesystem::path media;  // empty: no media are served
  bool demo = false;            // seed the demo data when the database holds no project
  int port = 0;                 // 0 picks a free port
  int threads = 4;
  std::size_t maxFormBytes = 16 * 1024;
  int keepAliveMaxCount = 10;
  int keepAliveTimeoutSeconds = 1;  // also the longest Stop waits for an idle client
  // Receives the server's log lines (refusals and faults; never a signature). Default: stderr.
  std::function<void(std::string_view)> log;
};

class Server {
 public:
  explicit Server(ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Opens and migrates the database, seeds the demo data when asked, binds 127.0.0.1 and serves
  // on a thread of its own. Fails naming the database, the port or the media folder.
  engine::Status Start();
  // Stops accepting, finishes the requests in hand and joins the workers. Safe to call twice.
  void Stop();

  int port() const;
  std::string BaseUrl() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace backend
