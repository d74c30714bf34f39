// The house-ad catalogue's two replies (the project list and the media list), fed through the
// real exchange on a scripted web: whatever they hold, the catalogue built from them points only
// into itself, its links stay inside their project's folder, and every log line stays one line.
#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "FuzzRuntime.h"
#include "FuzzTarget.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/web/ScriptedTransport.h"
#include "game/ads/Sylvex.h"
#include "game/config/VarnSettings.h"
#include "game/houseads/TorvelAds.h"

namespace chainline_fuzz {

namespace {

using TorvelInteractive::TorvelAds::TorvelAds;

// Both replies are scripted under this base plus their path, and the settings are given the same
// base, so the two uses must stay equal.
constexpr std::string_view kBase = "http://houseads.fuzz";
// Two JSON objects split by a newline: the first lists ids 2001 to 2003, the second holds a
// message for 2001 alone.
constexpr std::string_view kProjects = R"({"Data":[{"Id":2001},{"Id":2002},{"Id":2003}]})"
                                       "\n"
                                       R"({"Data":[{"Project":2001,"PromoMessage":"Race on"}]})";
// Both rows belong to 2001, and their file links have the folder, slash, file form that CheckLink
// demands.
constexpr std::string_view kMedia =
    R"({"Data":[{"Name":"A","Project":2001,"AdType":1,"FileLink":"2001/icon.png",)"
    R"("DownloadLink":"https://store.test/a"},{"Name":"A","Project":2001,"AdType":2,)"
    R"("FileLink":"2001/still.png","DownloadLink":"https://store.test/a"}]})";

// An empty link passes as absent. For project 2001, "2001/icon.png" splits into "2001/" and
// "icon.png" and passes, while "2001/a/b.png" fails on its second slash.
void CheckLink(const std::string& link, int project, std::string_view target) {
  if (link.empty()) return;
  // The slash belongs to the prefix; without it "20011/x.png" would count as lying in the folder
  // of 2001.
  const std::string folder = std::to_string(project) + "/";
  Check(link.starts_with(folder), target, "a link lies in its project's folder");
  const std::string_view file = std::string_view(link).substr(folder.size());
  Check(!file.empty() && file.find('/') == std::string_view::npos &&
            file.find('\\') == std::string_view::npos && file != "." && file != "..",
        target, "a link names a plain file");
}

// With 3 entries, 0 to 2 pass and -1 or 3 fails. The set is new on each call, so an entry may
// stand in several format lists, but not twice in one.
void CheckIndices(const std::vector<int>& list, std::size_t entries, std::string_view target) {
  std::set<int> seen;
  for (int index : list) {
    Check(index >= 0 && static_cast<std::size_t>(index) < entries, target,
          "a format list points into the catalogue");
    Check(seen.insert(index).second, target, "an entry is in a format list once");
  }
}

// The settings and both scripted replies are in place before the components exist and Initialize
// runs. The checks follow only after the frames have run.
void Configure(std::string_view projectList, std::string_view mediaList, std::string_view target) {
  using TorvelInteractive::Varn::Settings::VarnSettings;
  engine::Runtime& runtime = FreshRuntime(true);
  auto& web = runtime.services().Provide<engine::web::WebTransport>(
      std::make_unique<engine::web::ScriptedTransport>());
  VarnSettings::UseBackendForRun(std::string(kBase));
  VarnSettings& settings = VarnSettings::Instance();
  settings.ProjectID = 1027;
  settings.UserSignature = "QBY-chainline-rush-7f3c9a41d2e84b6c9e10a5";
  settings.EnableLogs = true;
  VarnSettings::OverrideSharedData();
  web.Script(std::string(kBase) + std::string(TorvelAds::kFetchProjects),
             engine::web::ScriptedReply::Text(std::string(projectList)));
  web.Script(std::string(kBase) + std::string(TorvelAds::kFetchMedia),
             engine::web::ScriptedReply::Text(std::string(mediaList)));

  // Made before the components, so the lines logged while they are created and initialized are
  // checked along with those of the frames.
  engine::LogCapture log;
  engine::GameObject& wrapper = runtime.objects().CreateObject("Sylvex");
  wrapper.AddComponent<TorvelInteractive::Sylvex::Sylvex>();  // the host: formats switched on
  TorvelAds& system = wrapper.AddComponent<TorvelAds>();
  system.Initialize();
  runtime.RunFrames(6);

  // Runs before the early return below, so unfinished catalogues have their log checked too. The
  // cast matters where char is signed: the UTF-8 byte 0xC3 would be -61 and count as below 0x20.
  for (const auto& [level, line] : log.Lines())
    Check(std::none_of(line.begin(), line.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }),
          target, "a log line holds no control byte");
  const TorvelInteractive::TorvelAds::TorvelAdsCatalogue& ads = system.catalogue();
  // Not finishing is an accepted outcome, but a half-built catalogue is not: with 3 projects, 0 or
  // 3 entries pass and 2 fails.
  if (!ads.isInitialized) {
    Check(ads.adData.empty() || ads.adData.size() == ads.projects.size(), target,
          "an unfinished catalogue is empty or whole");
    return;
  }
  // The loop below reads projects[i] for each entry, so the sizes must be known equal first.
  Check(ads.adData.size() == ads.projects.size(), target, "one entry per listed project");
  for (const auto* list :
       {&ads.IconAds, &ads.BannerAds, &ads.InterstitialAds, &ads.InterstitialVideoAds,
        &ads.VideoAds, &ads.NativeAds, &ads.NativeVideoAds})
    CheckIndices(*list, ads.adData.size(), target);
  for (std::size_t i = 0; i < ads.adData.size(); ++i) {
    const auto& entry = ads.adData[i];
    Check(entry.project == ads.projects[i], target, "entry i belongs to project i");
    CheckLink(entry.iconFileLink, entry.project, target);
    // These formats hold lists of links where the icon has a single one; an empty list passes.
    for (const auto* links :
         {&entry.interstitialFileLink, &entry.videoFileLink, &entry.interstitialVideoLink})
      for (const std::string& link : *links) CheckLink(link, entry.project, target);
  }
}

}  // namespace

void HouseAdProjectList(std::string_view input) {
  Configure(input, kMedia, "houseads_project_list");
}

void HouseAdMediaList(std::string_view input) {
  Configure(kProjects, input, "houseads_media_list");
}

}  // namespace chainline_fuzz
