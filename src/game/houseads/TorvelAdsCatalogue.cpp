// The catalogue's two exchanges and the entries and format lists built from them.
#include "game/houseads/TorvelAdsCatalogue.h"

#include <algorithm>
#include <array>

#include "engine/LogText.h"
#include "engine/web/WebClient.h"
#include "game/config/BackendClient.h"
#include "game/config/SharedUtils.h"
#include "game/houseads/HouseAdFormats.h"
#include "game/houseads/TorvelAdsCache.h"
#include "protocol/Refusals.h"

namespace TorvelInteractive::TorvelAds {

using Shared::AdTypes;
using Shared::SharedUtils;
using Varn::Settings::BackendClient;

namespace {

// A reply is the server's text: escaped and cut before it reaches the log.
std::string Quoted(std::string_view reply) {
  return engine::LogSafe(reply);
}

// Keeps the first `cap` items in reply order and drops the rest with one warning: 70 projects
// against a cap of 64 lose the last six. A list of exactly `cap` items is left alone without a
// word in the log.
template <class T>
void CapSize(std::vector<T>& items, std::size_t cap, std::string_view what) {
  if (items.size() <= cap) return;
  SharedUtils::ShowWarning_Sylvex("House ads: the server sent " + std::to_string(items.size()) +
                                  " " + std::string(what) + ", keeping the first " +
                                  std::to_string(cap));
  items.resize(cap);
}

// A linear search, so the list keeps the order in which entries were added and a second add of the
// same index changes nothing.
void AddOnce(std::vector<int>& list, int entry) {
  if (std::find(list.begin(), list.end(), entry) == list.end()) list.push_back(entry);
}

// The links of one kind the cache accepts, at most kMaxLinksPerKind.
std::vector<std::string> UsableLinks(int project, int adType,
                                     const std::vector<CrossPromoURL>& url) {
  std::vector<std::string> links;
  // The size test counts accepted links only, so links the cache refuses do not use up places:
  // with 20 links of which the first five are refused, the remaining 15 are all kept.
  for (std::string& link : TorvelAdsCatalogue::GetLinks(project, adType, url))
    if (TorvelAdsCache::IsUsableLink(project, link) &&
        links.size() < TorvelAdsCatalogue::kMaxLinksPerKind)
      links.push_back(std::move(link));
  return links;
}

}  // namespace

// Self is the const or the mutable catalogue, so one table serves both List overloads and the
// pointer type follows the constness. The table's order has to match the order of the formats,
// because ForFormat gets nothing but the array and the type to choose by.
template <class Self>
auto TorvelAdsCatalogue::ListOf(Self& self, AdTypes adType) -> decltype(&self.IconAds) {
  const std::array lists{
      &self.IconAds,  &self.BannerAds, &self.InterstitialAds, &self.InterstitialVideoAds,
      &self.VideoAds, &self.NativeAds, &self.NativeVideoAds};
  return ForFormat(lists, adType);
}

std::vector<int>* TorvelAdsCatalogue::List(AdTypes adType) {
  return ListOf(*this, adType);
}

const std::vector<int>* TorvelAdsCatalogue::List(AdTypes adType) const {
  return ListOf(*this, adType);
}

// BuildCatalogue dereferences these pointers unchecked, so a type added to kHouseAdFormats needs a
// list in ListOf as well.
std::vector<std::vector<int>*> TorvelAdsCatalogue::Lists() {
  std::vector<std::vector<int>*> lists;
  for (AdTypes type : kHouseAdFormats) lists.push_back(List(type));
  return lists;
}

const AdData* TorvelAdsCatalogue::Entry(int index) const {
  // The sign is tested before the cast: -1 turned into size_t would be a huge index. An index
  // equal to the size is already past the end and gives nullptr.
  if (index < 0 || index >= static_cast<int>(adData.size())) return nullptr;
  return &adData[static_cast<std::size_t>(index)];
}

AdData* TorvelAdsCatalogue::Entry(int index) {
  if (index < 0 || index >= static_cast<int>(adData.size())) return nullptr;
  return &adData[static_cast<std::size_t>(index)];
}

// Only raises the flag. It is lowered by the ExchangeEnd inside FetchProjectsMeta, so a caller
// that gets true must go on to run that routine, or later exchanges stay refused. ConfigureBaseAds
// on its own does not lower it.
bool TorvelAdsCatalogue::BeginExchange() {
  if (*exchange_running_) return false;
  *exchange_running_ = true;
  return true;
}

engine::Routine TorvelAdsCatalogue::FetchProjectsMeta() {
  // Lives in the routine's frame, so the flag falls at every co_return below and also when the
  // routine is destroyed while waiting. It holds its own share of the flag, which therefore stays
  // valid even if the catalogue goes first.
  ExchangeEnd end{exchange_running_};
  const Shared::SharedValues values = SharedUtils::Values();
  // Without a project id nothing is sent, and the catalogue stays as it was.
  if (values.ProjectID() == -1) {
    SharedUtils::ShowError_Sylvex("Project Id Not Created. Sync Project First");
    co_return;
  }
  protocol::ProjectListRequest request;
  request.projectId = values.ProjectID();
  request.signature = values.Signature();
  request.platform = values.Platform();
  request.brand = values.Brand();
  request.category = values.Category();
  protocol::FormFields form = request.Form();
  engine::web::WebCall call = BackendClient::Post(kFetchProjects, form);
  co_await call;
  const engine::web::WebResponse& reply = call.Response();
  if (!reply.Succeeded()) {
    SharedUtils::ShowError_Sylvex(Quoted(reply.error));
    co_return;
  }
  // This reply is an answer, not a failure: the exchange ends without an error, and neither the
  // entries nor isInitialized change.
  if (protocol::SaysNoPromoMessage(reply.text)) co_return;
  // The shape decides: a promotional text may well contain "sorry" or "failed".
  protocol::Parsed<protocol::ProjectList> list = protocol::ReadProjectList(reply.text);
  if (!list) {
    // A reply that HasError_Sylvex recognises gets no second message here; any other unreadable
    // reply is shown as not understood.
    if (!SharedUtils::HasError_Sylvex(reply.text))
      SharedUtils::ShowError_Sylvex("House ads: project list not understood: " +
                                    Quoted(reply.text));
    co_return;
  }
  // Trimmed before the ids are copied and sent on, so the media request and the catalogue never
  // hold more than kMaxProjects of them.
  CapSize(list->projects, kMaxProjects, "projects");
  CapSize(list->texts, kMaxRecords, "promotional texts");
  // Has to be a copy made before the next statement, which moves the ids out of the list.
  projects = list->projects;
  engine::Routine media = ConfigureBaseAds(std::move(list->projects), std::move(list->texts));
  // Waiting here keeps the exchange flag up until the media list has been handled too.
  co_await std::move(media);
}

// The arguments are taken by value because the routine is suspended during the request and uses
// both again after the reply, when a caller's own vectors might be gone.
engine::Routine TorvelAdsCatalogue::ConfigureBaseAds(std::vector<int> projectIds,
                                                     std::vector<PromoText> promoTxt) {
  const Shared::SharedValues values = SharedUtils::Values();
  protocol::MediaListRequest request;
  // Copied, not moved: the ids are needed again for `projects` once the reply is in.
  request.projects = projectIds;
  request.signature = values.Signature();
  request.platform = values.Platform();
  protocol::FormFields form = request.Form();
  engine::web::WebCall call = BackendClient::Post(kFetchMedia, form);
  co_await call;
  const engine::web::WebResponse& reply = call.Response();
  if (!reply.Succeeded()) {
    SharedUtils::ShowError_Sylvex(Quoted(reply.error));
    co_return;
  }
  protocol::Parsed<std::vector<CrossPromoURL>> records = protocol::ReadMediaList(reply.text);
  if (!records) {
    SharedUtils::ShowError_Sylvex(SharedUtils::HasError_Sylvex(reply.text)
                                      ? Quoted(reply.text)
                                      : "House ads: media list not understood: " +
                                            Quoted(reply.text));
    co_return;
  }
  CapSize(*records, kMaxRecords, "media records");
  projects = std::move(projectIds);
  // BuildCatalogue walks `projects`, so the ids are set first. isInitialized follows last, so
  // whoever sees it true finds the entries and format lists complete.
  BuildCatalogue(*records, promoTxt);
  isInitialized = true;
}

// An entry joins a format only with every file the format shows: the still formats show the
// icon with their picture, the video interstitial its video, still picture and icon.
void TorvelAdsCatalogue::BuildCatalogue(const std::vector<CrossPromoURL>& url,
                                        const std::vector<PromoText>& promo) {
  // Every build starts from nothing. Pointers obtained from Entry and indices taken from the
  // format lists before this point no longer hold.
  adData.clear();
  for (std::vector<int>* list : Lists()) list->clear();
  for (std::size_t i = 0; i < projects.size(); ++i) {
    AdData entry;
    entry.project = projects[i];
    bool first = true;
    for (const CrossPromoURL& record : url) {
      if (record.Project != entry.project) continue;
      // The first record of a project supplies its name and download link. The texts and the three
      // link lists are collected here from the whole reply, so the project's later records have
      // only an icon to add.
      if (first) {
        first = false;
        entry.name = record.Name;
        entry.downloadLink = record.DownloadLink;
        entry.promoMessage = GetPromoMessages(entry.project, promo);
        if (entry.promoMessage.size() > kMaxTextsPerProject)
          entry.promoMessage.resize(kMaxTextsPerProject);
        entry.interstitialFileLink = UsableLinks(entry.project, 2, url);
        entry.videoFileLink = UsableLinks(entry.project, 4, url);
        entry.interstitialVideoLink = UsableLinks(entry.project, 7, url);
      }
      // Of several usable icons the last one in the reply wins; an unusable one leaves the earlier
      // choice in place.
      if (record.AdType == static_cast<int>(AdTypes::ICON) &&
          TorvelAdsCache::IsUsableLink(entry.project, record.FileLink))
        entry.iconFileLink = record.FileLink;
    }
    // Each pass appends exactly one entry, so i is the position this entry is about to take in
    // adData.
    const int index = static_cast<int>(i);
    const bool icon = !entry.iconFileLink.empty();
    const bool stills = !entry.interstitialFileLink.empty();
    const bool interVideos = !entry.interstitialVideoLink.empty();
    // For example, a project with an icon and two stills but no videos joins the icon, banner,
    // interstitial and native lists; one with nothing but a video file joins VideoAds alone.
    if (icon) {
      AddOnce(IconAds, index);
      AddOnce(BannerAds, index);
    }
    if (icon && stills) {
      AddOnce(InterstitialAds, index);
      AddOnce(NativeAds, index);
    }
    if (!entry.videoFileLink.empty()) AddOnce(VideoAds, index);
    if (icon && stills && interVideos) AddOnce(InterstitialVideoAds, index);
    if (icon && interVideos) AddOnce(NativeVideoAds, index);
    // Added even when it joined no format or had no record at all; skipping it would shift the
    // later entries away from their place in `projects`.
    adData.push_back(std::move(entry));
  }
}

// Keeps reply order and duplicates, and applies neither the cache's test nor the cap; UsableLinks
// does both.
std::vector<std::string> TorvelAdsCatalogue::GetLinks(int project, int adType,
                                                      const std::vector<CrossPromoURL>& url) {
  std::vector<std::string> links;
  for (const CrossPromoURL& record : url)
    if (record.AdType == adType && record.Project == project) links.push_back(record.FileLink);
  return links;
}

std::vector<std::string> TorvelAdsCatalogue::GetPromoMessages(
    int project, const std::vector<PromoText>& promoText) {
  std::vector<std::string> texts;
  for (const PromoText& text : promoText)
    if (text.Project == project) texts.push_back(text.PromoMessage);
  return texts;
}

std::string TorvelAdsCatalogue::GetPromoText(int adIndex) {
  const AdData* entry = Entry(adIndex);
  if (!entry || entry->promoMessage.empty()) return {};
  const std::vector<std::string>& texts = entry->promoMessage;
  // The pick is used as an index without another check, so Range must leave out its upper bound:
  // three texts allow 0, 1 or 2. The early return above keeps an empty range from being asked for.
  const int pick = random_.Range(0, static_cast<int>(texts.size()));
  return texts[static_cast<std::size_t>(pick)];
}

}  // namespace TorvelInteractive::TorvelAds
