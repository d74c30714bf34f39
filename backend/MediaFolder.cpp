/*
 * Turns a link into the bytes of a regular file beneath a folder. A link is first checked as text,
 * then walked one segment at a time, each opened relative to the directory descriptor before it,
 * so no joined path is resolved again. The content type is a separate lookup on the link alone and
 * opens nothing.
 */
#include "backend/MediaFolder.h"

#include "engine/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace backend {

namespace {

// Explicit ASCII ranges, so the locale has no say. NUL is refused too, which lets Read pass
// segments on as C strings without cutting them short.
bool PlainCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

// "ads/a.png" passes as "ads" then "a.png". A leading, doubled or trailing slash leaves an empty
// segment and fails: "a/" yields "a", then "".
engine::Status MediaFolder::CheckLink(std::string_view link) {
  if (link.empty() || link.size() > kMaxLinkLength)
    return engine::Fail("media link: empty or longer than 255 characters");
  std::string_view rest = link;
  while (true) {
    std::size_t slash = rest.find('/');
    std::string_view segment = rest.substr(0, slash);
    if (segment.empty() || segment == "." || segment == ".." ||
        !std::all_of(segment.begin(), segment.end(), PlainCharacter))
      return engine::Fail("media link: \"" + std::string(link) +
                          "\" is not a relative path of plain names");
    if (slash == std::string_view::npos) return engine::Ok();
    rest.remove_prefix(slash + 1);
  }
}

engine::Result<std::string> MediaFolder::Read(std::string_view link) const {
  if (auto allowed = CheckLink(link); !allowed) return allowed.error();
  // No O_NOFOLLOW here: the root itself may be a symbolic link, only what lies beneath it may not.
  engine::files::FileDescriptor folder(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.Valid()) return engine::Missing("media folder " + root_.string() + " cannot be read");
  std::string_view rest = link;
  for (std::size_t slash; (slash = rest.find('/')) != std::string_view::npos;) {
    std::string segment(rest.substr(0, slash));
    engine::files::FileDescriptor inner(
        ::openat(folder.Get(), segment.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!inner.Valid()) return engine::Missing("no media " + std::string(link));
    folder = std::move(inner);
    rest.remove_prefix(slash + 1);
  }
  std::string name(rest);
  // O_NONBLOCK: a FIFO planted in the folder must not hang the worker.
  engine::files::FileDescriptor file(
      ::openat(folder.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  // The open descriptor is examined, not the name, so the file checked is the file read.
  if (!file.Valid() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
    return engine::Missing("no media " + std::string(link));
  // Checked before the buffer is allocated, which bounds the memory one request takes at 64 MiB.
  if (static_cast<std::size_t>(info.st_size) > kMaxFileBytes)
    return engine::Fail("media " + std::string(link) + " is larger than the server sends");
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t done = 0;
  // A read may return less than asked. A file that shrank meanwhile gives 0 and fails instead of
  // being padded with NULs; an empty file skips the loop and succeeds.
  while (done < bytes.size()) {
    ssize_t got = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
    if (got <= 0) return engine::Fail("media " + std::string(link) + " could not be read");
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

// Letter case counts: "a.PNG" is sent as application/octet-stream.
std::string_view MediaContentType(std::string_view link) {
  if (EndsWith(link, ".png")) return "image/png";
  if (EndsWith(link, ".jpg") || EndsWith(link, ".jpeg")) return "image/jpeg";
  if (EndsWith(link, ".mp4")) return "video/mp4";
  if (EndsWith(link, ".webm")) return "video/webm";
  return "application/octet-stream";
}

}  // namespace backend
