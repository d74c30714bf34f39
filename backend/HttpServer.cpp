/*
 * Serves HTTP/1.0 and 1.1 over IPv4 with a pool of workers waiting on one epoll instance, plus a
 * sweeper thread that enforces deadlines. A connection is armed for one event at a time, so the
 * worker that receives it owns it alone: it reads, parses, calls the handler, writes, and then
 * arms the connection again or closes it. Other threads touch only its atomics and may shut its
 * socket down; the event this raises brings a worker that does the closing. The connection table
 * is shared under tableMutex. Listen has to succeed before Start, and Stop joins the threads
 * before it closes the sockets.
 */
#include "backend/HttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace backend {

namespace {

using Clock = std::chrono::steady_clock;
// Later than any clock reading, so the sweeper's `deadline < now` test cannot hold for a
// connection a worker is busy with.
constexpr std::int64_t kNever = INT64_MAX;

// A monotonic clock: changing the system time neither expires connections nor extends them.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

// Header names and tokens compare without regard to case. The casts matter because tolower is
// undefined for a negative char.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Compares whole trimmed items: in "close, Upgrade" the token "upgrade" is found, while "closed"
// does not count as "close".
bool HasToken(std::string_view list, std::string_view token) {
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    std::string_view item = list.substr(0, comma);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    if (SameLetters(item, token)) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 503:
      return "Service Unavailable";
    default:
      return "Unknown";
  }
}

// strchr also finds the terminating zero, so without the '\0' test a NUL byte would pass as a
// token character.
bool TokenCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

// What a request's head says, or the status to refuse it with.
struct Head {
  HttpRequest request;
  // Stays 0 when the header is absent, which makes such a request end at its blank line.
  std::size_t contentLength = 0;
  bool keepAlive = true;
  bool expectsContinue = false;
  int refusal = 0;  // 0: none
  std::string refusalText;
};

// `text` is the head without its closing blank line. The first error found decides the refusal,
// and the other fields may then be half filled, so callers must look at `refusal` first.
Head ParseHead(std::string_view text) {
  Head head;
  auto refuse = [&](int status, std::string reason) {
    head.refusal = status;
    head.refusalText = std::move(reason);
    return head;
  };
  std::size_t lineEnd = text.find("\r\n");
  std::string_view line = text.substr(0, lineEnd);
  std::size_t space1 = line.find(' ');
  // A missing first space carries npos into space2, so one test covers both. For "GET /a HTTP/1.1"
  // the spaces are at 3 and 6; a third space would land in the version and fail its exact
  // comparison.
  std::size_t space2 = space1 == std::string_view::npos ? space1 : line.find(' ', space1 + 1);
  if (space2 == std::string_view::npos) return refuse(400, "Invalid request");
  std::string_view method = line.substr(0, space1);
  std::string_view target = line.substr(space1 + 1, space2 - space1 - 1);
  std::string_view version = line.substr(space2 + 1);
  if (method.empty() || !std::all_of(method.begin(), method.end(), TokenCharacter) ||
      target.empty() || target.front() != '/' ||
      std::any_of(target.begin(), target.end(),
                  [](unsigned char c) { return c <= 0x20 || c == 0x7f; }) ||
      (version != "HTTP/1.1" && version != "HTTP/1.0"))
    return refuse(400, "Invalid request");
  head.request.method = std::string(method);
  head.request.target = std::string(target);
  // With no '?' find gives npos and the path is the whole target; "/a?b=1" gives "/a".
  head.request.path = std::string(target.substr(0, target.find('?')));
  // The version sets the default, and a Connection header further down may override it.
  head.keepAlive = version == "HTTP/1.1";

  bool sawLength = false;
  std::string_view rest = lineEnd == std::string_view::npos ? "" : text.substr(lineEnd + 2);
  while (!rest.empty()) {
    std::size_t end = rest.find("\r\n");
    std::string_view field = rest.substr(0, end);
    rest = end == std::string_view::npos ? "" : rest.substr(end + 2);
    if (field.empty()) break;
    std::size_t colon = field.find(':');
    // Refuses a space before the colon, and also a folded line, since it begins with a space or
    // tab.
    if (colon == 0 || colon == std::string_view::npos ||
        !std::all_of(field.begin(), field.begin() + colon, TokenCharacter))
      return refuse(400, "Invalid request");
    std::string_view name = field.substr(0, colon);
    std::string_view value = field.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    if (SameLetters(name, "Content-Length")) {
      std::size_t length = 0;
      // Parsing to an unsigned type takes no sign, and the end pointer must reach the end of the
      // value, so "+5", "-5", "12a" and a number too large are all refused.
      auto [ptr, error] = std::from_chars(value.data(), value.data() + value.size(), length);
      // A repeated length is accepted only if it is the same number; with 5 and then 6 the end of
      // the body would be ambiguous.
      if (value.empty() || error != std::errc() || ptr != value.data() + value.size() ||
          (sawLength && length != head.contentLength))
        return refuse(400, "Invalid request");
      head.contentLength = length;
      sawLength = true;
    } else if (SameLetters(name, "Transfer-Encoding")) {
      // Forms are small and sent whole; a chunked body is not taken.
      return refuse(411, "Invalid request");
    } else if (SameLetters(name, "Connection")) {
      if (HasToken(value, "close")) head.keepAlive = false;
      if (HasToken(value, "keep-alive")) head.keepAlive = true;
    } else if (SameLetters(name, "Expect")) {
      if (!SameLetters(value, "100-continue")) return refuse(400, "Invalid request");
      head.expectsContinue = true;
    }
    head.request.headers.emplace_back(std::string(name), std::string(value));
  }
  return head;
}

}  // namespace

