#include "kits/analytics/JsonLines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/Log.h"

namespace kits::analytics {

namespace {

// Closes a descriptor on scope exit.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  // Closes now: a delayed write error shows here.
  bool Close() {
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// True when a regular file's last byte is no line feed (a crash tore its last line).
bool EndsInATornLine(int fd, off_t size) {
  char last = '\n';
  return size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n';
}

// 0, or the errno of the failure. A line half written is cut off again where the file can be cut.
int AppendLine(const std::filesystem::path& file, std::string_view line) {
  Descriptor fd(::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  if (fd.Get() < 0) return errno;
  struct stat info {};
  const bool regular = ::fstat(fd.Get(), &info) == 0 && S_ISREG(info.st_mode);
  std::string text;
  text.reserve(line.size() + 2);
  if (regular && EndsInATornLine(fd.Get(), info.st_size)) text += '\n';
  text += line;
  text += '\n';
  if (!WriteAll(fd.Get(), text)) {
    const int err = errno;
    if (regular) (void)::ftruncate(fd.Get(), info.st_size);
    return err;
  }
  return fd.Close() ? 0 : errno;
}

}  // namespace

JsonLinesFile::JsonLinesFile(std::filesystem::path file, std::string owner)
    : file_(std::move(file)), owner_(std::move(owner)) {}

bool JsonLinesFile::Append(std::string_view line) {
  const int err = AppendLine(file_, line);
  if (err == 0) {
    if (failing_) engine::Log::Info(owner_ + ": appending to " + file_.string() + " works again");
    failing_ = false;
    return true;
  }
  if (!failing_)
    engine::Log::Warning(owner_ + ": cannot append to " + file_.string() + ": " +
                         std::strerror(err) + "; lines are lost until a write succeeds again");
  failing_ = true;
  return false;
}

}  // namespace kits::analytics
