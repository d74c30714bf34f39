/*
 * Decides which links and files the media cache accepts, where they lie on disk and how much more
 * may be written. A link is checked as text before it becomes a path or an address, and a
 * downloaded body is checked by decoding it. Cleanup, size and leftover removal all start from
 * MediaFolders, so folders without a numeric name are left alone. Sizes and folders are read from
 * disk at each call; the object holds only its owner, through which it reaches the cache folder.
 */
#include "game/houseads/TorvelAdsCache.h"

#include <stb_image.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>
#include <system_error>

#include "engine/Component.h"
#include "engine/Files.h"
#include "engine/Runtime.h"
#include "engine/Texture.h"
#include "engine/video/VideoDecoding.h"
#include "game/config/BackendClient.h"
#include "game/config/SharedUtils.h"
#include "game/houseads/TorvelAdsSettings.h"

namespace TorvelInteractive::TorvelAds {

using Shared::SharedUtils;
namespace fs = std::filesystem;

namespace {

// Limits the file name alone; the project id and the slash are not counted.
constexpr std::size_t kMaxFileNameChars = 100;

// Spelled out as ASCII ranges so the result does not depend on the locale; bytes of UTF-8 letters
// are refused.
bool SafeNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.';
}

// A file name that names nothing but a file in its folder: no separator, no escape, no "..".
bool PlainFileName(std::string_view name) {
  // Refusing a leading dot rules out ".", ".." and hidden names at once. Dots further in are
  // allowed, as in "icon.v2.png".
  if (name.empty() || name.size() > kMaxFileNameChars || name.front() == '.') return false;
  for (char c : name)
    if (!SafeNameChar(c)) return false;
  return true;
}

std::optional<int> FolderNumber(std::string_view name) {
  if (name.empty()) return std::nullopt;
  int value = 0;
  const char* end = name.data() + name.size();
  auto [stop, error] = std::from_chars(name.data(), end, value);
  // The whole name must be the number: "12a" stops early, and "99999999999" is out of range for an
  // int. Both give nullopt, so such a folder is never taken for a project's.
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// A library's message about the temporary file, told of the file it is to become.
std::string AboutFile(std::string message, const fs::path& body, const std::string& name) {
  const std::string temp = body.string();
  for (std::size_t at = message.find(temp); at != std::string::npos; at = message.find(temp, at))
    message.replace(at, temp.size(), name);
  return message;
}

}  // namespace

bool TorvelAdsCache::IsUsableLink(int project, std::string_view link) {
  if (project <= 0) return false;
  const std::size_t slash = link.find('/');
  if (slash == std::string_view::npos) return false;
  // The id is compared as text, so each project has one spelling. For project 12, "12/icon.png"
  // passes, while "13/icon.png" and "012/icon.png" fail. "12/a/b.png" fails as well, because the
  // second slash is not an allowed name character.
  return link.substr(0, slash) == std::to_string(project) && PlainFileName(link.substr(slash + 1));
}

bool TorvelAdsCache::IsMediaFolderName(std::string_view name) {
  return FolderNumber(name).has_value();
}

bool TorvelAdsCache::IsFileFresh(double hours) {
  // The limit itself is stale: 167.9 hours is fresh, 168 is not.
  return hours < kFreshHours;
}

bool TorvelAdsCache::FileExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool TorvelAdsCache::IsCachedFileFresh(const fs::path& path) {
  if (!FileExists(path)) return false;
  std::error_code ec;
  const fs::file_time_type written = fs::last_write_time(path, ec);
  // A file whose write time cannot be read counts as stale, as a missing one does.
  if (ec) return false;
  const std::chrono::duration<double, std::ratio<3600>> age =
      fs::file_time_type::clock::now() - written;
  // A time in the future says nothing about the file's age.
  return age.count() >= 0 && IsFileFresh(age.count());
}

engine::Status TorvelAdsCache::CheckPictureSize(const fs::path& file, const std::string& name) {
  const std::string named = name.empty() ? file.string() : name;
  int width = 0, height = 0, channels = 0;
  // stbi_info reads only the header and returns 0 when it does not recognise the file. The failure
  // reason can be null, which must not reach std::string.
  if (!stbi_info(file.c_str(), &width, &height, &channels))
    return engine::Fail(named + " is not a picture: " +
                        std::string(stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
  // Each side is checked on its own and the limit is included: 4096 x 4096 passes, 4097 x 10 does
  // not.
  if (width > kMaxPictureSide || height > kMaxPictureSide)
    return engine::Fail(named + " is a picture of " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels, larger than " +
                        std::to_string(kMaxPictureSide) + " on a side");
  return engine::Ok();
}

// The size is read before the pixels are, so a small file that claims a huge picture is refused
// without the memory it would take.
engine::Status TorvelAdsCache::CheckPicture(const fs::path& body, const std::string& name) {
  if (engine::Status size = CheckPictureSize(body, name); !size) return size;
  // The texture is dropped on return; decoding it here only proves that the whole picture can be
  // read, not just its header.
  auto decoded = engine::LoadTexture(body);
  if (!decoded)
    return engine::Fail(name + " does not decode: " + AboutFile(decoded.message(), body, name));
  return engine::Ok();
}

engine::Status TorvelAdsCache::CheckVideo(const fs::path& body, const std::string& name) {
  if (engine::Status playable = engine::CheckVideoFile(body); !playable)
    return engine::Fail(name +
                        " is not a playable video: " + AboutFile(playable.message(), body, name));
  return engine::Ok();
}

const fs::path& TorvelAdsCache::Folder() const {
  return owner_.runtime().application().CachePath();
}

// Expects a link that IsUsableLink has accepted. Nothing is checked here, and joining an absolute
// path would discard the cache folder.
fs::path TorvelAdsCache::LocalPath(std::string_view link) const {
  return Folder() / fs::path(std::string(link));
}

std::string TorvelAdsCache::ShownName(const fs::path& file) const {
  // The generic form uses forward slashes on every platform, so the log shows a file just as its
  // link is written, for example "12/icon.png".
  return fs::relative(file, Folder()).generic_string();
}

// The link is appended without escaping, which works because accepted links hold only letters,
// digits, "-", "_", "." and one slash.
std::string TorvelAdsCache::DownloadAddress(std::string_view link) const {
  std::string path(kMediaPath);
  path += link;
  return Varn::Settings::BackendClient::Address(path);
}

std::vector<fs::path> TorvelAdsCache::MediaFolders() const {
  std::vector<fs::path> folders;
  std::error_code ec;
  // If the cache folder cannot be opened, the iterator starts at its end and the list is empty.
  for (const fs::directory_entry& item : fs::directory_iterator(Folder(), ec)) {
    std::error_code kind;
    // symlink_status looks at the entry itself, so a symbolic link to a directory is not taken for
    // a media folder.
    if (fs::is_directory(item.symlink_status(kind)) &&
        FolderNumber(item.path().filename().string()))
      folders.push_back(item.path());
  }
  return folders;
}

void TorvelAdsCache::CleanExtraAds(const std::vector<int>& projects) const {
  std::vector<fs::path> stale;
  for (const fs::path& folder : MediaFolders()) {
    const std::optional<int> project = FolderNumber(folder.filename().string());
    // The dereference relies on MediaFolders returning only names that FolderNumber can read. With
    // projects {12} and folders "12", "15" and "fonts", only "15" becomes stale; an empty list
    // makes every media folder stale.
    if (std::find(projects.begin(), projects.end(), *project) == projects.end())
      stale.push_back(folder);
  }
  for (const fs::path& folder : stale) {
    std::error_code removed;
    fs::remove_all(folder, removed);
    // A folder that cannot be deleted is logged and the loop goes on to the others.
    if (removed)
      SharedUtils::ShowWarning_Sylvex("House ads: cannot delete " + folder.string() + ": " +
                                      removed.message());
  }
}

std::size_t TorvelAdsCache::CacheBytes() const {
  std::size_t bytes = 0;
  for (const fs::path& folder : MediaFolders()) {
    std::error_code ec;
    // Counts files directly in each folder; subfolders are not entered.
    for (const fs::directory_entry& item : fs::directory_iterator(folder, ec)) {
      std::error_code size;
      if (item.is_regular_file(size)) bytes += static_cast<std::size_t>(item.file_size(size));
    }
  }
  return bytes;
}

std::size_t TorvelAdsCache::RoomForMedia() const {
  const TorvelAdsSettings& settings = TorvelAdsSettings::Instance();
  const std::size_t cap = settings.CacheCapBytes();
  const std::size_t reserve = settings.FreeSpaceReserveBytes();
  const std::size_t used = CacheBytes();
  std::error_code ec;
  const fs::space_info space = fs::space(Folder(), ec);
  // When the free space cannot be read it counts as 0, so there is no room and downloads get
  // nothing to write with.
  const std::size_t free = ec ? 0 : static_cast<std::size_t>(space.available);
  // Compared before subtracting, since the sizes are unsigned and would wrap to a huge number.
  // With a cap of 100, 70 used, 50 free and a reserve of 30, the cap leaves 30 and the disk 20, so
  // the result is 20.
  const std::size_t underCap = used < cap ? cap - used : 0;
  const std::size_t aboveReserve = free > reserve ? free - reserve : 0;
  return std::min(underCap, aboveReserve);
}

// Nothing of this process is downloading yet when the system is made.
void TorvelAdsCache::RemoveLeftoverTempFiles() const {
  int removed = 0;
  for (const fs::path& folder : MediaFolders())
    removed += engine::files::RemoveLeftoverTempFiles(folder);
  if (removed > 0)
    SharedUtils::ShowMessage_Sylvex("House ads: removed " + std::to_string(removed) +
                                    " unfinished download(s)");
}

}  // namespace TorvelInteractive::TorvelAds