// Returns the first match in arrival order. The view points into this request and must not outlive
// it; an absent header and an empty one look the same.
std::string_view HttpRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (SameLetters(key, name)) return value;
  return {};
}

struct HttpServer::Impl {
  // Reading collects and answers requests, Writing waits for room to send the rest of a reply, and
  // Draining discards input after the last reply. Serve picks its path by this value at each
  // event.
  enum class Phase { Reading, Writing, Draining };

  struct Connection {
    explicit Connection(int socket) : fd(socket) {}
    int fd;
    Phase phase = Phase::Reading;
    std::string in;   // received, not yet answered
    std::string out;  // the reply's bytes not yet sent
    // Offset into `out`: the reply is kept whole there, and the bytes from here on are still to
    // go.
    std::size_t sent = 0;
    // Decided when the reply is composed and kept here, because the last bytes may go out in a
    // later event, perhaps on another worker.
    bool closeAfterWrite = false;
    // The head is parsed again each time more of the body arrives; this keeps the interim reply
    // from being sent each time.
    bool continueSent = false;
    int served = 0;
    std::int64_t requestStart;  // the first byte of the request being read (or the accept)
    std::int64_t bodyProgress = 0;
    // Set once when draining starts, so a client that keeps sending cannot extend it.
    std::int64_t drainUntil = 0;
    // Read by the sweeper and by the accepting worker at the connection cap.
    std::atomic<std::int64_t> deadline{kNever};
    std::atomic<bool> idle{false};  // waiting for a keep-alive request
    // Set by whoever shuts the socket down first. The descriptor stays open until a worker or Stop
    // closes it, so its number cannot be reused meanwhile.
    std::atomic<bool> expired{false};
  };

  Impl(HttpLimits given, Handler h) : limits(given), handler(std::move(h)) {
    // Without at least one worker nothing would be served.
    limits.threads = std::max(1, limits.threads);
    limits.keepAliveMaxCount = std::max(1, limits.keepAliveMaxCount);
    if (limits.maxConnections == 0) {
      rlimit files{};
      ::getrlimit(RLIMIT_NOFILE, &files);
      // Room left for the database connections, the media files and the log.
      std::size_t limit = files.rlim_cur == RLIM_INFINITY ? 65536 : files.rlim_cur;
      // For example, with 1024 descriptors and 8 threads the cap is 1024 - 64 - 16 = 944; with 100
      // descriptors it is 50.
      limits.maxConnections = limit > 128 ? limit - 64 - 2 * limits.threads : limit / 2;
    }
  }

  ~Impl() {
    // Stop sets the listener to -1 once closed, so it is not closed twice here. The threads must
    // be gone by now, which the HttpServer destructor ensures by calling Stop first.
    for (int fd : {listener, wake, epoll})
      if (fd >= 0) ::close(fd);
  }

  // --- epoll bookkeeping -------------------------------------------------------------------

  void Arm(Connection& c, std::uint32_t events, std::int64_t deadline) {
    // Stored before the epoll call, because afterwards another worker may already have set kNever,
    // and a late store would let the sweeper cut off a connection in use.
    c.deadline = deadline;
    epoll_event event{};
    event.events = events | EPOLLONESHOT | EPOLLRDHUP;
    event.data.ptr = &c;
    // After this call another worker may own the connection: nothing here touches it again.
    if (::epoll_ctl(epoll, EPOLL_CTL_MOD, c.fd, &event) != 0) Close(c);
  }

