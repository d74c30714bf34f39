/*
 * Joins the HTTP server, the database pool and the media folder into the running backend. Start
 * prepares the folder and the schema before it listens, so no request meets an old database. Each
 * request enters through Dispatch on a worker thread, is matched by method and path, and either
 * runs an exchange on a borrowed connection, reads a media file or answers the region question.
 * Workers share one Impl, whose log is guarded by a mutex.
 */
#include "backend/Server.h"

#include <array>
#include <iostream>
#include <mutex>
#include <optional>

#include "backend/DatabasePool.h"
#include "backend/DemoData.h"
#include "backend/Exchanges.h"
#include "backend/Form.h"
#include "backend/HttpServer.h"
#include "backend/MediaFolder.h"
#include "backend/Region.h"
#include "backend/Schema.h"
#include "backend/Store.h"
#include "protocol/HouseAdExchanges.h"
#include "protocol/MediationExchange.h"
#include "protocol/ProjectExchanges.h"

namespace backend {

namespace {

constexpr std::string_view kMediaPrefix = protocol::kMediaPath;
constexpr const char* kPlainText = "text/plain; charset=utf-8";

using Exchange = Reply (*)(Database&, const Form&);

struct Route {
  std::string_view path;
  Exchange exchange;
};

constexpr std::array<Route, 5> kRoutes{{
    {protocol::kProjectRecordPath, FetchProject},
    {protocol::kPlacementsPath, FetchPlacements},
    {protocol::kMediationDataPath, FetchMediationIds},
    {protocol::kProjectListPath, FetchPromotedProjects},
    {protocol::kMediaListPath, FetchPromotedMedia},
}};

// A prefix test, so a trailing "; charset=UTF-8" is accepted.
bool IsForm(const HttpRequest& request) {
  return request.Header("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0;
}

HttpResponse Text(int status, std::string body) {
  return HttpResponse{status, kPlainText, std::move(body), {}};
}

// A server fault passes: a cache in front must not keep it.
HttpResponse ServerFault(int status) {
  return HttpResponse{
      status, kPlainText, std::string(kRefusedServer), {{"Cache-Control", "no-store"}}};
}

}  // namespace

struct Server::Impl {
  explicit Impl(ServerOptions given) : options(std::move(given)), pool(options.database) {}

  void Log(std::string_view line) {
    // Held during options.log too, so workers never call it at the same time, and a slow log holds
    // up the others.
    std::lock_guard lock(logMutex);
    if (options.log) {
      options.log(line);
    } else {
      std::cerr << "chainline-backend: " << line << '\n';
    }
  }

  // Keeps an exception in one request from reaching the HTTP server: the client gets a 500.
  HttpResponse Dispatch(const HttpRequest& request) {
    try {
      return Pick(request);
    } catch (const std::exception&) {
      Log("a request ended in an exception");
      return ServerFault(500);
    }
  }

  // A known path with the wrong method falls through to 404, as an unknown one does.
  HttpResponse Pick(const HttpRequest& request) {
    bool get = request.method == "GET" || request.method == "HEAD";
    if (request.method == "POST") {
      for (const auto& route : kRoutes)
        if (request.path == route.path) return Answer(route, request);
    } else if (get) {
      // The connectivity probe: a plain GET of the base address.
      if (request.path == "/") return Text(200, "OK");
      if (request.path == kRegionPath) return AnswerRegion();
      // Matched on the raw target, so a query is not cut off: its '?' becomes part of the link and
      // CheckLink refuses it.
      if (request.target.rfind(kMediaPrefix, 0) == 0) return ServeMedia(request);
    }
    return Text(404, "Not Found");
  }

  HttpResponse Answer(const Route& route, const HttpRequest& request) {
    Reply reply = Handle(route.exchange, request);
    if (reply.refused) Log("refused " + std::string(route.path) + ": " + reply.logNote);
    // The body marks a server fault, whether Handle or the exchange itself produced it, and that
    // reply must carry the no-store header.
    if (reply.body == kRefusedServer) return ServerFault(reply.status);
    return Text(reply.status, std::move(reply.body));
  }

  // The form is checked before a connection is borrowed, so a malformed request does not take one
  // from the pool.
  Reply Handle(Exchange exchange, const HttpRequest& request) {
    if (!IsForm(request)) return Refusal(kRefusedRequest, "not a URL-encoded form");
    auto form = Form::Parse(request.body);
    if (!form) return Refusal(kRefusedRequest, form.message());
    auto db = pool.Borrow();
    if (!db) return Refusal(kRefusedServer, db.message());
    // A connection lost during the exchange fails this request as a server fault; the pool
    // drops the connection and the next request gets a new one.
    return exchange(**db, *form);
  }

