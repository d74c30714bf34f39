/*
 * Runs a throwaway PostgreSQL server in a temporary folder and hands out addresses of new
 * databases on it, reached through a Unix socket in that folder. Start finds the programs,
 * prepares the folder, runs initdb and then uses Resume for the first launch. The object owns the
 * folder, and its destructor stops the server before deleting it. Every server program goes
 * through RunTool, which turns a failure into a message.
 */
#include "postgres/PostgresServer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <vector>

#include "backend/Database.h"

extern char** environ;

namespace chainline_test {

namespace {

// The same id is written out as 65534 in RunTool's setpriv arguments; the two must agree, or the
// server could not use its folder.
constexpr uid_t kNobody = 65534;

bool Executable(const std::filesystem::path& file) {
  return ::access(file.c_str(), X_OK) == 0;
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// "a\nb\n\n" gives "b": trailing newlines go first, or the result would be empty.
std::string LastLine(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  std::size_t newline = text.rfind('\n');
  return newline == std::string::npos ? text : text.substr(newline + 1);
}

}  // namespace

// PATH wins over /usr/lib/postgresql; an empty path means neither has the programs.
std::filesystem::path PostgresProgramFolder() {
  if (const char* path = ::getenv("PATH")) {
    std::string_view rest = path;
    while (!rest.empty()) {
      std::size_t colon = rest.find(':');
      std::filesystem::path folder(std::string(rest.substr(0, colon)));
      // On PATH initdb may be a symbolic link, so the folder returned is the one holding the real
      // file.
      if (!folder.empty() && Executable(folder / "initdb") && Executable(folder / "pg_ctl"))
        return std::filesystem::canonical(folder / "initdb").parent_path();
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  std::filesystem::path newest;
  int newestVersion = 0;
  std::error_code error;
  // With the error code given, a missing folder yields no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
    // Versions compare as numbers, so 16 beats 9; a name that is not a number gives 0 and is
    // passed over.
    int version = std::atoi(entry.path().filename().c_str());
    if (version > newestVersion && Executable(entry.path() / "bin" / "initdb")) {
      newestVersion = version;
      newest = entry.path() / "bin";
    }
  }
  return newest;
}

PostgresServer::PostgresServer(std::filesystem::path bin, std::filesystem::path root)
    : bin_(std::move(bin)), root_(std::move(root)) {}

std::unique_ptr<PostgresServer> PostgresServer::Start(std::string& whyNot) {
  std::filesystem::path bin = PostgresProgramFolder();
  if (bin.empty()) {
    whyNot =
        "no PostgreSQL server programs (initdb, pg_ctl) on PATH or in /usr/lib/postgresql; "
        "scripts/setup installs them";
    return nullptr;
  }
  // mkdtemp replaces the X's in place, so `pattern` holds the real folder path afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "chainline-pg-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    whyNot = "cannot make a folder for the PostgreSQL server";
    return nullptr;
  }
  // From here on, each early return runs the destructor, which removes the folder.
  std::unique_ptr<PostgresServer> server(new PostgresServer(bin, pattern));
  std::filesystem::create_directories(server->root_ / "run");
  // initdb refuses to run as root, and mkdtemp's folder admits only its owner, so the folder and
  // its socket folder go to the user the tools run as. The "" entry is the root folder itself.
  if (::geteuid() == 0) {
    for (const char* inner : {"", "run"})
      if (::chown((server->root_ / inner).c_str(), kNobody, kNobody) != 0) {
        whyNot = "cannot give the PostgreSQL folder to nobody";
        return nullptr;
      }
  }
  auto made = server->RunTool("initdb", {"-D", (server->root_ / "data").string(), "-U", "chainline",
                                         "--auth=trust", "--no-locale", "-E", "UTF8", "--no-sync"});
  if (!made) {
    whyNot = made.message();
    return nullptr;
  }
  if (auto started = server->Resume(); !started) {
    whyNot = started.message();
    return nullptr;
  }
  return server;
}

// An immediate stop skips the orderly shutdown, as the data is deleted next; -w waits for it to
// finish. If the server never started, the failure is ignored.
PostgresServer::~PostgresServer() {
  (void)RunTool("pg_ctl", {"-D", (root_ / "data").string(), "-m", "immediate", "-w", "stop"});
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string PostgresServer::Address(const std::string& name) const {
  return "postgresql://chainline@/" + name + "?host=" + (root_ / "run").string();
}

// With created_ at 3, "My-Test" becomes "my_test_4"; the counter keeps repeated names apart. Lower
// case matters because PostgreSQL folds unquoted names, and the address must match. A failure is
// recorded in the test and gives an empty string.
std::string PostgresServer::Create(const std::string& name) {
  std::string unique;
  for (unsigned char c : name) unique += std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '_';
  unique += "_" + std::to_string(++created_);
  auto admin = backend::Database::Open(Address("postgres"));
  if (!admin) {
    ADD_FAILURE() << admin.message();
    return {};
  }
  // The name is made of letters, digits and '_' above: no quoting to get wrong.
  std::string sql = "CREATE DATABASE " + unique;
  if (auto created = admin->Execute(sql.c_str()); !created) {
    ADD_FAILURE() << created.message();
    return {};
  }
  return Address(unique);
}

// Unlike the destructor's stop, this one shuts down in order and keeps the data folder, so Resume
// can start the server again.
engine::Status PostgresServer::Stop() {
  return RunTool("pg_ctl", {"-D", (root_ / "data").string(), "-m", "fast", "-w", "stop"});
}

engine::Status PostgresServer::Resume() {
  // The empty listen_addresses turns TCP off, so no port can clash. The settings that are off
  // trade crash durability for speed.
  std::string options =
      "-c listen_addresses= -c unix_socket_directories=" + (root_ / "run").string() +
      " -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
      " -c max_connections=200 -c shared_buffers=16MB";
  return RunTool("pg_ctl", {"-D", (root_ / "data").string(), "-l", (root_ / "server.log").string(),
                            "-o", options, "-w", "-t", "30", "start"});
}

// Runs one of the server's programs, as nobody when this process is root; its output goes to a
// file whose last line is the error when it fails.
engine::Status PostgresServer::RunTool(const std::string& tool,
                                       const std::vector<std::string>& arguments) {
  std::vector<std::string> command;
  if (::geteuid() == 0)
    command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  command.push_back((bin_ / tool).string());
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of `command`, which must not change from here until the spawn.
  for (std::string& part : command) argv.push_back(part.data());
  argv.push_back(nullptr);
  std::filesystem::path output = root_ / (tool + ".out");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the opening of descriptor 1, or errors would go to the old output instead of the
  // file.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // posix_spawnp returns its error rather than setting errno, and searches PATH, which finds
  // setpriv.
  int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return engine::Fail("cannot run " + command.front());
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return engine::Fail("lost " + tool);
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return engine::Ok();
  return engine::Fail(tool + " failed: " + LastLine(ReadAll(output)));
}

}  // namespace chainline_test