  void Close(Connection& c) {
    // Closing the descriptor and erasing its entry happen under one lock. Once closed, the kernel
    // may give the same number, say 17, to a new connection in AcceptSome, whose insert must not
    // meet the old entry. Callers must not hold tableMutex, and that goes for Arm too, as it may
    // end up here.
    std::lock_guard lock(tableMutex);
    int fd = c.fd;
    ::epoll_ctl(epoll, EPOLL_CTL_DEL, fd, nullptr);
    ::close(fd);
    table.erase(fd);  // destroys c
  }

  // The listener is one-shot, so a single worker accepts at a time; leaving AcceptSome without
  // this call would stop new connections for good.
  void RearmListener() {
    epoll_event event{};
    event.events = EPOLLIN | EPOLLONESHOT;
    event.data.ptr = &listener;
    ::epoll_ctl(epoll, EPOLL_CTL_MOD, listener, &event);
  }

  // --- accepting -----------------------------------------------------------------------------

  void AcceptSome() {
    // The batch is bounded so this worker gets back to serving. Connections still in the backlog
    // raise a new event as soon as the listener is armed again.
    for (int i = 0; i < 256; ++i) {
      int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        // Out of descriptors: the rest wait in the backlog a moment rather than spin here.
        if (errno == EMFILE || errno == ENFILE)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // An empty backlog ends the batch this way too; the listener is armed again whatever the
        // error was.
        break;
      }
      int yes = 1;
      // Replies go out in one write, but a reply that waits for the client's delayed ACK would
      // add tens of milliseconds.
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
      auto connection = std::make_unique<Connection>(fd);
      connection->requestStart = NowMs();
      // Counted from the accept, so a client that connects and sends nothing is cut off as well.
      connection->deadline = connection->requestStart + limits.headerDeadline.count();
      Connection& c = *connection;
      {
        // The entry goes in before the socket joins epoll, since an event may reach another worker
        // at once. If that worker wants to close the connection, it waits for this lock and then
        // finds the entry.
        std::lock_guard lock(tableMutex);
        // With nothing idle to shed, the newcomer is closed without a reply. A shed connection
        // stays in the table until its worker closes it, so the size can pass the cap for a
        // moment.
        if (table.size() >= limits.maxConnections && !ShedIdleLocked()) {
          ::close(fd);
          continue;
        }
        table.emplace(fd, std::move(connection));
        epoll_event event{};
        event.events = EPOLLIN | EPOLLONESHOT | EPOLLRDHUP;
        event.data.ptr = &c;
        if (::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event) != 0) {
          ::close(fd);
          table.erase(fd);
        }
      }
    }
    RearmListener();
  }

  // At the connection cap, an idle keep-alive connection makes room for a new one.
  bool ShedIdleLocked() {
    for (auto& [fd, c] : table) {
      // The caller holds tableMutex. `exchange` returns the old value, so a connection already
      // expired is not counted as making room a second time.
      if (c->idle.load() && !c->expired.exchange(true)) {
        ::shutdown(fd, SHUT_RDWR);
        return true;
      }
    }
    return false;
  }

  // --- serving -------------------------------------------------------------------------------

  void Work() {
    epoll_event event{};
    while (!stopping.load()) {
      // Takes one event per call, so a slow handler does not hold back events for other
      // connections.
      int n = ::epoll_wait(epoll, &event, 1, -1);
      if (n <= 0 || stopping.load()) continue;
      // The counter is not read, so the event stays ready for the other workers, and the loop
      // condition ends this one.
      if (event.data.ptr == &wake) continue;
      if (event.data.ptr == &listener) {
        AcceptSome();
        continue;
      }
      Serve(*static_cast<Connection*>(event.data.ptr), event.events);
    }
  }

  void Serve(Connection& c, std::uint32_t events) {
    c.deadline = kNever;  // ours until armed again
    c.idle = false;
    // The socket was shut down by the sweeper or to make room; closing is left to the worker that
    // owns the connection.
    if (c.expired.load()) return Close(c);
    if (c.phase == Phase::Writing) {
      if (!Flush(c)) return Close(c);
      if (c.sent < c.out.size()) return Arm(c, EPOLLOUT, NowMs() + limits.writeStall.count());
      return AfterReply(c);
    }
    bool ended = false;
    if (!ReadAvailable(c, ended)) return Close(c);
    if (c.phase == Phase::Draining) {
      c.in.clear();
      if (ended || (events & (EPOLLHUP | EPOLLERR)) || NowMs() >= c.drainUntil) return Close(c);
      return Arm(c, EPOLLIN, c.drainUntil);
    }
    // A client may close its sending side right after its request, so whole requests already
    // buffered are still answered.
    if (ended && c.in.empty()) return Close(c);
    Process(c, ended);
  }

  // Reads what is there without waiting. False on a broken connection.
  bool ReadAvailable(Connection& c, bool& ended) {
    char buffer[16 * 1024];
    // Enough for one request of the largest size plus a read. Beyond that, bytes wait in the
    // kernel, which slows the sender, and epoll reports them again at the next arming.
    std::size_t cap = limits.maxHeaderBytes + limits.maxBodyBytes + sizeof buffer;
    while (c.in.size() < cap || c.phase == Phase::Draining) {
      ssize_t got = ::recv(c.fd, buffer, sizeof buffer, 0);
      if (got > 0) {
        // A later request is timed from its first byte. The first one keeps the accept time, so
        // waiting before sending gains nothing.
        if (c.in.empty() && c.phase == Phase::Reading && c.served > 0) c.requestStart = NowMs();
        if (c.phase != Phase::Draining) c.in.append(buffer, static_cast<std::size_t>(got));
        c.bodyProgress = NowMs();
        continue;
      }
      if (got == 0) {
        ended = true;
        return true;
      }
      // An interrupted read counts as nothing more for now; epoll reports data still waiting once
      // the connection is armed again.
      return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
    return true;
  }

  // Answers every whole request in the buffer, then waits for more (or closes).
  void Process(Connection& c, bool ended) {
    for (;;) {
      std::size_t headEnd = c.in.find("\r\n\r\n");
      if (headEnd == std::string::npos) {
        if (c.in.size() > limits.maxHeaderBytes)
          return Refuse(c, 431, "Invalid request: header too large");
        if (ended) return Close(c);
        return WaitForMore(c);
      }
      // Needed besides the test above: an overlong head can arrive together with its end, and then
      // the first test is not reached.
      if (headEnd > limits.maxHeaderBytes)
        return Refuse(c, 431, "Invalid request: header too large");
      // Parsing starts afresh on every call until the body is whole. The head owns copies of its
      // strings, so erasing from `in` below does not disturb it.
      Head head = ParseHead(std::string_view(c.in).substr(0, headEnd));
      if (head.refusal != 0) return Refuse(c, head.refusal, head.refusalText);
      // Checked before the sum below, which a huge Content-Length could otherwise overflow, and
      // before any waiting for the body.
      if (head.contentLength > limits.maxBodyBytes)
        return Refuse(c, 413, "Invalid request: form too large");
      // A head of 100 bytes with a length of 20 gives 124: the body starts at 104, after the four
      // bytes of the blank line.
      std::size_t whole = headEnd + 4 + head.contentLength;
      if (c.in.size() < whole) {
        if (ended) return Close(c);
        if (head.expectsContinue && !c.continueSent) {
          static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
          ::send(c.fd, kContinue.data(), kContinue.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
          c.continueSent = true;
        }
        return WaitForMore(c);
      }
      head.request.body = c.in.substr(headEnd + 4, head.contentLength);
      // Only this request is removed; bytes of a following one move to the front for the next
      // pass.
      c.in.erase(0, whole);
      c.continueSent = false;
      ++c.served;
      HttpResponse response = Answer(head.request);
      // `served` already counts this request, so with a limit of 100 the 100th reply is the one
      // that closes.
      bool keepAlive = head.keepAlive && c.served < limits.keepAliveMaxCount && !stopping.load();
      Compose(c, response, head.request.method == "HEAD", keepAlive);
      c.closeAfterWrite = !keepAlive;
      if (!Flush(c)) return Close(c);
      if (c.sent < c.out.size()) {
        // Requests still buffered wait until this reply is out, which keeps replies in order and
        // `out` from being overwritten.
        c.phase = Phase::Writing;
        return Arm(c, EPOLLOUT, NowMs() + limits.writeStall.count());
      }
      if (c.closeAfterWrite) return EndConnection(c);
      c.requestStart = NowMs();
      if (c.in.empty()) return WaitForMore(c);
    }
  }

  void AfterReply(Connection& c) {
    c.phase = Phase::Reading;
    c.out.clear();
    c.sent = 0;
    if (c.closeAfterWrite) return EndConnection(c);
    c.requestStart = NowMs();
    if (c.in.empty()) return WaitForMore(c);
    // False even if the client has closed: the next read returns 0 again and reports it then.
    Process(c, false);
  }

  void WaitForMore(Connection& c) {
    std::int64_t now = NowMs();
    std::int64_t deadline;
    // Only a connection between requests counts as idle. One that has not yet sent its first
    // request stays under the header deadline and cannot be shed.
    if (c.in.empty() && c.served > 0) {
      deadline = now + limits.idleTimeout.count();
      c.idle = true;
    } else {
      std::size_t headEnd = c.in.find("\r\n\r\n");
      // Say the limits are 10 s for the header, 30 s for the body and 5 s of stall. For a request
      // begun at 0 whose last bytes came at 12 s, the deadline is the earlier of 17 s and 40 s, so
      // 17 s.
      std::int64_t headerDue = c.requestStart + limits.headerDeadline.count();
      if (headEnd == std::string::npos) {
        deadline = headerDue;
      } else {
        // The header is in; the body must keep coming, and come whole in time.
        deadline = std::min(c.bodyProgress + limits.bodyStall.count(),
                            headerDue + limits.bodyDeadline.count());
      }
    }
    Arm(c, EPOLLIN, deadline);
  }

  HttpResponse Answer(const HttpRequest& request) {
    try {
      // An exception leaving a worker thread would end the whole process; here it costs one
      // request a 500, and the connection can go on.
      return handler(request);
    } catch (...) {
      return HttpResponse{500, "text/plain; charset=utf-8", "Invalid request: server fault", {}};
    }
  }

  void Compose(Connection& c, const HttpResponse& response, bool headOnly, bool keepAlive) {
    std::string& out = c.out;
    out.clear();
    c.sent = 0;
    // The 160 is only an estimate for the head; a longer one just grows the string.
    out.reserve(160 + (headOnly ? 0 : response.body.size()));
    out += "HTTP/1.1 ";
    out += std::to_string(response.status);
    out += ' ';
    out += Reason(response.status);
    out += "\r\nContent-Type: ";
    out += response.contentType;
    out += "\r\nContent-Length: ";
    // The body's size is stated even when a HEAD reply leaves the body out.
    out += std::to_string(response.body.size());
    // Content-Type and Content-Length are already written above, so a handler that adds them here
    // would send them twice.
    for (const auto& [name, value] : response.headers) {
      out += "\r\n";
      out += name;
      out += ": ";
      out += value;
    }
    out += keepAlive ? "\r\n\r\n" : "\r\nConnection: close\r\n\r\n";
    if (!headOnly) out += response.body;
  }

  // Sends what the socket takes now. False on a broken connection.
  bool Flush(Connection& c) {
    while (c.sent < c.out.size()) {
      // Without MSG_NOSIGNAL, writing to a socket the client has closed would raise SIGPIPE, which
      // ends the process by default.
      ssize_t n =
          ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        c.sent += static_cast<std::size_t>(n);
        continue;
      }
      // True here means the socket is full for now, so callers compare `sent` with the size of
      // `out` to learn whether the reply is complete.
      return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
    return true;
  }

  // A refusal ends the connection.
  void Refuse(Connection& c, int status, const std::string& text) {
    HttpResponse response{status, "text/plain; charset=utf-8", text, {}};
    Compose(c, response, false, false);
    c.closeAfterWrite = true;
    // After a refused head it is not known where the next request begins, so the rest is dropped
    // rather than parsed.
    c.in.clear();
    if (!Flush(c)) return Close(c);
    if (c.sent < c.out.size()) {
      c.phase = Phase::Writing;
      return Arm(c, EPOLLOUT, NowMs() + limits.writeStall.count());
    }
    EndConnection(c);
  }

  // Ends a connection after its last reply: the sending side is closed, and what the client
  // still sends is read and dropped until it closes too (for two seconds at most), so the reply
  // is not lost to the reset that closing with unread bytes would send.
  void EndConnection(Connection& c) {
    c.in.clear();
    ::shutdown(c.fd, SHUT_WR);
    // Phase and time limit are set before Arm, after which another worker may already be reading
    // them.
    c.phase = Phase::Draining;
    c.drainUntil = NowMs() + 2000;
    Arm(c, EPOLLIN, c.drainUntil);
  }

  // --- deadlines -----------------------------------------------------------------------------

  void Sweep() {
    std::unique_lock wait(sweepMutex);
    while (!stopping.load()) {
      // A notify that arrives outside the wait is lost, but the 100 ms timeout still brings the
      // loop back to `stopping`. Deadlines are therefore kept to about that precision.
      sweepWake.wait_for(wait, std::chrono::milliseconds(100));
      std::int64_t now = NowMs();
      // While this is held no entry can be destroyed and no listed descriptor closed, so the
      // shutdown below cannot hit a reused number.
      std::lock_guard lock(tableMutex);
      for (auto& [fd, c] : table)
        if (c->deadline.load() < now && !c->expired.exchange(true)) ::shutdown(fd, SHUT_RDWR);
    }
  }

  HttpLimits limits;
  Handler handler;
  int listener = -1;
  int wake = -1;
  int epoll = -1;
  std::atomic<bool> stopping = false;
  std::vector<std::thread> workers;
  std::thread sweeper;
  std::mutex sweepMutex;
  std::condition_variable sweepWake;
  mutable std::mutex tableMutex;
  // Each Connection keeps one heap address for life, as epoll holds a raw pointer to it.
  std::unordered_map<int, std::unique_ptr<Connection>> table;
};

HttpServer::HttpServer(HttpLimits limits, Handler handler)
    : impl_(std::make_unique<Impl>(limits, std::move(handler))) {}

HttpServer::~HttpServer() {
  Stop();
}

engine::Result<int> HttpServer::Listen(const std::string& host, int port) {
  Impl& s = *impl_;
  std::string where = host + ":" + std::to_string(port);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
    return engine::Fail("server: " + host + " is not an IPv4 address");
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return engine::Fail("server: cannot make a socket: " + std::string(strerror(errno)));
  // SO_REUSEADDR alone: SO_REUSEPORT would let a second server share a port in use instead of
  // failing to start.
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 4096) != 0) {
    // Taken before close, which may change errno.
    std::string reason = strerror(errno);
    ::close(fd);
    return engine::Fail("server: cannot listen on " + where + ": " + reason);
  }
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  s.listener = fd;
  // The port actually bound, read back from the socket: with port 0 the kernel picks one.
  return static_cast<int>(ntohs(address.sin_port));
}

