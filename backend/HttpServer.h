// The backend's HTTP/1.1 server. Connections are read and written without blocking by a shared
// epoll set, and a worker thread is busy with a connection only while it has a whole request to
// answer: a client that drips its header, stalls its body, idles between keep-alive requests or
// reads its reply slowly holds a descriptor, never a worker. Every such wait has a deadline:
// the header must arrive whole within `headerDeadline` however slowly it drips, the body may not
// stall for longer than `bodyStall`, and so on; past it the connection is closed.
//
//   HttpServer http(limits, [](const HttpRequest& request) { return HttpResponse{...}; });
//   auto port = http.Listen("127.0.0.1", 0);   // 0 picks a free port
//   http.Start();                              // serving on `limits.threads` workers
//   http.Stop();                               // also done by the destructor
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Result.h"

namespace backend {

struct HttpRequest {
  std::string method;
  std::string target;  // as sent, query and all
  std::string path;    // the target up to any '?'
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The first header of this name, ignoring letter case; empty when there is none.
  std::string_view Header(std::string_view name) const;
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // beside the framing ones
};

struct HttpLimits {
  int threads = 4;
  std::size_t maxBodyBytes = 16 * 1024;
  std::size_t maxHeaderBytes = 8 * 1024;
  std::chrono::milliseconds headerDeadline{10'000};  // from the request's first byte
  std::chrono::milliseconds bodyStall{5'000};        // without a byte of the body
  std::chrono::milliseconds bodyDeadline{30'000};    // for the whole body
  std::chrono::milliseconds idleTimeout{5'000};      // between keep-alive requests
  std::chrono::milliseconds writeStall{10'000};      // a reply not taken by the client
  int keepAliveMaxCount = 1000;                      // requests on one connection
  std::size_t maxConnections = 0;                    // 0: what the descriptor limit allows
};

class HttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;

  HttpServer(HttpLimits limits, Handler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens; returns the port. Fails naming the address.
  engine::Result<int> Listen(const std::string& host, int port);
  // Starts the workers and the deadline sweeper.
  void Start();
  // Stops accepting, lets each worker finish the request in hand, joins them and closes every
  // connection. Safe to call twice.
  void Stop();

  // Connections open now (for tests and the log).
  std::size_t OpenConnections() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace backend
