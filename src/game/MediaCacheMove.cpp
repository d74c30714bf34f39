/*
 * Moves project folders out of the data folder into the cache folder, and deletes those it does
 * not move. The candidates are listed in full before the first one is touched, so the data folder
 * is not changed while it is being read. Each is then renamed into place, or copied under a hidden
 * name and renamed when the two folders lie on different file systems. Failures are logged rather
 * than returned, and what the counts record is the outcome for each project folder.
 */
#include "game/MediaCacheMove.h"

#include <string>
#include <system_error>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "game/houseads/TorvelAdsCache.h"

namespace TorvelInteractive {

namespace fs = std::filesystem;

namespace {

// A copy under way across file systems; a run killed in the middle leaves one behind, which the
// next move removes before it starts.
constexpr std::string_view kCopySuffix = ".moving";

// The first test follows links but needs paths that exist. The second compares the resolved
// spellings, so a cache folder that has not been created yet can still be recognised.
bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec) || fs::weakly_canonical(a, ec) == fs::weakly_canonical(b, ec);
}

// True when `folder` is `inner` or holds it: such a folder is the cache itself, not a project.
bool Holds(const fs::path& folder, const fs::path& inner) {
  // Climbs from `inner` towards the root and looks for `folder` on the way. With the cache at
  // /data/12/cache, the walk meets /data/12, so project folder 12 is left where it is.
  std::error_code ec;
  const fs::path outer = fs::weakly_canonical(folder, ec);
  for (fs::path p = fs::weakly_canonical(inner, ec); !p.empty(); p = p.parent_path()) {
    if (p == outer) return true;
    // The parent of a root is the root itself, so without this the loop would not end.
    if (p == p.parent_path()) break;
  }
  return false;
}

// A data folder that cannot be opened gives an empty list, and the caller then does nothing. The
// status is taken without following links, so a link to a directory is not taken for a project.
std::vector<fs::path> ProjectFolders(const fs::path& data, const fs::path& cache) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const fs::directory_entry& item : fs::directory_iterator(data, ec)) {
    std::error_code kind;
    if (fs::is_directory(item.symlink_status(kind)) &&
        TorvelAds::TorvelAdsCache::IsMediaFolderName(item.path().filename().string()) &&
        !Holds(item.path(), cache))
      found.push_back(item.path());
  }
  return found;
}

void RemoveUnfinishedCopies(const fs::path& cache) {
  std::error_code ec;
  for (const fs::directory_entry& item : fs::directory_iterator(cache, ec)) {
    const std::string name = item.path().filename().string();
    // For ".12.moving" the size is 10 and the suffix 7, so the name tested is the 2 characters
    // "12". The size check leaves at least one character between the dot and the suffix.
    if (name.size() > kCopySuffix.size() + 1 && name.front() == '.' &&
        name.ends_with(kCopySuffix) &&
        TorvelAds::TorvelAdsCache::IsMediaFolderName(
            name.substr(1, name.size() - 1 - kCopySuffix.size()))) {
      std::error_code removed;
      fs::remove_all(item.path(), removed);
    }
  }
}

// Into a hidden name first, so the cache never sees half a project.
bool CopyAcross(const fs::path& from, const fs::path& to) {
  std::string hidden(1, '.');
  hidden += to.filename().string();
  hidden += kCopySuffix;
  // The partial copy sits beside its target, so the final rename stays within one file system.
  const fs::path partial = to.parent_path() / hidden;
  std::error_code ec;
  fs::remove_all(partial, ec);
  fs::copy(from, partial, fs::copy_options::recursive, ec);
  if (!ec) fs::rename(partial, to, ec);
  if (ec) {
    engine::Log::Warning("House-ad cache: cannot copy " + from.string() + " to " + to.string() +
                         ": " + ec.message() + "; its media are fetched again");
    std::error_code cleanup;
    fs::remove_all(partial, cleanup);
    return false;
  }
  return true;
}

// Renamed, or copied across file systems (the original is then still to be removed).
bool MoveFolder(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (!ec) return true;
  // Only the cross-device error leads to a copy; other rename errors end the move.
  if (ec == std::errc::cross_device_link) return CopyAcross(from, to);
  engine::Log::Warning("House-ad cache: cannot move " + from.string() + " to " + to.string() +
                       ": " + ec.message() + "; its media are fetched again");
  return false;
}

bool RemoveFolder(const fs::path& folder) {
  std::error_code ec;
  fs::remove_all(folder, ec);
  if (ec)
    engine::Log::Warning("House-ad cache: cannot remove " + folder.string() + ": " + ec.message());
  return !ec;
}

}  // namespace

MediaCacheMove MoveMediaCacheOutOfDataFolder(const fs::path& dataFolder,
                                             const fs::path& cacheFolder) {
  MediaCacheMove done;
  if (SameFolder(dataFolder, cacheFolder)) return done;
  const std::vector<fs::path> projects = ProjectFolders(dataFolder, cacheFolder);
  if (projects.empty()) return done;
  if (!engine::files::CreateDirectories(cacheFolder)) {
    engine::Log::Warning("House-ad cache: cannot create " + cacheFolder.string() +
                         "; the media left in " + dataFolder.string() + " stay there");
    return done;
  }
  RemoveUnfinishedCopies(cacheFolder);
  for (const fs::path& project : projects) {
    const fs::path target = cacheFolder / project.filename();
    std::error_code ec;
    const bool cached = fs::symlink_status(target, ec).type() != fs::file_type::not_found;
    if (!cached && MoveFolder(project, target)) {
      ++done.moved;
      // A rename leaves nothing here, but a copy leaves the original. Should this removal fail,
      // the next run finds the target in the cache and removes the project in the branch below.
      if (fs::symlink_status(project, ec).type() != fs::file_type::not_found) RemoveFolder(project);
    } else if (RemoveFolder(project)) {
      ++done.removed;
    }
  }
  engine::Log::Info("House-ad cache: moved " + std::to_string(done.moved) + " and removed " +
                    std::to_string(done.removed) + " project folder(s) left in the data folder " +
                    dataFolder.string() + "; the cache is " + cacheFolder.string());
  return done;
}

}  // namespace TorvelInteractive
