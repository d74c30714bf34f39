// Cost of the frame's web step (WebClient::Poll, as the runtime's web hook runs it) on the game's
// libcurl transport, with no request in flight and with N requests waiting on a loopback server
// that never answers. One iteration is one web step.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/web/CurlTransport.h"
#include "engine/web/WebClient.h"

namespace {

// A listening socket that never accepts: connections complete in the kernel's backlog and the
// requests on them wait for a reply that never comes.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 128);
    socklen_t size = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &size);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

std::filesystem::path FreshFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "bench-web-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return std::filesystem::temp_directory_path();
  return pattern;
}

void WebStep(benchmark::State& state) {
  const auto requests = static_cast<int>(state.range(0));
  const std::filesystem::path data = FreshFolder();
  {
    SilentServer server;
    engine::RuntimeOptions options;
    options.assets = CHAINLINE_BUILD_ASSETS;
    options.dataDir = data;
    options.services.Provide<engine::web::WebTransport>(
        std::make_unique<engine::web::CurlTransport>());
    engine::Runtime runtime(std::move(options));
    engine::web::WebClient& client = engine::web::WebClient::Instance();
    std::vector<engine::web::WebCall> calls;
    for (int i = 0; i < requests; ++i) {
      engine::web::WebRequest request = engine::web::WebRequest::Get(server.Url());
      request.limits.timeoutSeconds = 3600;
      calls.push_back(client.Send(request));
    }
    for (int i = 0; i < 200; ++i) client.Poll();  // connected and waiting for the reply
    for (auto _ : state) client.Poll();
    state.counters["in_flight"] = static_cast<double>(client.InFlight());
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(WebStep)->Arg(0)->Arg(10)->ArgName("requests");

}  // namespace
