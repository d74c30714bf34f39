// A backend started in-process on a free loopback port with the demo data, on the run's store
// (TestStore.h), and a plain HTTP client over a socket, so tests can send exactly the bytes they
// mean (raw targets, broken forms).
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "TestStore.h"
#include "backend/DemoData.h"
#include "backend/Schema.h"
#include "backend/Server.h"
#include "engine/TempFolder.h"

namespace chainline_test {

// headers includes the status line and stops before the blank line; body is the raw rest, with any
// chunked framing still in it.
struct HttpReply {
  int status = 0;  // 0: no reply at all
  std::string headers;
  std::string body;
};

using Fields = std::vector<std::pair<std::string, std::string>>;

// Sends `request` as it is on a new connection and reads the reply until the server closes it.
inline HttpReply SendRaw(int port, const std::string& request) {
  HttpReply reply;
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return reply;
  }
  // send may take only part of the request, so the loop continues from the first unsent byte.
  // MSG_NOSIGNAL turns a closed connection into an error result instead of a SIGPIPE that would
  // end the test process.
  for (std::size_t sent = 0; sent < request.size();) {
    ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may stop reading an oversized request
    sent += static_cast<std::size_t>(n);
  }
  std::string raw;
  char buffer[4096];
  // recv returns 0 once the server closes, so requests should carry "Connection: close", as
  // PostRequest and GetRequest do; otherwise this waits until the server gives up the idle
  // connection.
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) raw.append(buffer, n);
  ::close(fd);
  std::size_t split = raw.find("\r\n\r\n");
  // Without a complete HTTP/1.1 header block the status stays 0. "HTTP/1.1 " is 9 characters long,
  // so in "HTTP/1.1 404 Not Found" the three from index 9 are 404.
  if (raw.rfind("HTTP/1.1 ", 0) != 0 || split == std::string::npos) return reply;
  reply.status = std::stoi(raw.substr(9, 3));
  reply.headers = raw.substr(0, split);
  reply.body = raw.substr(split + 4);
  return reply;
}

inline std::string Encode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // unsigned char matters: a byte of 0x80 or more can be negative as plain char, which isalnum
  // must not be given and which would index hex out of range.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      // The high half of the byte comes first: a space, 0x20, becomes %20.
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Keeps the given order and repeated names: A with "1 2" and B with "&" give A=1%202&B=%26. No
// fields give an empty body.
inline std::string FormBody(const Fields& fields) {
  std::string body;
  for (const auto& [name, value] : fields)
    body += (body.empty() ? "" : "&") + Encode(name) + "=" + Encode(value);
  return body;
}

// Content-Length is the body's byte count; path, type and body go out as given, so a form that is
// broken on purpose stays broken.
inline std::string PostRequest(const std::string& path, const std::string& body,
                               const std::string& type = "application/x-www-form-urlencoded") {
  return "POST " + path +
         " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: " + type +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

inline std::string GetRequest(const std::string& target) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

// The exchanges' paths and this game's demo identity.
inline const std::string kProjectPath = "/varn/fetchproject.php";
inline const std::string kPlacementsPath = "/varn/fetchadplacements.php";
inline const std::string kMediationPath = "/sylvex/fetchServerAdIds.php";
inline const std::string kPromotedPath = "/torvelads/scripts/fetchcpproject.php";
inline const std::string kMediaListPath = "/torvelads/scripts/fetchcpadurl.php";
inline const std::string kSignature(backend::kDemoSignature);
inline const std::string kProjectId = std::to_string(backend::kDemoProjectId);

class BackendTest : public TempFolderTest {
 protected:
  void SetUp() override {
    CHAINLINE_SKIP_WITHOUT_STORE();
    database_ = TestStore::Fresh(folder(), "backend");
    StartServer();
  }

  // The demo rows are seeded here without their media files (the tests that need files write
  // their own), which keeps the seed fast.
  void StartServer(bool demo = true) {
    // Seeding uses its own database handle, gone before the server starts. With demo false the
    // server runs on whatever the database already holds.
    if (demo) SeedWithoutMedia();
    backend::ServerOptions options;
    options.database = database();
    options.media = media();
    options.keepAliveMaxCount = 1;  // a quick stop
    // The server may log from its worker threads, so the lock is shared with LogLines. Each line
    // is copied, because the view may not outlive the call.
    options.log = [this](std::string_view line) {
      std::lock_guard lock(logMutex_);
      log_.emplace_back(line);
    };
    server_ = std::make_unique<backend::Server>(std::move(options));
    auto started = server_->Start();
    ASSERT_TRUE(started) << started.message();
  }

  const std::string& database() const { return database_; }
  std::filesystem::path media() const { return folder() / "media"; }

  // The schema has to be in place before the demo rows can go in.
  void SeedWithoutMedia() {
    auto db = backend::Database::Open(database());
    ASSERT_TRUE(db) << db.message();
    auto migrated = backend::MigrateSchema(*db);
    ASSERT_TRUE(migrated) << migrated.message();
    auto seeded = backend::SeedDemoData(*db, {});
    ASSERT_TRUE(seeded) << seeded.message();
  }

  HttpReply Post(const std::string& path, const Fields& fields) {
    return SendRaw(server_->port(), PostRequest(path, FormBody(fields)));
  }
  HttpReply Get(const std::string& target) { return SendRaw(server_->port(), GetRequest(target)); }

  // The forms the game sends, in its field order.
  static Fields ProjectForm(std::string platform = "Google", std::string signature = kSignature) {
    return {{"ProjectId", kProjectId},
            {"Signature", std::move(signature)},
            {"Version", "0.1.0"},
            {"Platform", std::move(platform)}};
  }
  static Fields PlacementsForm(std::string platform = "Google") {
    return {
        {"ProjectId", kProjectId}, {"Signature", kSignature}, {"Platform", std::move(platform)}};
  }
  // Signature comes before ProjectId here, the reverse of PlacementsForm, so the two cannot share
  // one list without changing the bytes sent.
  static Fields MediationForm(std::string platform = "Google") {
    return {
        {"Signature", kSignature}, {"ProjectId", kProjectId}, {"Platform", std::move(platform)}};
  }
  static Fields PromotedForm() {
    return {{"ProjectId", kProjectId},
            {"Signature", kSignature},
            {"Platform", "Google"},
            {"Brand", "Quillby"},
            {"Category", "Racing"}};
  }
  // Numbers the projects from 1: "7" and "9" give ProjectId1=7, ProjectId2=9, then Signature,
  // Platform and Count=2. An empty list gives Count=0 and no ProjectId field.
  static Fields MediaListForm(const std::vector<std::string>& projects) {
    Fields fields;
    for (std::size_t i = 0; i < projects.size(); ++i)
      fields.emplace_back("ProjectId" + std::to_string(i + 1), projects[i]);
    fields.emplace_back("Signature", kSignature);
    fields.emplace_back("Platform", "Google");
    fields.emplace_back("Count", std::to_string(projects.size()));
    return fields;
  }

  // Returns a copy taken under the lock, so a test can go through it while the server still logs.
  std::vector<std::string> LogLines() {
    std::lock_guard lock(logMutex_);
    return log_;
  }

  std::unique_ptr<backend::Server> server_;

 private:
  std::string database_;
  std::mutex logMutex_;
  std::vector<std::string> log_;
};

}  // namespace chainline_test
