// Slow and idle clients never hold a worker: a header that drips, a body that stalls and a
// keep-alive connection left idle are each closed at their deadline, and a normal request is
// answered all the while.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

#include "BackendFixture.h"

namespace chainline_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

int Connect(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Waits up to `limit` for the server to close `fd`; how long that took, or nullopt.
std::optional<Clock::duration> TimeToClose(int fd, Clock::time_point since, Clock::duration limit) {
  char byte;
  while (Clock::now() - since < limit) {
    pollfd wait{fd, POLLIN, 0};
    if (::poll(&wait, 1, 20) > 0) {
      ssize_t got = ::recv(fd, &byte, 1, MSG_DONTWAIT);
      if (got == 0 || (got < 0 && errno == ECONNRESET)) return Clock::now() - since;
    }
  }
  return std::nullopt;
}

bool Send(int fd, std::string_view bytes) {
  return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

class SlowClientTest : public BackendTest {
 protected:
  void SetUp() override {}  // each test starts its server with its own deadlines

  void Start(std::chrono::milliseconds header, std::chrono::milliseconds body, int idleSeconds) {
    database_ = TestStore::Fresh(folder(), "slow");
    {
      auto db = backend::Database::Open(database_);
      ASSERT_TRUE(db && backend::MigrateSchema(*db) && backend::SeedDemoData(*db, {}));
    }
    backend::ServerOptions options;
    options.database = database_;
    options.headerDeadline = header;
    options.bodyStall = body;
    options.keepAliveTimeoutSeconds = idleSeconds;
    options.log = [](std::string_view) {};
    server_ = std::make_unique<backend::Server>(std::move(options));
    ASSERT_TRUE(server_->Start());
  }

  // One normal request on a new connection: its latency, or nullopt when it got no answer.
  std::optional<Clock::duration> NormalRequest() {
    auto start = Clock::now();
    HttpReply reply = SendRaw(server_->port(), PostRequest(kProjectPath, FormBody(ProjectForm())));
    if (reply.status != 200 || reply.body.rfind(R"({"TestAds":)", 0) != 0) return std::nullopt;
    return Clock::now() - start;
  }

  std::string database_;
};

TEST_F(SlowClientTest, EachWaitIsClosedAtItsDeadlineHoweverTheBytesDrip) {
  Start(600ms, 300ms, 1);
  struct Case {
    const char* what;
    std::string sent;                 // right after connecting
    std::string drip;                 // one byte of it every 100 ms
    std::chrono::milliseconds least;  // not closed before this
  };
  const std::string head = "POST " + kProjectPath +
                           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                           "application/x-www-form-urlencoded\r\nContent-Length: 200\r\n\r\n";
  const std::vector<Case> cases{
      {"a header dripping a byte every 100 ms", "", head, 600ms},
      {"a body that stalls", head + "ProjectId=1027", "", 300ms},
      {"a header and no body after it", head, "", 300ms},
      {"nothing sent at all", "", "", 600ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int fd = Connect(server_->port());
    ASSERT_GE(fd, 0);
    auto start = Clock::now();
    ASSERT_TRUE(c.sent.empty() || Send(fd, c.sent));
    std::optional<Clock::duration> closed;
    for (std::size_t i = 0; !closed && Clock::now() - start < 3s; ++i) {
      if (i < c.drip.size()) Send(fd, c.drip.substr(i, 1));
      closed = TimeToClose(fd, start, Clock::now() - start + 100ms);
    }
    ::close(fd);
    ASSERT_TRUE(closed) << "still open after 3 s";
    EXPECT_GE(*closed, c.least);
    EXPECT_LT(*closed, c.least + 1s);
  }
  // An idle keep-alive connection: one request answered, then closed after the idle second.
  int fd = Connect(server_->port());
  ASSERT_TRUE(Send(fd, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
  char reply[512];
  ASSERT_GT(::recv(fd, reply, sizeof reply, 0), 0);
  auto idle = TimeToClose(fd, Clock::now(), 3s);
  ::close(fd);
  ASSERT_TRUE(idle);
  EXPECT_GE(*idle, 900ms);
}

TEST_F(SlowClientTest, AThousandDrippingHeadersDoNotDelayANormalRequest) {
  constexpr int kDrippers = 1000;
  // Both ends of each connection are in this process, beside the test binary's own files.
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  if (files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  if (files.rlim_cur < 2 * kDrippers + 256)
    GTEST_SKIP() << "the descriptor limit " << files.rlim_cur << " is below the "
                 << 2 * kDrippers + 256 << " this test needs (ulimit -Hn)";
  Start(10s, 5s, 5);  // the deadlines the backend has by default
  std::vector<int> drippers;
  for (int i = 0; i < kDrippers; ++i) {
    int fd = Connect(server_->port());
    ASSERT_GE(fd, 0) << "connection " << i;
    drippers.push_back(fd);
  }
  const std::string head = "POST " + kProjectPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  auto start = Clock::now();
  std::atomic<bool> done = false;
  std::thread drip([&] {
    for (std::size_t i = 0; !done; ++i) {
      for (int fd : drippers) Send(fd, head.substr(i % head.size(), 1));
      for (int t = 0; t < 20 && !done; ++t) std::this_thread::sleep_for(100ms);
    }
  });
  // Throughout the drip and after the server has closed the drippers at their 10 s deadline.
  Clock::duration worst{};
  int answered = 0, unanswered = 0;
  while (Clock::now() - start < 12s) {
    auto latency = NormalRequest();
    if (latency) {
      ++answered;
      worst = std::max(worst, *latency);
    } else {
      ++unanswered;
    }
    std::this_thread::sleep_for(100ms);
  }
  std::size_t stillOpen = server_->OpenConnections();
  done = true;
  drip.join();
  for (int fd : drippers) ::close(fd);
  auto worstMs = std::chrono::duration_cast<std::chrono::milliseconds>(worst).count();
  RecordProperty("worst_normal_request_ms", static_cast<int>(worstMs));
  std::cout << answered << " normal requests beside " << kDrippers
            << " dripping headers, the slowest in " << worstMs << " ms\n";
  EXPECT_EQ(unanswered, 0);
  EXPECT_GT(answered, 50);
  // A held worker would show as seconds (a drip comes every 2 s); the goal is within 100 ms,
  // met with room on a quiet machine (the figure above), but this runs beside other tests.
  EXPECT_LT(worstMs, 1000);
  EXPECT_LE(stillOpen, 2u) << "the drippers outlived their header deadline";
}

TEST_F(SlowClientTest, KeepAliveAndPipelinedRequestsAreAnsweredInOrder) {
  Start(10s, 5s, 5);
  int fd = Connect(server_->port());
  ASSERT_GE(fd, 0);
  const std::string project = PostRequest(kProjectPath, FormBody(ProjectForm()));
  std::string keepAlive = project;
  keepAlive.replace(keepAlive.find("Connection: close"), 17, "Connection: keep-alive");
  // Two requests in one write, then a third after the first replies; the last asks to close.
  ASSERT_TRUE(Send(fd, keepAlive + "HEAD / HTTP/1.1\r\nHost: x\r\n\r\n"));
  std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(Send(fd, GetRequest("/")));
  std::string raw;
  char buffer[4096];
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) raw.append(buffer, n);
  ::close(fd);
  const std::string record = Post(kProjectPath, ProjectForm()).body;
  const std::string text = "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\n";
  EXPECT_EQ(raw, text + "Content-Length: " + std::to_string(record.size()) + "\r\n\r\n" + record +
                     text + "Content-Length: 2\r\n\r\n" +  // HEAD: the length, no body
                     text + "Content-Length: 2\r\nConnection: close\r\n\r\nOK");
}

TEST_F(SlowClientTest, AClientThatAsksToContinueGetsItsAnswer) {
  Start(10s, 5s, 5);
  std::string request = PostRequest(kProjectPath, FormBody(ProjectForm()));
  std::size_t split = request.find("\r\n\r\n");
  int fd = Connect(server_->port());
  ASSERT_TRUE(Send(fd, request.substr(0, split) + "\r\nExpect: 100-continue\r\n\r\n"));
  char buffer[4096];
  ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(buffer, n), "HTTP/1.1 100 Continue\r\n\r\n");
  ASSERT_TRUE(Send(fd, request.substr(split + 4)));
  std::string raw;
  for (ssize_t got; (got = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) raw.append(buffer, got);
  ::close(fd);
  EXPECT_NE(raw.find("\r\n\r\n{\"TestAds\":"), std::string::npos) << raw;
}

}  // namespace
}  // namespace chainline_test
