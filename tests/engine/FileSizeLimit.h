// A full disk for the test that makes one: while it lives, no file this process writes can grow
// past `bytes` and writes beyond fail (EFBIG), whoever runs the test, root included. Reading,
// removing and renaming still work, as they do on a full disk.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace chainline_test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes = 0) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    // The signal would end the process; ignored, the write fails instead.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, old_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*old_handler_)(int) = SIG_DFL;
};

}  // namespace chainline_test
