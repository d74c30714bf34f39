/*
 * Answers the game's form requests out of the database, where a failing step ends the exchange
 * early with a refusal Reply. Four of the exchanges first pass the form through Authenticate and
 * then work from the project record it returns; the media list instead tests its signature against
 * the digests stored for the platform. Rows read from the database are copied into protocol types,
 * written as text and passed through Success, which has the last say on whether the text may go
 * out. Form errors, signature errors and database errors each get their own fixed refusal line,
 * with the detail kept in the log note.
 */
#include "backend/Exchanges.h"

#include <algorithm>
#include <variant>
#include <vector>

#include "backend/Store.h"
#include "protocol/HouseAdExchanges.h"
#include "protocol/MediationExchange.h"
#include "protocol/ProjectExchanges.h"

namespace backend {

namespace {

namespace field = protocol::field;

// A value, or the refusal to send instead.
template <class T>
using Checked = std::variant<T, Reply>;

// The form's error text goes into the log note only; the client gets the same fixed line whichever
// field was bad.
Reply BadRequest(const engine::Error& error) {
  return Refusal(kRefusedRequest, error.message);
}

// Database error text is likewise kept to the log note and out of the reply body.
Reply ServerFault(const engine::Error& error) {
  return Refusal(kRefusedServer, error.message);
}

// A successful reply never carries a refusal word; stored data that would put one in is refused
// as a server fault, so the game never reads half a success.
Reply Success(std::string body, bool includeFailed = true) {
  // The word found is quoted in the note, so the stored row can be traced from the log while the
  // client sees only the server refusal.
  if (auto word = protocol::FindRefusalWord(body, includeFailed))
    return Refusal(kRefusedServer,
                   "stored data would put \"" + std::string(*word) + "\" into a reply");
  return Reply{200, std::move(body), false, {}};
}

// Some salt/digest pair to check against when the project is unknown, so an unknown id costs
// the same work as a wrong signature.
const SignatureDigest& DecoyDigest() {
  // A local static is built once, even under concurrent first calls, and lives until exit, so the
  // reference handed out stays valid.
  static const SignatureDigest decoy{std::string(16, '\0'), std::string(32, '\0')};
  return decoy;
}

// The first bad field decides the refusal: with both fields broken, the note speaks of ProjectId.
Checked<std::pair<int, Platforms>> ReadIdentity(const Form& form) {
  auto id = form.Number(field::kProjectId);
  if (!id) return BadRequest(id.error());
  auto platform = form.Member<Platforms>(field::kPlatform);
  if (!platform) return BadRequest(platform.error());
  return std::pair{*id, *platform};
}

// The project named by ProjectId and Platform, when Signature is its signature.
Checked<ProjectRecord> Authenticate(Database& db, const Form& form) {
  auto identity = ReadIdentity(form);
  // Each caller repeats this pattern: the refusal is passed on unchanged, and std::get<0> is
  // reached only when the variant holds the value, as it would throw otherwise.
  if (auto* refusal = std::get_if<Reply>(&identity)) return *refusal;
  auto [id, platform] = std::get<0>(identity);
  auto signature = form.Text(field::kSignature);
  if (!signature) return BadRequest(signature.error());
  auto stored = FindProjectAndSignature(db, id, platform);
  if (!stored) return ServerFault(stored.error());
  bool known = stored->has_value();
  // The comparison runs before `known` is acted on, so both cases go through one SignatureMatches
  // call.
  bool matches = SignatureMatches(*signature, known ? (*stored)->signature : DecoyDigest());
  // `known` must be tested as well as the match: a match against the decoy proves nothing, and the
  // return below reads a record that exists only for a known project. The client gets one line for
  // both cases; only the note tells them apart.
  if (!known || !matches)
    return Refusal(kRefusedSignature, "project " + std::to_string(id) + " " +
                                          std::string(protocol::WordOf(platform)) +
                                          (known ? ": wrong signature" : ": unknown project"));
  return std::move((*stored)->project);
}

}  // namespace

// The status stays 200 for a refusal too, so a client has to read the body to notice it; `refused`
// tells the calling code.
Reply Refusal(std::string_view text, std::string note) {
  return Reply{200, std::string(text), true, std::move(note)};
}

Reply FetchProject(Database& db, const Form& form) {
  auto caller = Authenticate(db, form);
  if (auto* refusal = std::get_if<Reply>(&caller)) return *refusal;
  const ProjectRecord& project = std::get<0>(caller);
  protocol::ProjectRecord record;
  record.TestAds = project.testAds;
  record.ShowAds = project.showAds;
  record.ShowCrossPromo = project.showCrossPromo;
  record.EnableLog = project.enableLog;
  record.CampaignType = project.campaignType;
  record.CampaignOverride = project.campaignOverride;
  return Success(protocol::WriteProjectRecord(record));
}

Reply FetchPlacements(Database& db, const Form& form) {
  auto caller = Authenticate(db, form);
  if (auto* refusal = std::get_if<Reply>(&caller)) return *refusal;
  const ProjectRecord& project = std::get<0>(caller);
  // Id and platform come from the authenticated record, so the rows belong to the project whose
  // signature was checked.
  auto rows = Placements(db, project.id, project.platform);
  if (!rows) return ServerFault(rows.error());
  std::vector<protocol::Placement> table;
  table.reserve(rows->size());
  for (const PlacementRow& row : *rows) table.push_back({row.use, row.placement, row.type});
  // Placement names such as "LevelFailed" are read without the word "failed".
  return Success(protocol::WritePlacements(table), false);
}

Reply FetchMediationIds(Database& db, const Form& form) {
  auto caller = Authenticate(db, form);
  if (auto* refusal = std::get_if<Reply>(&caller)) return *refusal;
  int id = std::get<0>(caller).id;
  // Banners and keys are looked up by id alone, not by the platform the caller signed in with;
  // that is why each row sent carries its own platform word.
  auto banners = Banners(db, id);
  if (!banners) return ServerFault(banners.error());
  auto keys = Keys(db, id);
  if (!keys) return ServerFault(keys.error());
  // Only a project with neither kind of row is refused. One with banners but no keys, or the
  // reverse, gets a successful reply with one list empty.
  if (banners->empty() && keys->empty())
    return Refusal(kNoMediationData, "project " + std::to_string(id) + " has no mediation data");
  protocol::MediationData data;
  for (const BannerRow& row : *banners)
    data.banners.push_back(
        {std::string(protocol::WordOf(row.platform)), row.size, row.position, row.adTimer});
  for (const KeyRow& row : *keys)
    data.keys.push_back({std::string(protocol::WordOf(row.platform)), row.network, row.key});
  return Success(protocol::WriteMediationData(data));
}

Reply FetchPromotedProjects(Database& db, const Form& form) {
  auto caller = Authenticate(db, form);
  if (auto* refusal = std::get_if<Reply>(&caller)) return *refusal;
  const ProjectRecord& requester = std::get<0>(caller);
  auto brand = form.Member<Brands>(field::kBrand);
  if (!brand) return BadRequest(brand.error());
  auto category = form.Member<ProjectCategory>(field::kCategory);
  if (!category) return BadRequest(category.error());
  auto projects = AdvertisedProjects(db, requester.id, requester.platform, *brand, *category);
  if (!projects) return ServerFault(projects.error());
  protocol::ProjectList list;
  list.projects = *projects;
  // One query per project. A project without texts stays in the list and just adds no text row,
  // while a failed query refuses the whole reply rather than sending part of it.
  for (int project : *projects) {
    auto promos = PromoTexts(db, project);
    if (!promos) return ServerFault(promos.error());
    for (const PromoRow& promo : *promos) list.texts.push_back({promo.project, promo.message});
  }
  return Success(protocol::WriteProjectList(list));
}

Reply FetchPromotedMedia(Database& db, const Form& form) {
  auto count = form.Number(field::kCount);
  if (!count) return BadRequest(count.error());
  // Checked before the loop, so the count sent cannot drive a long run of lookups. A count of 0 is
  // accepted and, with a valid signature, gives an empty list.
  if (*count > kMaxMediaListProjects) return BadRequest(engine::Fail("field Count too large"));
  std::vector<int> projects;
  for (int i = 0; i < *count; ++i) {
    auto project = form.Number(field::NumberedProjectId(static_cast<std::size_t>(i)));
    if (!project) return BadRequest(project.error());
    // Repeats are dropped and the first-named order is kept: ids 7, 3, 7 become 7, 3, so no
    // project's media are listed twice.
    if (std::find(projects.begin(), projects.end(), *project) == projects.end())
      projects.push_back(*project);
  }
  auto platform = form.Member<Platforms>(field::kPlatform);
  if (!platform) return BadRequest(platform.error());
  auto signature = form.Text(field::kSignature);
  if (!signature) return BadRequest(signature.error());
  // This exchange names no requesting project: any project of the platform with this signature
  // may ask. Every stored digest is checked, so the time spent tells nothing.
  auto digests = SignaturesOn(db, *platform);
  if (!digests) return ServerFault(digests.error());
  bool matches = false;
  // `|=` evaluates its right side even after a match; rewriting it as `matches || ...` would stop
  // comparing at the first hit.
  for (const SignatureDigest& digest : *digests) matches |= SignatureMatches(*signature, digest);
  if (!matches) return Refusal(kRefusedSignature, "media list: no project with that signature");
  std::vector<protocol::MediaRow> list;
  for (int project : projects) {
    auto media = AdvertisedMediaOf(db, project, *platform);
    if (!media) return ServerFault(media.error());
    for (const AdvertisedMedia& item : *media)
      list.push_back({item.name, item.media.project, static_cast<int>(item.media.type),
                      item.media.link, item.downloadLink});
  }
  return Success(protocol::WriteMediaList(list));
}

}  // namespace backend
