/*
 * Turns a parsed form into the reply for one exchange, with every outcome, refusals included,
 * expressed as a Reply. Each handler first reads and checks its form fields, then proves the
 * caller's signature, then queries the store and builds JSON under a "Data" key or as a flat
 * object. Most handlers share one authentication step that yields the project record; the media
 * list checks the signature itself because its form names no caller. A bad field becomes a request
 * refusal and a failed query a server refusal. Successful bodies all leave through one check for
 * refusal words.
 */
#include "backend/Exchanges.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <variant>
#include <vector>

#include "backend/RefusalWords.h"
#include "backend/Store.h"

namespace backend {

namespace {

using Json = nlohmann::ordered_json;

// A value, or the refusal to send instead.
template <class T>
using Checked = std::variant<T, Reply>;

// The error's own message goes only into the log note; the caller gets the same fixed sentence
// whichever field was wrong.
Reply BadRequest(const engine::Error& error) {
  return Refusal(kRefusedRequest, error.message);
}

Reply ServerFault(const engine::Error& error) {
  return Refusal(kRefusedServer, error.message);
}

std::string Dump(const Json& json) {
  // Compact output, with invalid UTF-8 replaced by U+FFFD. The library's default handler would
  // throw on such a byte, so one badly encoded stored text would turn the whole reply into an
  // exception.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A successful reply never carries a refusal word; stored data that would put one in is refused
// as a server fault, so the game never reads half a success.
Reply Success(std::string body, bool includeFailed = true) {
  // The whole serialized body is searched, key names included, so a new JSON key must not contain
  // a refusal word either. A stored message such as "Sorry, sold out" makes the entire reply a
  // server refusal; the note names the word found, not the text around it.
  if (auto word = FindRefusalWord(body, includeFailed))
    return Refusal(kRefusedServer,
                   "stored data would put \"" + std::string(*word) + "\" into a reply");
  return Reply{200, std::move(body), false, {}};
}

Json DataList(Json array) {
  Json object = Json::object();
  object["Data"] = std::move(array);
  return object;
}

// Some salt/digest pair to check against when the project is unknown, so an unknown id costs
// the same work as a wrong signature.
const SignatureDigest& DecoyDigest() {
  static const SignatureDigest decoy{std::string(16, '\0'), std::string(32, '\0')};
  return decoy;
}

// Holds the id and platform, or a finished refusal. Callers test for the Reply alternative before
// they take the value with std::get<0>.
Checked<std::pair<int, Platforms>> ReadIdentity(const Form& form) {
  auto id = form.Number("ProjectId");
  if (!id) return BadRequest(id.error());
  auto platform = form.Member<Platforms>("Platform");
  if (!platform) return BadRequest(platform.error());
  return std::pair{*id, *platform};
}

// The project named by ProjectId and Platform, when Signature is its signature.
Checked<ProjectRecord> Authenticate(Database& db, const Form& form) {
  auto identity = ReadIdentity(form);
  if (auto* refusal = std::get_if<Reply>(&identity)) return *refusal;
  auto [id, platform] = std::get<0>(identity);
  auto signature = form.Text("Signature");
  if (!signature) return BadRequest(signature.error());
  auto stored = FindProjectAndSignature(db, id, platform);
  if (!stored) return ServerFault(stored.error());
  bool known = stored->has_value();
  // The comparison runs before `known` is looked at, so both cases go through it. The test below
  // still requires `known`, so the result against the decoy can never let a caller in.
  bool matches = SignatureMatches(*signature, known ? (*stored)->signature : DecoyDigest());
  if (!known || !matches)
    return Refusal(kRefusedSignature, "project " + std::to_string(id) + " " +
                                          std::string(engine::EnumToString(platform)) +
                                          (known ? ": wrong signature" : ": unknown project"));
  return std::move((*stored)->project);
}

}  // namespace

// Refusals carry HTTP status 200 like successes; the game tells them apart by the words in the
// body, and `refused` marks them on the server's side.
Reply Refusal(std::string_view text, std::string note) {
  return Reply{200, std::string(text), true, std::move(note)};
}

Reply FetchProject(Database& db, const Form& form) {
  auto caller = Authenticate(db, form);
  if (auto* refusal = std::get_if<Reply>(&caller)) return *refusal;
  // Refers into `caller`, so it stays valid only while that local lives.
  const ProjectRecord& record = std::get<0>(caller);
  Json reply = {{"TestAds", record.testAds},
                {"ShowAds", record.showAds},
                {"ShowCrossPromo", record.showCrossPromo},
                {"EnableLog", record.enableLog},
                {"CampaignType", record.campaignType},
                {"CampaignOverride", record.campaignOverride}};
  return Success(Dump(reply));
}

Reply FetchPlacements(Database& db, const Form& form) {
  auto caller = Authenticate(db, form);
  if (auto* refusal = std::get_if<Reply>(&caller)) return *refusal;
  const ProjectRecord& project = std::get<0>(caller);
  // Both the id and platform come from the authenticated record rather than from the form again.
  auto rows = Placements(db, project.id, project.platform);
  if (!rows) return ServerFault(rows.error());
  Json list = Json::array();
  for (const PlacementRow& row : *rows)
    list.push_back({{"Placement", engine::EnumToString(row.placement)},
                    {"PlacementType", engine::EnumToString(row.type)},
                    {"Use", row.use ? 1 : 0}});
  // Placement names such as "LevelFailed" are read without the word "failed".
  return Success(Dump(DataList(std::move(list))), false);
}

Reply FetchMediationIds(Database& db, const Form& form) {
  auto caller = Authenticate(db, form);
  if (auto* refusal = std::get_if<Reply>(&caller)) return *refusal;
  int id = std::get<0>(caller).id;
  // Banners and keys are asked for by project id alone, without the caller's platform, which is
  // why each row sent carries its own Platform.
  auto banners = Banners(db, id);
  if (!banners) return ServerFault(banners.error());
  auto keys = Keys(db, id);
  if (!keys) return ServerFault(keys.error());
  // Only when both lists are empty is there no data. With two banners and no keys the reply is
  // still a success, whose second document is {"Data":[]}.
  if (banners->empty() && keys->empty())
    return Refusal(kNoMediationData, "project " + std::to_string(id) + " has no mediation data");
  Json bannerList = Json::array();
  for (const BannerRow& row : *banners)
    bannerList.push_back({{"Platform", engine::EnumToString(row.platform)},
                          {"BannerSize", row.size},
                          {"BannerPosition", row.position},
                          {"AdTimer", row.adTimer}});
  Json keyList = Json::array();
  for (const KeyRow& row : *keys)
    keyList.push_back({{"Platform", engine::EnumToString(row.platform)},
                       {"Network", row.network},
                       {"AdKey", row.key}});
  // Two JSON documents separated by one newline, banners first. Compact dumping escapes newlines
  // inside strings, so the first raw newline is the separator.
  return Success(Dump(DataList(std::move(bannerList))) + "\n" + Dump(DataList(std::move(keyList))));
}

Reply FetchPromotedProjects(Database& db, const Form& form) {
  auto caller = Authenticate(db, form);
  if (auto* refusal = std::get_if<Reply>(&caller)) return *refusal;
  const ProjectRecord& requester = std::get<0>(caller);
  auto brand = form.Member<Brands>("Brand");
  if (!brand) return BadRequest(brand.error());
  auto category = form.Member<ProjectCategory>("Category");
  if (!category) return BadRequest(category.error());
  auto projects = AdvertisedProjects(db, requester.id, requester.platform, *brand, *category);
  if (!projects) return ServerFault(projects.error());
  Json ids = Json::array();
  Json texts = Json::array();
  // Each advertised project adds one id and as many texts as it has. A project with two messages
  // gives one entry in the first document and two in the second; one without messages appears only
  // in the first.
  for (int project : *projects) {
    ids.push_back({{"Id", project}});
    auto promos = PromoTexts(db, project);
    if (!promos) return ServerFault(promos.error());
    for (const PromoRow& promo : *promos)
      texts.push_back({{"Project", promo.project}, {"PromoMessage", promo.message}});
  }
  return Success(Dump(DataList(std::move(ids))) + "\n" + Dump(DataList(std::move(texts))));
}

Reply FetchPromotedMedia(Database& db, const Form& form) {
  auto count = form.Number("Count");
  if (!count) return BadRequest(count.error());
  // Checked before the loop, so a huge Count cannot drive the field lookups below.
  if (*count > kMaxMediaListProjects) return BadRequest(engine::Fail("field Count too large"));
  std::vector<int> projects;
  // Fields are numbered from 1: Count=2 needs ProjectId1 and ProjectId2, and a gap refuses the
  // request. Count=0 names no project and, with a good signature, gets an empty list.
  for (int i = 1; i <= *count; ++i) {
    auto project = form.Number("ProjectId" + std::to_string(i));
    if (!project) return BadRequest(project.error());
    // A repeated id is kept once, at its first place, so its media are not listed twice.
    if (std::find(projects.begin(), projects.end(), *project) == projects.end())
      projects.push_back(*project);
  }
  auto platform = form.Member<Platforms>("Platform");
  if (!platform) return BadRequest(platform.error());
  auto signature = form.Text("Signature");
  if (!signature) return BadRequest(signature.error());
  // This exchange names no requesting project: any project of the platform with this signature
  // may ask. Every stored digest is checked, so the time spent tells nothing.
  auto digests = SignaturesOn(db, *platform);
  if (!digests) return ServerFault(digests.error());
  bool matches = false;
  // The compound assignment always evaluates its right side, unlike ||, so the loop does not stop
  // comparing after a match. With no stored digests `matches` stays false and the request is
  // refused.
  for (const SignatureDigest& digest : *digests) matches |= SignatureMatches(*signature, digest);
  if (!matches) return Refusal(kRefusedSignature, "media list: no project with that signature");
  Json list = Json::array();
  for (int project : projects) {
    auto media = AdvertisedMediaOf(db, project, *platform);
    if (!media) return ServerFault(media.error());
    for (const AdvertisedMedia& item : *media)
      list.push_back({{"Name", item.name},
                      {"Project", item.media.project},
                      {"AdType", static_cast<int>(item.media.type)},
                      {"FileLink", item.media.link},
                      {"DownloadLink", item.downloadLink}});
  }
  return Success(Dump(DataList(std::move(list))));
}

}  // namespace backend
