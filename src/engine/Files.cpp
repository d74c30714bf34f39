#include "engine/Files.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "engine/FileDescriptor.h"
#include "engine/Log.h"

namespace engine::files {
namespace {

namespace fs = std::filesystem;

std::string Describe(std::string_view what, const fs::path& path, int err) {
  std::string message(what);
  message.append(" ").append(path.string()).append(": ").append(std::strerror(err));
  return message;
}

fs::path FolderOf(const fs::path& path) {
  fs::path folder = path.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

bool InMemory(const struct statfs& info) {
  return info.f_type == TMPFS_MAGIC || info.f_type == RAMFS_MAGIC;
}

// On a file system in memory a sync has nothing to flush: the content goes with the power.
bool InMemory(int fd) {
  struct statfs info {};
  return ::fstatfs(fd, &info) == 0 && InMemory(info);
}

int SyncFolder(const fs::path& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.Valid()) return errno;
  if (InMemory(fd.Get())) return 0;
  // Some file systems can't sync a folder and say so with EINVAL; nothing more can be done there.
  if (::fsync(fd.Get()) != 0 && errno != EINVAL) return errno;
  return 0;
}

// A hidden sibling for mkostemp to fill in. Built by appending: g++ 12 misreports
// "literal" + std::string&& as an overflow at -O3.
std::string TempNameTemplate(const fs::path& path) {
  std::string name = ".";
  name += path.filename().string();
  name += ".XXXXXX";
  return (FolderOf(path) / name).string();
}

// The one way a written temporary file replaces `path`: synced, renamed over it, the folder synced;
// on any failure the temporary file is removed.
Status SyncAndRename(FileDescriptor& fd, const std::string& temp, const fs::path& path) {
  const bool inMemory = InMemory(fd.Get());
  if ((!inMemory && ::fsync(fd.Get()) != 0) || !fd.Close() ||
      ::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    return Fail(Describe("cannot write", path, err));
  }
  // The new content is in place now; an unsynced folder only risks durability, not a torn file.
  if (inMemory) return Ok();
  if (const int sync = SyncFolder(FolderOf(path)); sync != 0)
    Log::Warning(Describe("cannot sync the folder of", path, sync));
  return Ok();
}

}  // namespace

Status WriteAtomically(const fs::path& path, std::string_view content) {
  if (path.filename().empty()) return Fail(Describe("cannot write", path, EISDIR));

  std::string temp = TempNameTemplate(path);
  FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd.Valid()) return Fail(Describe("cannot create a temporary file for", path, errno));

  // From here on, every failure removes the temporary file before reporting.
  auto fail_and_clean = [&](int err) -> Status {
    ::unlink(temp.c_str());
    return Fail(Describe("cannot write", path, err));
  };
  // Keep the permissions of the file being replaced; mkstemp makes a private 0600 file.
  struct stat old_stat {};
  if (::stat(path.c_str(), &old_stat) == 0) ::fchmod(fd.Get(), old_stat.st_mode & 07777);

  if (!WriteAll(fd.Get(), content)) return fail_and_clean(errno);
  return SyncAndRename(fd, temp, path);
}

Result<fs::path> CreateTempFileFor(const fs::path& path) {
  if (path.filename().empty()) return Fail(Describe("cannot write", path, EISDIR));
  std::string temp = TempNameTemplate(path);
  FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd.Valid()) return Fail(Describe("cannot create a temporary file for", path, errno));
  return fs::path(temp);
}

Status CommitTempFile(const fs::path& temp, const fs::path& path) {
  FileDescriptor fd(::open(temp.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) {
    const int err = errno;
    ::unlink(temp.c_str());
    return Fail(Describe("cannot write", path, err));
  }
  return SyncAndRename(fd, temp.string(), path);
}

bool IsTempFileName(std::string_view name) {
  constexpr std::size_t kSuffix = 7;  // ".XXXXXX"
  if (name.size() < 2 + kSuffix || name.front() != '.' || name[name.size() - kSuffix] != '.')
    return false;
  const std::string_view filled = name.substr(name.size() - kSuffix + 1);
  return std::all_of(filled.begin(), filled.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; });
}

int RemoveLeftoverTempFiles(const fs::path& folder) {
  std::error_code ec;
  std::vector<fs::path> leftovers;
  for (const fs::directory_entry& item : fs::directory_iterator(folder, ec)) {
    std::error_code kind;
    if (item.is_regular_file(kind) && IsTempFileName(item.path().filename().string()))
      leftovers.push_back(item.path());
  }
  int removed = 0;
  for (const fs::path& file : leftovers) removed += ::unlink(file.c_str()) == 0 ? 1 : 0;
  return removed;
}

Result<std::string> ReadText(const fs::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) {
    const int err = errno;
    std::string message = Describe("cannot read", path, err);
    return err == ENOENT ? Missing(std::move(message)) : Fail(std::move(message));
  }
  std::string content;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Fail(Describe("cannot read", path, errno));
    }
    if (got == 0) return content;
    content.append(buffer, static_cast<std::size_t>(got));
  }
}

bool InMemory(const fs::path& path) {
  struct statfs info {};
  return ::statfs(path.c_str(), &info) == 0 && InMemory(info);
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool Remove(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
  // symlink_status: a dangling link still counts as something being there.
  return fs::symlink_status(path, ec).type() == fs::file_type::not_found;
}

bool CreateDirectories(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  return fs::is_directory(path, ec);
}

Result<fs::path> MoveAside(const fs::path& file, std::string_view suffix) {
  fs::path target = file;
  target += suffix;
  if (::rename(file.c_str(), target.c_str()) != 0) {
    const int err = errno;
    return Fail("cannot move " + file.string() + " aside to " + target.string() + ": " +
                std::strerror(err));
  }
  SyncFolder(FolderOf(file));
  return target;
}

namespace {
// $<variable>/<folderName> when the variable holds an absolute path (relative values are invalid by
// the XDG rules and must be ignored), else $HOME/<fallback>/<folderName>.
fs::path XdgFolder(const char* variable, const fs::path& fallback, std::string_view folderName) {
  if (const char* xdg = std::getenv(variable); xdg && *xdg == '/')
    return fs::path(xdg) / folderName;
  fs::path home;
  if (const char* env = std::getenv("HOME"); env && *env) {
    home = env;
  } else if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
    home = entry->pw_dir;
  }
  return home / fallback / folderName;
}
}  // namespace

fs::path DefaultDataFolder(std::string_view folderName) {
  return XdgFolder("XDG_DATA_HOME", fs::path(".local") / "share", folderName);
}

fs::path DefaultCacheFolder(std::string_view folderName) {
  return XdgFolder("XDG_CACHE_HOME", ".cache", folderName);
}

fs::path DefaultStateFolder(std::string_view folderName) {
  return XdgFolder("XDG_STATE_HOME", fs::path(".local") / "state", folderName);
}

}  // namespace engine::files
