/*
 * Answers HTTP requests on the loopback address from a database and a media folder. Start prepares
 * the folder and the database, registers the handlers, binds the port and then hands the accept
 * loop to a thread; the order matters because requests can be served as soon as that loop runs. A
 * form post goes through Answer to Handle, which checks it, borrows a connection and calls the
 * route's exchange function. Media and region requests have handlers of their own. The worker
 * threads share one Impl, so log lines go through a mutex and connections come from a pool.
 */
#include "backend/Server.h"

#include <httplib.h>
#include <netinet/tcp.h>

#include <array>
#include <atomic>
#include <chrono>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include "backend/DatabasePool.h"
#include "backend/DemoData.h"
#include "backend/Exchanges.h"
#include "backend/Form.h"
#include "backend/MediaFolder.h"
#include "backend/Region.h"
#include "backend/Schema.h"
#include "backend/Store.h"

namespace backend {

namespace {

// ServeMedia cuts these 15 characters off the target, and what is left is the link. Configure puts
// the text into a regular expression without Literal, which works because it holds no dots.
constexpr std::string_view kMediaPrefix = "/torvelads/ads/";
constexpr const char* kPlainText = "text/plain; charset=utf-8";

using Exchange = Reply (*)(Database&, const Form&);

struct Route {
  const char* path;
  Exchange exchange;
};

constexpr std::array<Route, 5> kRoutes{{
    {"/varn/fetchproject.php", FetchProject},
    {"/varn/fetchadplacements.php", FetchPlacements},
    {"/sylvex/fetchServerAdIds.php", FetchMediationIds},
    {"/torvelads/scripts/fetchcpproject.php", FetchPromotedProjects},
    {"/torvelads/scripts/fetchcpadurl.php", FetchPromotedMedia},
}};

// Routes are regular expressions: a path's dots must match only dots.
std::string Literal(std::string_view path) {
  std::string pattern;
  for (char c : path) {
    if (c == '.') pattern += '\\';
    pattern += c;
  }
  return pattern;
}

// A prefix test, so a header with parameters after the type, such as a charset, passes. An absent
// header reads as empty and fails.
bool IsForm(const httplib::Request& request) {
  return request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) ==
         0;
}

}  // namespace

struct Server::Impl {
  // options is declared before pool and so is initialised first; pool can then read the path from
  // it.
  explicit Impl(ServerOptions given) : options(std::move(given)), pool(options.database) {}

  // Worker threads may call this at the same time. The lock is held while the callback runs, so a
  // slow callback delays other threads that want to log.
  void Log(std::string_view line) {
    std::lock_guard lock(logMutex);
    if (options.log) {
      options.log(line);
    } else {
      std::cerr << "chainline-backend: " << line << '\n';
    }
  }

  void Answer(Exchange exchange, const char* path, const httplib::Request& request,
              httplib::Response& response) {
    Reply reply = Handle(exchange, request);
    if (reply.refused) Log(std::string("refused ") + path + ": " + reply.logNote);
    response.status = reply.status;
    response.set_content(reply.body, kPlainText);
  }

  // The request is checked before a connection is borrowed, so a malformed form does not occupy
  // one. Failures end as a Refusal with a note, which Answer writes to the log.
  Reply Handle(Exchange exchange, const httplib::Request& request) {
    if (!IsForm(request)) return Refusal(kRefusedRequest, "not a URL-encoded form");
    auto form = Form::Parse(request.body);
    if (!form) return Refusal(kRefusedRequest, form.message());
    auto db = pool.Borrow();
    if (!db) return Refusal(kRefusedServer, db.message());
    return exchange(**db, *form);
  }

  void ServeMedia(const httplib::Request& request, httplib::Response& response) {
    // target is the address as sent, still percent-encoded. Decoding it once here means that
    // CheckLink and Read see the same link.
    std::string_view target = request.target;
    auto link = target.rfind(kMediaPrefix, 0) == 0
                    ? PercentDecode(target.substr(kMediaPrefix.size()), false)
                    : engine::Result<std::string>(engine::Fail("not a media address"));
    if (!link || !MediaFolder::CheckLink(*link)) {
      Log("refused a media link that is not a plain relative path");
      response.status = 400;
      response.set_content("Invalid media link", kPlainText);
      return;
    }
    // With no media folder configured the optional is empty, and the request is treated like one
    // for a missing file: 404 and no log line. Other read errors are logged and answered with 500.
    auto bytes = media ? media->Read(*link) : engine::Result<std::string>(engine::Missing(""));
    if (!bytes) {
      if (!bytes.error().missing) Log(bytes.message());
      response.status = bytes.error().missing ? 404 : 500;
      response.set_content(bytes.error().missing ? "Not Found" : "Sorry, the media Failed",
                           kPlainText);
      return;
    }
    response.set_content(std::move(*bytes), std::string(MediaContentType(*link)));
  }