  HttpResponse ServeMedia(const HttpRequest& request) {
    std::string_view target = request.target;
    // Decoded before it is checked, so "%2e%2e" is judged as the ".." it stands for.
    auto link = PercentDecode(target.substr(kMediaPrefix.size()), false);
    if (!link || !MediaFolder::CheckLink(*link)) {
      Log("refused a media link that is not a plain relative path");
      return Text(400, "Invalid media link");
    }
    // Without a media folder every well-formed link counts as missing and gets a 404. Missing
    // files are not logged; other failures are, and give a 500.
    auto bytes = media ? media->Read(*link) : engine::Result<std::string>(engine::Missing(""));
    if (!bytes) {
      if (!bytes.error().missing) Log(bytes.message());
      return bytes.error().missing ? Text(404, "Not Found") : Text(500, "Sorry, the media Failed");
    }
    return HttpResponse{200, std::string(MediaContentType(*link)), std::move(*bytes), {}};
  }

  HttpResponse AnswerRegion() {
    auto db = pool.Borrow();
    // A failed borrow is put into the same result type, so one branch below logs and answers both
    // failures.
    auto inEea = db ? RegionInEea(**db) : engine::Result<bool>(db.error());
    if (!inEea) {
      Log("region: " + inEea.message());
      return ServerFault(500);
    }
    return HttpResponse{200, "application/json", RegionReply(*inEea), {}};
  }

  engine::Status PrepareDatabase() {
    auto db = pool.Borrow();
    if (!db) return db.error();
    if (auto migrated = MigrateSchema(**db); !migrated) return migrated;
    if (!options.demo) return engine::Ok();
    return EnsureDemoData(**db, options.media);
  }

  // Limits not set here, such as bodyDeadline and writeStall, keep the defaults of HttpLimits.
  HttpLimits Limits() const {
    HttpLimits limits;
    limits.threads = options.threads;
    limits.maxBodyBytes = options.maxFormBytes;
    limits.keepAliveMaxCount = options.keepAliveMaxCount;
    // Zero or a negative setting becomes one second.
    limits.idleTimeout = std::chrono::seconds(std::max(1, options.keepAliveTimeoutSeconds));
    limits.headerDeadline = options.headerDeadline;
    limits.bodyStall = options.bodyStall;
    return limits;
  }

  // Must stay ahead of pool, which is constructed from options.database: members are initialised
  // in the order they are declared.
  ServerOptions options;
  DatabasePool pool;
  std::optional<MediaFolder> media;
  // Also marks the server as started; see Start.
  std::optional<HttpServer> http;
  std::mutex logMutex;
  int port = 0;
};

Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

// The workers must be joined before Impl is torn down: they call into it, and logMutex, declared
// after http, would be destroyed while they could still log.
Server::~Server() {
  Stop();
}

// Fails if already started. A failed step leaves http empty, so Start may be tried again; after a
// Stop it stays set, and a new Start is refused.
engine::Status Server::Start() {
  Impl& s = *impl_;
  if (s.http) return engine::Fail("server: already started");
  if (!s.options.media.empty()) {
    std::error_code error;
    std::filesystem::create_directories(s.options.media, error);
    if (error)
      return engine::Fail("server: cannot make the media folder " + s.options.media.string() +
                          ": " + error.message());
    s.media.emplace(s.options.media);
  }
  if (auto ready = s.PrepareDatabase(); !ready) return ready;
  // The reference stays good because Impl lives on the heap until the destructor has stopped the
  // workers.
  s.http.emplace(s.Limits(), [&s](const HttpRequest& request) { return s.Dispatch(request); });
  auto port = s.http->Listen(s.options.host, s.options.port);
  if (!port) {
    s.http.reset();
    return port.error();
  }
  // The port really bound, which differs from the option when that is 0.
  s.port = *port;
  s.http->Start();
  return engine::Ok();
}

// Does nothing before a successful Start.
void Server::Stop() {
  Impl& s = *impl_;
  if (s.http) s.http->Stop();
}

// 0 until Start has bound a port.
int Server::port() const {
  return impl_->port;
}

std::string Server::BaseUrl() const {
  return "http://" + impl_->options.host + ":" + std::to_string(impl_->port);
}

std::size_t Server::OpenConnections() const {
  return impl_->http ? impl_->http->OpenConnections() : 0;
}

}  // namespace backend