void HttpServer::Start() {
  Impl& s = *impl_;
  // Does nothing without a successful Listen, or while the workers are already running.
  if (s.listener < 0 || !s.workers.empty()) return;
  s.epoll = ::epoll_create1(EPOLL_CLOEXEC);
  s.wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  epoll_event event{};
  event.events = EPOLLIN | EPOLLONESHOT;
  event.data.ptr = &s.listener;
  ::epoll_ctl(s.epoll, EPOLL_CTL_ADD, s.listener, &event);
  event.events = EPOLLIN;  // level-triggered: every worker sees the stop
  event.data.ptr = &s.wake;
  ::epoll_ctl(s.epoll, EPOLL_CTL_ADD, s.wake, &event);
  // Cleared before the threads start, since they leave their loops when it is set.
  s.stopping = false;
  for (int i = 0; i < s.limits.threads; ++i) s.workers.emplace_back([&s] { s.Work(); });
  s.sweeper = std::thread([&s] { s.Sweep(); });
}

void HttpServer::Stop() {
  Impl& s = *impl_;
  if (s.workers.empty()) return;
  // Set before the wake-up, so a woken worker finds it. Stop must not be called from a handler, as
  // the worker would then join itself.
  s.stopping = true;
  std::uint64_t one = 1;
  if (::write(s.wake, &one, sizeof one) < 0) {
    // An eventfd write fails only when its counter is full, and then it is readable anyway.
  }
  s.sweepWake.notify_all();
  // A worker in the middle of a request finishes it first, so Stop takes as long as the slowest
  // running handler.
  for (std::thread& worker : s.workers) worker.join();
  s.workers.clear();
  s.sweeper.join();
  std::lock_guard lock(s.tableMutex);
  // With the threads gone no connection has an owner, so they are closed directly; a reply only
  // partly sent is cut short.
  for (auto& [fd, c] : s.table) ::close(fd);
  s.table.clear();
  ::close(s.listener);
  // Start needs a new Listen after this.
  s.listener = -1;
}

std::size_t HttpServer::OpenConnections() const {
  // Connections that are draining, or expired but not yet closed, are counted too.
  std::lock_guard lock(impl_->tableMutex);
  return impl_->table.size();
}

}  // namespace backend