  void AnswerRegion(httplib::Response& response) {
    auto db = pool.Borrow();
    auto inEea = db ? RegionInEea(**db) : engine::Result<bool>(db.error());
    if (!inEea) {
      Log("region: " + inEea.message());
      response.status = 500;
      response.set_content(std::string(kRefusedServer), kPlainText);
      return;
    }
    response.set_content(RegionReply(*inEea), "application/json");
  }

  void Configure() {
    int threads = std::max(1, options.threads);
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http.set_payload_max_length(options.maxFormBytes);
    http.set_keep_alive_max_count(std::max(1, options.keepAliveMaxCount));
    http.set_keep_alive_timeout(std::max(1, options.keepAliveTimeoutSeconds));
    // SO_REUSEADDR alone: the library's SO_REUSEPORT would let a second server share a port
    // that is in use instead of failing to start. TCP_NODELAY (inherited by accepted sockets):
    // headers and body go out in separate writes, and Nagle's wait for the client's delayed
    // acknowledgement would add tens of milliseconds to every keep-alive reply.
    http.set_socket_options([](socket_t sock) {
      int yes = 1;
      setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
      setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    });
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    for (const Route& route : kRoutes) {
      http.Post(Literal(route.path),
                [this, route](const httplib::Request& request, httplib::Response& response) {
                  Answer(route.exchange, route.path, request, response);
                });
    }
    // The connectivity probe: a plain GET of the base address.
    http.Get("/", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("OK", kPlainText);
    });
    http.Get(Literal(kRegionPath), [this](const httplib::Request&, httplib::Response& response) {
      AnswerRegion(response);
    });
    http.Get(std::string(kMediaPrefix) + ".*",
             [this](const httplib::Request& request, httplib::Response& response) {
               ServeMedia(request, response);
             });
    // The library calls this for error statuses, including refusals that already carry a body,
    // which are left as they are. An empty body gets a text chosen by status, such as 413 when the
    // form exceeds maxFormBytes.
    http.set_error_handler([](const httplib::Request&, httplib::Response& response) {
      if (!response.body.empty()) return;
      const char* text = response.status == 413   ? "Invalid request: form too large"
                         : response.status == 404 ? "Not Found"
                                                  : "Invalid request";
      response.set_content(text, kPlainText);
    });
    http.set_exception_handler(
        [this](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
          Log("a request ended in an exception");
          response.status = 500;
          response.set_content(std::string(kRefusedServer), kPlainText);
        });
  }

  // Migration comes first because HasAnyProject reads the projects table. Demo data goes in only
  // when there is no project, so a restart with demo on leaves existing projects alone.
  engine::Status PrepareDatabase() {
    auto db = pool.Borrow();
    if (!db) return db.error();
    if (auto migrated = MigrateSchema(**db); !migrated) return migrated;
    if (!options.demo) return engine::Ok();
    auto seeded = HasAnyProject(**db);
    if (!seeded) return seeded.error();
    if (*seeded) return engine::Ok();
    return SeedDemoData(**db, options.media);
  }

  ServerOptions options;
  DatabasePool pool;
  std::optional<MediaFolder> media;
  httplib::Server http;
  std::thread thread;
  // Set when the accept loop returns, so that Start's wait ends even if the loop stopped before it
  // was seen running.
  std::atomic<bool> ended = false;
  std::mutex logMutex;
  int port = 0;
};

Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

// The thread uses Impl by reference, and destroying a joinable std::thread terminates the program,
// so it must be joined before impl_ goes.
Server::~Server() {
  Stop();
}

engine::Status Server::Start() {
  Impl& s = *impl_;
  if (s.thread.joinable()) return engine::Fail("server: already started");
  if (!s.options.media.empty()) {
    std::error_code error;
    std::filesystem::create_directories(s.options.media, error);
    if (error)
      return engine::Fail("server: cannot make the media folder " + s.options.media.string() +
                          ": " + error.message());
    s.media.emplace(s.options.media);
  }
  if (auto ready = s.PrepareDatabase(); !ready) return ready;
  s.Configure();
  const std::string host = "127.0.0.1";
  if (s.options.port == 0) {
    s.port = s.http.bind_to_any_port(host);
  } else {
    s.port = s.http.bind_to_port(host, s.options.port) ? s.options.port : -1;
  }
  if (s.port <= 0)
    return engine::Fail("server: cannot listen on " + host + ":" + std::to_string(s.options.port));
  // Cleared before the thread starts; clearing it afterwards could wipe out a true the thread had
  // just written and leave the wait below without an end.
  s.ended = false;
  s.thread = std::thread([&s] {
    s.http.listen_after_bind();
    s.ended = true;
  });
  // stop() only acts on a running server; wait for the accept loop so Stop never misses it.
  while (!s.http.is_running() && !s.ended)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return engine::Ok();
}

// Does nothing when no thread was started or it was joined already. The join waits for the
// workers, so a call from inside a request handler would wait for itself.
void Server::Stop() {
  Impl& s = *impl_;
  if (!s.thread.joinable()) return;
  s.http.stop();
  s.thread.join();
}

int Server::port() const {
  return impl_->port;
}

std::string Server::BaseUrl() const {
  return "http://127.0.0.1:" + std::to_string(impl_->port);
}

}  // namespace backend
