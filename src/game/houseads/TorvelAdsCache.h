// The house-ad media cache: one folder per advertised project in the application's cache folder,
// named by the project's id, holding its icon, still pictures and videos. Links are only ever
// "<project id>/<plain file name>"; a cached file is fresh for a week from its last write.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "protocol/HouseAdExchanges.h"

namespace engine {
class Component;
}

namespace TorvelInteractive::TorvelAds {

class TorvelAdsCache {
 public:
  static constexpr std::string_view kMediaPath = protocol::kMediaPath;
  static constexpr double kFreshHours = 168;
  static constexpr int kMaxPictureSide = 4096;  // pixels; larger ones are refused, not decoded

  // `owner`: the system whose runtime holds the cache folder.
  explicit TorvelAdsCache(const engine::Component& owner) : owner_(owner) {}

  // The cache accepts only "<project id>/<plain file name>" for the entry's own project.
  static bool IsUsableLink(int project, std::string_view link);
  // Whether a folder of that name holds an advertised project's media: a decimal 32-bit number.
  static bool IsMediaFolderName(std::string_view name);
  static bool IsFileFresh(double hours);
  static bool FileExists(const std::filesystem::path& path);
  // Fresh: written less than 168 hours ago, by the last write time; a future time is stale.
  static bool IsCachedFileFresh(const std::filesystem::path& path);
  // Whether a picture file's header names a size the views may decode (kMaxPictureSide), read
  // without decoding it; the error names the file (`name`, or its path).
  static engine::Status CheckPictureSize(const std::filesystem::path& file,
                                         const std::string& name = {});
  // What a downloaded body must show before it joins the cache: a picture decodes, a video's
  // first picture does. Errors name the file as `name`.
  static engine::Status CheckPicture(const std::filesystem::path& body, const std::string& name);
  static engine::Status CheckVideo(const std::filesystem::path& body, const std::string& name);

  const std::filesystem::path& Folder() const;
  // The cache folder joined with the link.
  std::filesystem::path LocalPath(std::string_view link) const;
  // A cached file's name as the log shows it: relative to the cache folder.
  std::string ShownName(const std::filesystem::path& file) const;
  std::string DownloadAddress(std::string_view link) const;

  // The numeric folders directly inside the cache folder.
  std::vector<std::filesystem::path> MediaFolders() const;
  // Deletes the media folders whose project is not in `projects`.
  void CleanExtraAds(const std::vector<int>& projects) const;
  // The bytes of every file in the media folders, temporary ones included.
  std::size_t CacheBytes() const;
  // What downloads may still write: the cache's cap less its size, and the free space less the
  // reserve kept for the save; 0 when either is reached.
  std::size_t RoomForMedia() const;
  // Temporary files of transfers a killed process never finished.
  void RemoveLeftoverTempFiles() const;

 private:
  const engine::Component& owner_;
};

}  // namespace TorvelInteractive::TorvelAds
