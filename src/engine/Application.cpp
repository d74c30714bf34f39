/*
 * Tracks whether the application is paused and opens web and mail addresses on its behalf. An
 * address is checked, recorded and, when launching is on, handed to a child process whose pid is
 * kept. Finished children are collected at the next accepted address and at destruction, so no
 * call waits for a browser.
 */
#include "engine/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <utility>

#include "engine/Log.h"

extern char** environ;

namespace engine {
namespace {

// The length test must come first: std::equal reads as many characters of text as prefix has.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

// Schemes compare without case; the address needs something after the scheme, and control
// characters never belong in one.
bool IsAcceptedURL(std::string_view url) {
  if (std::any_of(url.begin(), url.end(),
                  [](char c) { return std::iscntrl(static_cast<unsigned char>(c)) != 0; }))
    return false;
  for (std::string_view scheme : {"http://", "https://", "mailto:"}) {
    if (StartsWithNoCase(url, scheme)) return url.size() > scheme.size();
  }
  return false;
}

}  // namespace

// Members are initialised in declaration order, so persistent_data_path_ is already filled when
// the default cache path is built from it: "/data" gives "/data/cache".
Application::Application(std::filesystem::path persistentDataPath, std::string productName,
                         std::string version, std::filesystem::path cachePath)
    : persistent_data_path_(std::move(persistentDataPath)),
      cache_path_(cachePath.empty() ? persistent_data_path_ / "cache" : std::move(cachePath)),
      product_name_(std::move(productName)),
      version_(std::move(version)) {}

Application::~Application() {
  ReapFinished();
}

void Application::SetPaused(bool paused) {
  if (paused == paused_) return;
  // Stored before raising, so a handler that asks Paused() sees the new state.
  paused_ = paused;
  application_pause_.Raise(paused);
}

bool Application::OpenURL(std::string_view url) {
  if (!IsAcceptedURL(url)) {
    Log::Warning("refused to open \"" + std::string(url) +
                 "\": only http://, https:// and mailto: addresses are opened");
    return false;
  }
  // Recorded before the launch, so the address stays listed even when xdg-open can't be started.
  opened_urls_.emplace_back(url);
  ReapFinished();
  return !launch_browser_ || Launch(opened_urls_.back());
}

bool Application::Launch(const std::string& url) {
  // posix_spawn wants mutable strings; these copies outlive the call.
  std::string program = "xdg-open";
  std::string argument = url;
  std::array<char*, 3> argv{program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself instead of setting errno, hence strerror(err).
  const int err = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (err != 0) {
    Log::Warning("cannot start xdg-open for " + url + ": " + std::strerror(err));
    return false;
  }
  launched_.push_back(pid);
  return true;
}

// With WNOHANG, waitpid gives 0 for a child still running, which stays listed; its pid once
// finished, or -1 on error, drops it.
void Application::ReapFinished() {
  // Never blocks: a launcher still running is reaped on a later call, or by the system at exit.
  std::erase_if(launched_, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace engine
