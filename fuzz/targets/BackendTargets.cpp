// The reference backend's form parser and its request handling, in process: the server on a
// temporary database with the demo projects, asked over loopback with the fuzzer's bodies. No
// request may make it fail as a server (a 5xx), and it answers the next one.
#include <httplib.h>
#include <unistd.h>

#include <array>
#include <memory>

#include "FuzzTarget.h"
#include "backend/Form.h"
#include "backend/Server.h"

namespace chainline_fuzz {

namespace {

constexpr std::array<const char*, 6> kPaths = {
    "/varn/fetchproject.php",
    "/varn/fetchadplacements.php",
    "/sylvex/fetchServerAdIds.php",
    "/torvelads/scripts/fetchcpproject.php",
    "/torvelads/scripts/fetchcpadurl.php",
    "/getconfig/pubvendors",
};

constexpr std::array<const char*, 9> kFields = {"ProjectId", "Signature",  "Platform",
                                                "Version",   "Brand",      "Category",
                                                "Count",     "ProjectId1", "ProjectId2"};

struct Backend {
  // Apart from the scratch folder, which other targets empty.
  Backend()
      : folder(std::filesystem::temp_directory_path() /
               ("chainline-fuzz-backend-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(folder);
    backend::ServerOptions options;
    options.database = (folder / "backend.db").string();
    options.demo = true;
    options.threads = 2;
    options.log = [](std::string_view) {};
    server = std::make_unique<backend::Server>(std::move(options));
    if (auto started = server->Start(); !started) Broken("backend_request", started.message());
    client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    client->set_keep_alive(true);
    client->set_tcp_nodelay(true);  // a body after its headers must not wait for an ACK
  }
  ~Backend() {
    client.reset();
    server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path folder;
  std::unique_ptr<backend::Server> server;
  std::unique_ptr<httplib::Client> client;
};

Backend& TheBackend() {
  static Backend backend;
  return backend;
}

}  // namespace

void BackendForm(std::string_view input) {
  auto form = backend::Form::Parse(input);
  if (!form) {
    Check(!form.message().empty(), "backend_form", "a refusal says why");
    return;
  }
  Check(form->size() <= backend::Form::kMaxFields, "backend_form", "a bounded number of fields");
  for (const char* name : kFields) {
    if (auto value = form->Find(name)) {
      Check(!backend::HasControlCharacter(*value), "backend_form", "no control byte in a value");
      Check(value->size() <= backend::Form::kMaxTextLength, "backend_form", "a bounded value");
    }
    if (auto number = form->Number(name)) Check(*number >= 0, "backend_form", "numbers are >= 0");
  }
}

void BackendRequest(std::string_view input) {
  Backend& backend = TheBackend();
  const std::size_t which =
      input.empty() ? 0 : static_cast<unsigned char>(input[0]) % kPaths.size();
  const std::string body(input.empty() ? input : input.substr(1));
  httplib::Result answer =
      which + 1 == kPaths.size()
          ? backend.client->Get(kPaths[which])
          : backend.client->Post(kPaths[which], body, "application/x-www-form-urlencoded");
  Check(static_cast<bool>(answer), "backend_request", "the server answers");
  Check(answer->status < 500, "backend_request", "no request is a server fault");
}

}  // namespace chainline_fuzz
