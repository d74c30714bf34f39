#include "kits/analytics/JsonLines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/FileDescriptor.h"
#include "engine/Log.h"

namespace kits::analytics {

namespace {

// True when a regular file's last byte is no line feed (a crash tore its last line).
bool EndsInATornLine(int fd, off_t size) {
  char last = '\n';
  return size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n';
}

// 0, or the errno of the failure. A line half written is cut off again where the file can be cut.
int AppendLine(const std::filesystem::path& file, std::string_view line) {
  engine::files::FileDescriptor fd(
      ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  if (fd.Get() < 0) return errno;
  struct stat info {};
  const bool regular = ::fstat(fd.Get(), &info) == 0 && S_ISREG(info.st_mode);
  std::string text;
  text.reserve(line.size() + 2);
  if (regular && EndsInATornLine(fd.Get(), info.st_size)) text += '\n';
  text += line;
  text += '\n';
  if (!engine::files::WriteAll(fd.Get(), text)) {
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
