// The media cache: one folder per advertised project in the cache folder, files fetched through
// the web layer and counted per request of a format. Downloads stay within the launch's byte
// budget, the cache's cap and the free space kept for the save; a body joins the cache only
// once it has shown it decodes, and a file is never fetched twice at once.
#include <stb_image.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>
#include <system_error>

#include "engine/Files.h"
#include "engine/Runtime.h"
#include "engine/Texture.h"
#include "engine/video/VideoDecoding.h"
#include "engine/web/WebClient.h"
#include "game/config/BackendClient.h"
#include "game/config/SharedUtils.h"
#include "game/houseads/TorvelAds.h"
#include "game/houseads/TorvelAdsSettings.h"

namespace TorvelInteractive::TorvelAds {

using Shared::SharedUtils;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxFileNameChars = 100;
constexpr double kDownloadTimeoutSeconds = 120;
constexpr std::size_t kMiB = 1024 * 1024;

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

std::optional<int> FolderNumber(std::string_view name) {
  if (name.empty()) return std::nullopt;
  int value = 0;
  const char* end = name.data() + name.size();
  auto [stop, error] = std::from_chars(name.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The media folders: the numeric folders directly inside the cache folder.
std::vector<fs::path> MediaFolders(const fs::path& cache) {
  std::vector<fs::path> folders;
  std::error_code ec;
  for (const fs::directory_entry& item : fs::directory_iterator(cache, ec)) {
    std::error_code kind;
    if (fs::is_directory(item.symlink_status(kind)) &&
        FolderNumber(item.path().filename().string()))
      folders.push_back(item.path());
  }
  return folders;
}

// A library's message about the temporary file, told of the file it is to become.
std::string AboutFile(std::string message, const fs::path& body, const std::string& name) {
  const std::string temp = body.string();
  for (std::size_t at = message.find(temp); at != std::string::npos; at = message.find(temp, at))
    message.replace(at, temp.size(), name);
  return message;
}

std::string MiB(std::size_t bytes) {
  return std::to_string((bytes + kMiB / 2) / kMiB) + " MiB";
}

// A picture has to decode, and its size is read before its pixels are, so a small file that
// claims a huge picture is refused without the memory it would take.
engine::Status CheckPicture(const fs::path& body, const std::string& name) {
  if (engine::Status size = TorvelAds::CheckPictureSize(body, name); !size) return size;
  auto decoded = engine::LoadTexture(body);
  if (!decoded)
    return engine::Fail(name + " does not decode: " + AboutFile(decoded.message(), body, name));
  return engine::Ok();
}

engine::Status CheckVideo(const fs::path& body, const std::string& name) {
  if (engine::Status playable = engine::CheckVideoFile(body); !playable)
    return engine::Fail(name +
                        " is not a playable video: " + AboutFile(playable.message(), body, name));
  return engine::Ok();
}

}  // namespace

engine::Status TorvelAds::CheckPictureSize(const fs::path& file, const std::string& name) {
  const std::string named = name.empty() ? file.string() : name;
  int width = 0, height = 0, channels = 0;
  if (!stbi_info(file.c_str(), &width, &height, &channels))
    return engine::Fail(named + " is not a picture: " +
                        std::string(stbi_failure_reason() ? stbi_failure_reason() : "unknown"));
  if (width > kMaxPictureSide || height > kMaxPictureSide)
    return engine::Fail(named + " is a picture of " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels, larger than " +
                        std::to_string(kMaxPictureSide) + " on a side");
  return engine::Ok();
}

bool TorvelAds::IsMediaFolderName(std::string_view name) {
  return FolderNumber(name).has_value();
}

bool TorvelAds::IsUsableLink(int project, std::string_view link) {
  if (project <= 0) return false;
  const std::size_t slash = link.find('/');
  if (slash == std::string_view::npos) return false;
  return link.substr(0, slash) == std::to_string(project) && PlainFileName(link.substr(slash + 1));
}

fs::path TorvelAds::LocalPath(std::string_view link) const {
  return runtime().application().CachePath() / fs::path(std::string(link));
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
  const int project = entry->project;
  // A file that failed lately waits out its pause; the request may be replaced meanwhile.
  if (const double pause = RetryWait(saveURL); pause > 0) {
    co_await engine::WaitRealtime(pause);
    if (!IsCurrentRequest(adType, request)) co_return;
  }
  if (GivenUp(saveURL)) {
    DownloadFailed(adType, request, false);
    co_return;
  }
  std::string why;
  engine::web::WebCall call =
      FetchFile(downloadURL, saveURL, project, saveURL != prepared.videoFile, why);
  if (!call.Valid()) {
    SharedUtils::ShowWarning_Sylvex("Ads download Failed." + why);
    const bool budgetLeft = launch_budget_->remaining > 0;
    if (budgetLeft) RecordFailure(saveURL, {});  // no room: tried again later, a few times
    DownloadFailed(adType, request, budgetLeft);
    co_return;
  }
  co_await call;
  const engine::web::WebResponse response = call.Response();
  if (EndFetch(saveURL, call) && !response.Succeeded()) RecordFailure(saveURL, response);
  if (!response.Succeeded()) {
    SharedUtils::ShowWarning_Sylvex("Ads download Failed." + response.error);
    DownloadFailed(adType, request, launch_budget_->remaining > 0);
    co_return;
  }
  co_await engine::WaitRealtime(1.0);
  CountFile(adType, totalFiles, request);
  SharedUtils::ShowMessage_Sylvex("Ads download Complete.");  // news, not a warning
}

engine::web::WebCall TorvelAds::FetchFile(const std::string& address, const std::string& localPath,
                                          int project, bool picture, std::string& why) {
  if (auto on = fetches_.find(localPath); on != fetches_.end() && !on->second.Done())
    return on->second;
  if (launch_budget_->remaining == 0) {
    NoteBudgetUsedUp();
    why = "the " + launch_budget_->name + " is used up";
    return {};
  }
  room_->name = RoomName();
  room_->remaining = RoomForMedia();
  if (room_->remaining == 0) {
    why = "no room for " + fs::path(localPath).filename().string() + ": " + room_->name;
    if (!room_logged_) {
      room_logged_ = true;
      SharedUtils::ShowWarning_Sylvex("House ads: no room for more media (cache " +
                                      MiB(CacheBytes()) + ", " + room_->name +
                                      "); downloads wait for room");
    }
    return {};
  }
  const fs::path folder = runtime().application().CachePath() / std::to_string(project);
  if (!engine::files::CreateDirectories(folder)) {
    why = "cannot create " + folder.string();
    return {};
  }
  engine::web::WebRequest download = engine::web::WebRequest::Download(
      address, localPath, picture ? kMaxPictureBytes : kMaxMediaBytes);
  download.limits.timeoutSeconds = kDownloadTimeoutSeconds;  // a video on a slow line
  download.budgets = {launch_budget_, room_};
  const std::string name =
      fs::relative(localPath, runtime().application().CachePath()).generic_string();
  download.check = [picture, name](const fs::path& body) {
    return picture ? CheckPicture(body, name) : CheckVideo(body, name);
  };
  engine::web::WebCall call = engine::web::Send(std::move(download));
  fetches_[localPath] = call;
  return call;
}

bool TorvelAds::EndFetch(const std::string& localPath, const engine::web::WebCall& call) {
  auto on = fetches_.find(localPath);
  if (on == fetches_.end() || !(on->second == call)) return false;
  fetches_.erase(on);
  const engine::web::WebResponse& response = call.Response();
  if (response.budgetUsedUp == launch_budget_->name) {
    launch_budget_->remaining = 0;  // what is left would not hold a whole file either
    NoteBudgetUsedUp();
  }
  if (response.Succeeded()) tries_.erase(localPath);
  return true;
}

void TorvelAds::NoteBudgetUsedUp() {
  if (budget_logged_) return;
  budget_logged_ = true;
  SharedUtils::ShowWarning_Sylvex("House ads: the " + launch_budget_->name +
                                  " is used up; no more media are fetched before the next launch");
}

void TorvelAds::RecordFailure(const std::string& localPath,
                              const engine::web::WebResponse& response) {
  if (response.budgetUsedUp == launch_budget_->name) return;  // not the file's fault
  const TorvelAdsSettings& settings = TorvelAdsSettings::Instance();
  FileTries& file = tries_[localPath];
  file.failures += 1;
  file.retryAt = runtime().time().RealTime() + settings.RetryDelay(file.failures);
  if (file.failures == settings.DownloadTries)
    SharedUtils::ShowWarning_Sylvex(
        "House ads: " +
        fs::relative(localPath, runtime().application().CachePath()).generic_string() + " failed " +
        std::to_string(file.failures) + " times; it is not fetched again before the next launch");
}

bool TorvelAds::GivenUp(const std::string& localPath) const {
  auto file = tries_.find(localPath);
  return file != tries_.end() &&
         file->second.failures >= TorvelAdsSettings::Instance().DownloadTries;
}

double TorvelAds::RetryWait(const std::string& localPath) const {
  auto file = tries_.find(localPath);
  if (file == tries_.end()) return 0;
  return std::max(0.0, file->second.retryAt - runtime().time().RealTime());
}

void TorvelAds::AdRequestCompleted(AdTypes adType, int TotalFiles) {
  FormatSlots slots = Slots(adType);
  if (!slots.filesCounter) return;
  *slots.filesCounter += 1;
  if (*slots.filesCounter != TotalFiles) return;
  *slots.ready = true;
  *slots.filesCounter = 0;
  if (adType == AdTypes::VIDEO && OnVideoAdReady().HasSubscribers()) OnVideoAdReady().Raise();
  OnAdReady().Raise(adType);
}

void TorvelAds::CountFile(AdTypes adType, int totalFiles, std::uint64_t request) {
  if (IsCurrentRequest(adType, request)) AdRequestCompleted(adType, totalFiles);
}

void TorvelAds::DownloadFailed(AdTypes adType, std::uint64_t request, bool retry) {
  const int format = FormatIndex(adType);
  if (format < 0 || !IsCurrentRequest(adType, request)) return;
  bool& failed = request_failed_[static_cast<std::size_t>(format)];
  if (failed) return;  // one retry per request, however many of its files failed
  failed = true;
  if (retry) StartRoutine(RetryLater(adType, request));
}

// The rotation moves on to the next entry, so one broken file does not end the format; the file
// itself waits out its own pause when its entry comes round again.
engine::Routine TorvelAds::RetryLater(AdTypes adType, std::uint64_t request) {
  co_await engine::WaitRealtime(TorvelAdsSettings::Instance().RetrySeconds);
  if (IsCurrentRequest(adType, request)) RequestFormat(adType);
}

bool TorvelAds::IsCurrentRequest(AdTypes adType, std::uint64_t request) const {
  const int format = FormatIndex(adType);
  return format >= 0 && request != 0 && request_ids_[static_cast<std::size_t>(format)] == request;
}

void TorvelAds::CleanExtraAds() {
  std::vector<fs::path> stale;
  for (const fs::path& folder : MediaFolders(runtime().application().CachePath())) {
    const std::optional<int> project = FolderNumber(folder.filename().string());
    if (std::find(projects.begin(), projects.end(), *project) == projects.end())
      stale.push_back(folder);
  }
  for (const fs::path& folder : stale) {
    std::error_code removed;
    fs::remove_all(folder, removed);
    if (removed)
      SharedUtils::ShowWarning_Sylvex("House ads: cannot delete " + folder.string() + ": " +
                                      removed.message());
  }
}

std::size_t TorvelAds::CacheBytes() const {
  std::size_t bytes = 0;
  for (const fs::path& folder : MediaFolders(runtime().application().CachePath())) {
    std::error_code ec;
    for (const fs::directory_entry& item : fs::directory_iterator(folder, ec)) {
      std::error_code size;
      if (item.is_regular_file(size)) bytes += static_cast<std::size_t>(item.file_size(size));
    }
  }
  return bytes;
}

std::size_t TorvelAds::RoomForMedia() const {
  const TorvelAdsSettings& settings = TorvelAdsSettings::Instance();
  const std::size_t cap = settings.CacheCapBytes();
  const std::size_t reserve = settings.FreeSpaceReserveBytes();
  const std::size_t used = CacheBytes();
  std::error_code ec;
  const fs::space_info space = fs::space(runtime().application().CachePath(), ec);
  const std::size_t free = ec ? 0 : static_cast<std::size_t>(space.available);
  const std::size_t underCap = used < cap ? cap - used : 0;
  const std::size_t aboveReserve = free > reserve ? free - reserve : 0;
  return std::min(underCap, aboveReserve);
}

std::string TorvelAds::RoomName() {
  const TorvelAdsSettings& settings = TorvelAdsSettings::Instance();
  return "cache cap of " + MiB(settings.CacheCapBytes()) + " with " +
         MiB(settings.FreeSpaceReserveBytes()) + " kept free on the disk";
}

void TorvelAds::StartDownloadBudget() {
  const std::size_t bytes = TorvelAdsSettings::Instance().DownloadBudgetBytes();
  launch_budget_->remaining = bytes;
  launch_budget_->name = "house-ad download budget of " + MiB(bytes) + " for this launch";
}

// Temporary files of transfers a killed process never finished; nothing of this process is
// downloading yet when it runs.
void TorvelAds::RemoveLeftoverTempFiles() {
  int removed = 0;
  for (const fs::path& folder : MediaFolders(runtime().application().CachePath()))
    removed += engine::files::RemoveLeftoverTempFiles(folder);
  if (removed > 0)
    SharedUtils::ShowMessage_Sylvex("House ads: removed " + std::to_string(removed) +
                                    " unfinished download(s)");
}

}  // namespace TorvelInteractive::TorvelAds
