// The media cache: one folder per advertised project in the data folder, files fetched through
// the web layer and counted per request of a format.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>
#include <system_error>

#include "engine/Files.h"
#include "engine/Runtime.h"
#include "engine/Texture.h"
#include "engine/web/WebClient.h"
#include "game/config/BackendClient.h"
#include "game/config/SharedUtils.h"
#include "game/houseads/TorvelAds.h"

namespace TorvelInteractive::TorvelAds {

using Shared::SharedUtils;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxFileNameChars = 100;
constexpr double kDownloadTimeoutSeconds = 120;

bool SafeNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.';
}

// A file name that names nothing but a file in its folder: no separator, no escape, no "..".
bool PlainFileName(std::string_view name) {
  if (name.empty() || name.size() > kMaxFileNameChars || name.front() == '.') return false;
  for (char c : name)
    if (!SafeNameChar(c)) return false;
  return true;
}

std::optional<int> FolderNumber(const std::string& name) {
  int value = 0;
  const char* end = name.data() + name.size();
  auto [stop, error] = std::from_chars(name.data(), end, value);
  if (name.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// What a body has to be before it may count as a cached file.
engine::Status CheckMedia(const std::string& file, bool picture) {
  if (picture) {
    auto decoded = engine::LoadTexture(file);
    if (!decoded) return decoded.error();
    return engine::Ok();
  }
  std::error_code ec;
  if (fs::file_size(file, ec) == 0 || ec) return engine::Fail("empty video " + file);
  return engine::Ok();
}

}  // namespace

bool TorvelAds::IsUsableLink(int project, std::string_view link) {
  if (project <= 0) return false;
  const std::size_t slash = link.find('/');
  if (slash == std::string_view::npos) return false;
  return link.substr(0, slash) == std::to_string(project) && PlainFileName(link.substr(slash + 1));
}

fs::path TorvelAds::LocalPath(std::string_view link) const {
  return runtime().application().PersistentDataPath() / fs::path(std::string(link));
}

std::string TorvelAds::DownloadAddress(std::string_view link) const {
  std::string path(kMediaPath);
  path += link;
  return Varn::Settings::BackendClient::Address(path);
}

bool TorvelAds::IsFileFresh(double hours) {
  return hours < kFreshHours;
}

bool TorvelAds::FileExists(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool TorvelAds::IsCachedFileFresh(const fs::path& path) {
  if (!FileExists(path)) return false;
  std::error_code ec;
  const fs::file_time_type written = fs::last_write_time(path, ec);
  if (ec) return false;
  const std::chrono::duration<double, std::ratio<3600>> age =
      fs::file_time_type::clock::now() - written;
  // A time in the future says nothing about the file's age.
  return age.count() >= 0 && IsFileFresh(age.count());
}

engine::Routine TorvelAds::AdDownloadHandler(std::string downloadURL, std::string saveURL,
                                             AdTypes adType, int totalFiles,
                                             std::uint64_t request) {
  const int format = FormatIndex(adType);
  if (format < 0) co_return;
  if (request == 0) request = request_ids_[static_cast<std::size_t>(format)];
  const PreparedAd prepared = prepared_[static_cast<std::size_t>(format)];
  const AdData* entry = PreparedEntry(adType);
  if (!entry) co_return;
  const fs::path folder =
      runtime().application().PersistentDataPath() / std::to_string(entry->project);
  if (!engine::files::CreateDirectories(folder)) {
    SharedUtils::ShowWarning_Sylvex("Ads download Failed.cannot create " + folder.string());
    DownloadFailed(adType, request);
    co_return;
  }
  engine::web::WebRequest download =
      engine::web::WebRequest::Download(downloadURL, saveURL, kMaxMediaBytes);
  download.limits.timeoutSeconds = kDownloadTimeoutSeconds;  // a video on a slow line
  engine::web::WebCall call = engine::web::Send(std::move(download));
  co_await call;
  if (!call.Response().Succeeded()) {
    SharedUtils::ShowWarning_Sylvex("Ads download Failed." + call.Response().error);
    DownloadFailed(adType, request);
    co_return;
  }
  const bool picture = saveURL != prepared.videoFile;
  if (engine::Status usable = CheckMedia(saveURL, picture); !usable) {
    engine::files::Remove(saveURL);  // never left to count as fresh
    SharedUtils::ShowWarning_Sylvex("Ads download Failed." + usable.message());
    DownloadFailed(adType, request);
    co_return;
  }
  co_await engine::WaitRealtime(1.0);
  CountFile(adType, totalFiles, request);
  SharedUtils::ShowMessage_Sylvex("Ads download Complete.");  // news, not a warning
}

void TorvelAds::AdRequestCompleted(AdTypes adType, int TotalFiles) {
  FormatSlots slots = Slots(adType);
  if (!slots.filesCounter) return;
  *slots.filesCounter += 1;
  if (*slots.filesCounter != TotalFiles) return;
  *slots.ready = true;
  *slots.filesCounter = 0;
  if (adType == AdTypes::VIDEO && OnVideoAdReady().HasSubscribers()) OnVideoAdReady().Raise();
}

void TorvelAds::CountFile(AdTypes adType, int totalFiles, std::uint64_t request) {
  if (IsCurrentRequest(adType, request)) AdRequestCompleted(adType, totalFiles);
}

void TorvelAds::DownloadFailed(AdTypes adType, std::uint64_t request) {
  const int format = FormatIndex(adType);
  if (format < 0 || !IsCurrentRequest(adType, request)) return;
  bool& failed = request_failed_[static_cast<std::size_t>(format)];
  if (failed) return;  // one retry per request, however many of its files failed
  failed = true;
  StartRoutine(RetryLater(adType, request));
}

// The rotation moves on to the next entry, so one broken file does not end the format.
engine::Routine TorvelAds::RetryLater(AdTypes adType, std::uint64_t request) {
  co_await engine::WaitRealtime(kRetrySeconds);
  if (IsCurrentRequest(adType, request)) RequestFormat(adType);
}

bool TorvelAds::IsCurrentRequest(AdTypes adType, std::uint64_t request) const {
  const int format = FormatIndex(adType);
  return format >= 0 && request != 0 && request_ids_[static_cast<std::size_t>(format)] == request;
}

void TorvelAds::CleanExtraAds() {
  const fs::path data = runtime().application().PersistentDataPath();
  std::error_code ec;
  std::vector<fs::path> stale;
  for (const fs::directory_entry& item : fs::directory_iterator(data, ec)) {
    std::error_code kind;
    if (!fs::is_directory(item.symlink_status(kind))) continue;
    const std::optional<int> project = FolderNumber(item.path().filename().string());
    if (project && std::find(projects.begin(), projects.end(), *project) == projects.end())
      stale.push_back(item.path());
  }
  for (const fs::path& folder : stale) {
    std::error_code removed;
    fs::remove_all(folder, removed);
    if (removed)
      SharedUtils::ShowWarning_Sylvex("House ads: cannot delete " + folder.string() + ": " +
                                      removed.message());
  }
}

}  // namespace TorvelInteractive::TorvelAds
