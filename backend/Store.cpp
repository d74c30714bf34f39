/*
 * Turns the backend's records into SQL rows and back. Each function prepares its statement, binds
 * values by parameter number, then either collects rows through a reader or runs a write, and
 * passes the first error straight back. Readers take columns by position, so a SELECT list and its
 * reader must change together. Writes are upserts: a row whose key is present is updated or left
 * alone in place, so lists ordered by rowid keep their order.
 */
#include "backend/Store.h"

#include <string_view>

namespace backend {

namespace {

// Reads a word written through Name. A word that matches no member is an error quoting it, not a
// default, so renaming a protocol word makes older rows unreadable until they are converted.
template <protocol::Worded E>
engine::Result<E> Stored(const Statement& row, int column) {
  std::string text = row.Text(column);
  if (auto member = protocol::ParseWord<E>(text)) return *member;
  return engine::Fail("database: stored value \"" + text + "\" names no known member");
}

template <protocol::Worded E>
std::string_view Name(E value) {
  return protocol::WordOf(value);
}

// Reads every row of a query with `read` (Statement -> Result<Row>).
template <class Read>
auto Collect(Query& query, Read read) -> engine::Result<
    std::vector<std::remove_cvref_t<decltype(read(std::declval<const Statement&>()).value())>>> {
  using Row = std::remove_cvref_t<decltype(read(std::declval<const Statement&>()).value())>;
  // The row type is whatever `read` yields. No rows gives an empty vector, while a failed step or
  // one unreadable row fails the whole query and drops the rows gathered so far.
  std::vector<Row> rows;
  for (;;) {
    auto more = query->Step();
    if (!more) return more.error();
    if (!*more) return rows;
    auto row = read(*query);
    if (!row) return row.error();
    rows.push_back(std::move(*row));
  }
}

// The order is a contract with ReadProject, which reads these as columns 0 to 11.
// FindProjectAndSignature appends the salt and hash as 12 and 13, so a column added here shifts
// those too.
constexpr const char* kProjectColumns =
    "id, platform, name, brand, category, store_link, test_ads, show_ads, show_cross_promo, "
    "enable_log, campaign_type, campaign_override";

// Expects the columns of kProjectColumns first; further columns may follow and are ignored. The
// three words are checked before the record is filled, so a bad one returns an error and no
// half-read project.
engine::Result<ProjectRecord> ReadProject(const Statement& row) {
  ProjectRecord project;
  auto platform = Stored<Platforms>(row, 1);
  auto brand = Stored<Brands>(row, 3);
  auto category = Stored<ProjectCategory>(row, 4);
  if (!platform) return platform.error();
  if (!brand) return brand.error();
  if (!category) return category.error();
  project.id = static_cast<int>(row.Int(0));
  project.platform = *platform;
  project.name = row.Text(2);
  project.brand = *brand;
  project.category = *category;
  project.storeLink = row.Text(5);
  // Switches are stored as integers: PutProject writes 0 or 1, and anything but 0 reads as on.
  project.testAds = row.Int(6) != 0;
  project.showAds = row.Int(7) != 0;
  project.showCrossPromo = row.Int(8) != 0;
  project.enableLog = row.Int(9) != 0;
  project.campaignType = static_cast<int>(row.Int(10));
  project.campaignOverride = static_cast<int>(row.Int(11));
  return project;
}

// Expects project, platform, placement, type and in_use in that order, as both placement queries
// select them.
engine::Result<PlacementRow> ReadPlacement(const Statement& row) {
  auto platform = Stored<Platforms>(row, 1);
  auto placement = Stored<PlacementNames>(row, 2);
  auto type = Stored<PlacementTypes>(row, 3);
  if (!platform) return platform.error();
  if (!placement) return placement.error();
  if (!type) return type.error();
  return PlacementRow{static_cast<int>(row.Int(0)), *platform, *placement, *type, row.Int(4) != 0};
}

// Only the platform is a word here. Size and position are plain integers passed on without a range
// check, and the timer is a real number.
engine::Result<BannerRow> ReadBanner(const Statement& row) {
  auto platform = Stored<Platforms>(row, 1);
  if (!platform) return platform.error();
  return BannerRow{static_cast<int>(row.Int(0)), *platform, static_cast<int>(row.Int(2)),
                   static_cast<int>(row.Int(3)), row.Real(4)};
}

// The network is free text, not a protocol word, so an unfamiliar name is returned as it stands.
engine::Result<KeyRow> ReadKey(const Statement& row) {
  auto platform = Stored<Platforms>(row, 1);
  if (!platform) return platform.error();
  return KeyRow{static_cast<int>(row.Int(0)), *platform, row.Text(2), row.Text(3)};
}

engine::Result<CampaignRow> ReadCampaign(const Statement& row) {
  auto platform = Stored<Platforms>(row, 1);
  auto scope = Stored<CampaignType>(row, 2);
  if (!platform) return platform.error();
  if (!scope) return scope.error();
  return CampaignRow{static_cast<int>(row.Int(0)), *platform, *scope, row.Int(3) != 0};
}

// Nothing here can fail; the Result is there because Collect tests what each reader returns.
engine::Result<PromoRow> ReadPromo(const Statement& row) {
  return PromoRow{static_cast<int>(row.Int(0)), row.Text(1)};
}

engine::Result<MediaRow> ReadMedia(const Statement& row) {
  // The ad type is stored as its number, unlike the other enumerations. Renumbering AdTypes would
  // change the meaning of stored rows and of the ad_type = 1 test in AdvertisedProjects.
  return MediaRow{static_cast<int>(row.Int(0)), static_cast<AdTypes>(row.Int(1)), row.Text(2)};
}

// Salt and hash are raw bytes, so they are read as blobs, in the order salt, hash.
engine::Result<SignatureDigest> ReadDigest(const Statement& row) {
  return SignatureDigest{row.Blob(0), row.Blob(1)};
}

// Binds an optional project filter to ?1: NULL selects every project. (The casts in the
// statements give the parameter its type on PostgreSQL, which cannot tell it from IS NULL.)
void BindProjectFilter(Statement& statement, std::optional<int> project) {
  // With no project nothing is bound, and an unbound parameter is NULL. This holds only if a
  // reused statement has lost its earlier values; otherwise the last project's filter would still
  // apply.
  if (project) statement.Bind(1, *project);
}

}  // namespace

// An id alone does not name a project: the same id may exist once on each platform. The pair is
// the table's conflict key, so at most one row comes back.
engine::Result<std::optional<ProjectAndSignature>> FindProjectAndSignature(Database& db, int id,
                                                                           Platforms platform) {
  // Static because the connection caches statements by the address of the SQL. A local string
  // would give a new address, or an old one holding different text, on later calls.
  static const std::string sql = std::string("SELECT ") + kProjectColumns +
                                 ", signature_salt, signature_hash FROM projects "
                                 "WHERE id = ?1 AND platform = ?2";
  auto query = db.Prepare(sql.c_str());
  if (!query) return query.error();
  (*query)->Bind(1, id).Bind(2, Name(platform));
  auto rows = Collect(*query, [](const Statement& row) -> engine::Result<ProjectAndSignature> {
    auto project = ReadProject(row);
    if (!project) return project.error();
    return ProjectAndSignature{std::move(*project), {row.Blob(12), row.Blob(13)}};
  });
  if (!rows) return rows.error();
  // An unknown project is a successful answer without a value; an error means that the database
  // failed or a stored word was unreadable.
  if (rows->empty()) return std::optional<ProjectAndSignature>();
  return std::optional<ProjectAndSignature>(std::move(rows->front()));
}

// Returns the digests of all projects on the platform, in no set order. As each digest is made
// with its own random salt, a signature cannot be found by comparing hashes in SQL; a caller has
// to test it against each one.
engine::Result<std::vector<SignatureDigest>> SignaturesOn(Database& db, Platforms platform) {
  auto query =
      db.Prepare("SELECT signature_salt, signature_hash FROM projects WHERE platform = ?1");
  if (!query) return query.error();
  (*query)->Bind(1, Name(platform));
  return Collect(*query, ReadDigest);
}

// Sorting by platform after id gives projects that share an id a fixed order, by the text of the
// platform's word.
engine::Result<std::vector<ProjectRecord>> AllProjects(Database& db) {
  static const std::string sql =
      std::string("SELECT ") + kProjectColumns + " FROM projects ORDER BY id, platform";
  auto query = db.Prepare(sql.c_str());
  if (!query) return query.error();
  return Collect(*query, ReadProject);
}

engine::Result<bool> HasAnyProject(Database& db) {
  auto query = db.Prepare("SELECT EXISTS (SELECT 1 FROM projects)");
  if (!query) return query.error();
  // SELECT EXISTS yields exactly one row, holding 0 or 1, even for an empty table. So only a
  // failed step needs handling before column 0 is read.
  auto row = (*query)->Step();
  if (!row) return row.error();
  return (*query)->Int(0) != 0;
}

// An unbound ?2 is NULL, which makes the platform test true for every row. If id 7 exists only on
// Google, asking for 7 without a platform gives true, and asking for 7 on another platform gives
// false.
engine::Result<bool> ProjectExists(Database& db, int id, std::optional<Platforms> platform) {
  auto query = db.Prepare(
      "SELECT EXISTS (SELECT 1 FROM projects WHERE id = ?1 AND "
      "(CAST(?2 AS TEXT) IS NULL OR platform = CAST(?2 AS TEXT)))");
  if (!query) return query.error();
  (*query)->Bind(1, id);
  if (platform) (*query)->Bind(2, Name(*platform));
  auto row = (*query)->Step();
  if (!row) return row.error();
  return (*query)->Int(0) != 0;
}

// Rows come in the order they were first added; changing one through PutPlacement does not move
// it.
engine::Result<std::vector<PlacementRow>> Placements(Database& db, int id, Platforms platform) {
  auto query = db.Prepare(
      "SELECT project_id, platform, placement, placement_type, in_use FROM placements "
      "WHERE project_id = ?1 AND platform = ?2 ORDER BY rowid");
  if (!query) return query.error();
  (*query)->Bind(1, id).Bind(2, Name(platform));
  return Collect(*query, ReadPlacement);
}

// Rows of one project and platform are adjacent, and within such a group they keep the order
// Placements gives.
engine::Result<std::vector<PlacementRow>> AllPlacements(Database& db) {
  auto query = db.Prepare(
      "SELECT project_id, platform, placement, placement_type, in_use FROM placements "
      "ORDER BY project_id, platform, rowid");
  if (!query) return query.error();
  return Collect(*query, ReadPlacement);
}

// The filter is by project id alone, so one project's result can hold rows for several platforms.
// A caller wanting a single store must look at each row's platform.
engine::Result<std::vector<BannerRow>> Banners(Database& db, std::optional<int> project) {
  auto query = db.Prepare(
      "SELECT project_id, platform, banner_size, banner_position, ad_timer FROM banners "
      "WHERE CAST(?1 AS INTEGER) IS NULL OR project_id = CAST(?1 AS INTEGER) "
      "ORDER BY project_id, rowid");
  if (!query) return query.error();
  BindProjectFilter(**query, project);
  return Collect(*query, ReadBanner);
}

// Like Banners, filters by project only and mixes the platforms. Without a project the rows are
// grouped by project id, each group in the order of adding.
engine::Result<std::vector<KeyRow>> Keys(Database& db, std::optional<int> project) {
  auto query = db.Prepare(
      "SELECT project_id, platform, network, ad_key FROM mediation_keys "
      "WHERE CAST(?1 AS INTEGER) IS NULL OR project_id = CAST(?1 AS INTEGER) "
      "ORDER BY project_id, rowid");
  if (!query) return query.error();
  BindProjectFilter(**query, project);
  return Collect(*query, ReadKey);
}

// Includes inactive campaigns, and orders by adding across all projects, the same order
// AdvertisedProjects uses.
engine::Result<std::vector<CampaignRow>> AllCampaigns(Database& db) {
  auto query =
      db.Prepare("SELECT project_id, platform, scope, active FROM campaigns ORDER BY rowid");
  if (!query) return query.error();
  return Collect(*query, ReadCampaign);
}

// Promotional texts carry no platform, so those of one id serve that project on every store.
engine::Result<std::vector<PromoRow>> PromoTexts(Database& db, std::optional<int> project) {
  auto query = db.Prepare(
      "SELECT project_id, message FROM promo_texts "
      "WHERE CAST(?1 AS INTEGER) IS NULL OR project_id = CAST(?1 AS INTEGER) "
      "ORDER BY project_id, rowid");
  if (!query) return query.error();
  BindProjectFilter(**query, project);
  return Collect(*query, ReadPromo);
}

// Lists media whether or not the project has a campaign; AdvertisedMediaOf is the query that
// requires an active one.
engine::Result<std::vector<MediaRow>> AllMedia(Database& db) {
  auto query =
      db.Prepare("SELECT project_id, ad_type, file_link FROM media ORDER BY project_id, rowid");
  if (!query) return query.error();
  return Collect(*query, ReadMedia);
}

// The scope decides which campaigns reach the requester: universal ones always, brand or category
// ones when that value matches, local ones when both do. For a requester of brand Duskhollow and
// category Action, a Duskhollow project of another category is returned under BrandCampaign but
// not under LocalCampaign. The requester's own id is left out.
engine::Result<std::vector<int>> AdvertisedProjects(Database& db, int requester, Platforms platform,
                                                    Brands brand, ProjectCategory category) {
  // The scope names are spelled out in the SQL and must equal the words PutCampaign stores, or
  // those campaigns silently stop matching. EXISTS is used for media and texts because a join
  // would repeat a project once for every icon and text it has.
  auto query = db.Prepare(R"sql(
SELECT c.project_id FROM campaigns AS c
JOIN projects AS p ON p.id = c.project_id AND p.platform = c.platform
WHERE c.platform = ?1 AND c.active != 0 AND c.project_id != ?2
  AND (c.scope = 'UniversalCampaign'
    OR (c.scope = 'BrandCampaign' AND p.brand = ?3)
    OR (c.scope = 'CategoryCampaign' AND p.category = ?4)
    OR (c.scope = 'LocalCampaign' AND p.brand = ?3 AND p.category = ?4))
  AND EXISTS (SELECT 1 FROM media AS m
              WHERE m.project_id = c.project_id AND m.ad_type = 1 AND m.file_link != '')
  AND EXISTS (SELECT 1 FROM promo_texts AS t WHERE t.project_id = c.project_id)
ORDER BY c.rowid)sql");
  if (!query) return query.error();
  (*query)->Bind(1, Name(platform)).Bind(2, requester).Bind(3, Name(brand)).Bind(4, Name(category));
  return Collect(*query, [](const Statement& row) -> engine::Result<int> {
    return static_cast<int>(row.Int(0));
  });
}

// Media rows have no platform, so the joins supply it: the project must exist on the platform and
// have an active campaign there. Scope plays no part here. With one campaign per project and
// platform, the join does not duplicate media rows.
engine::Result<std::vector<AdvertisedMedia>> AdvertisedMediaOf(Database& db, int project,
                                                               Platforms platform) {
  auto query = db.Prepare(R"sql(
SELECT p.name, m.project_id, m.ad_type, m.file_link, p.store_link FROM media AS m
JOIN projects AS p ON p.id = m.project_id AND p.platform = ?2
JOIN campaigns AS c ON c.project_id = p.id AND c.platform = p.platform AND c.active != 0
WHERE m.project_id = ?1
ORDER BY m.rowid)sql");
  if (!query) return query.error();
  (*query)->Bind(1, project).Bind(2, Name(platform));
  return Collect(*query, [](const Statement& row) -> engine::Result<AdvertisedMedia> {
    // Columns 1 to 3 form the media row, between the project's name at 0 and its store link at 4.
    return AdvertisedMedia{
        row.Text(0),
        MediaRow{static_cast<int>(row.Int(1)), static_cast<AdTypes>(row.Int(2)), row.Text(3)},
        row.Text(4)};
  });
}

// Replaces every column except the key, the signature included. A caller that changes only a
// switch must pass the stored digest again, or the project's signature changes with it.
engine::Status PutProject(Database& db, const ProjectRecord& project,
                          const SignatureDigest& signature) {
  // `excluded` is the row that was to be inserted. The parameter numbers follow the column list
  // here, not kProjectColumns, where the signature columns are absent.
  auto query = db.Prepare(R"sql(
INSERT INTO projects (id, platform, name, brand, category, store_link, signature_salt,
                      signature_hash, test_ads, show_ads, show_cross_promo, enable_log,
                      campaign_type, campaign_override)
VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)
ON CONFLICT (id, platform) DO UPDATE SET
  name = excluded.name, brand = excluded.brand, category = excluded.category,
  store_link = excluded.store_link, signature_salt = excluded.signature_salt,
  signature_hash = excluded.signature_hash, test_ads = excluded.test_ads,
  show_ads = excluded.show_ads, show_cross_promo = excluded.show_cross_promo,
  enable_log = excluded.enable_log, campaign_type = excluded.campaign_type,
  campaign_override = excluded.campaign_override)sql");
  if (!query) return query.error();
  (*query)
      ->Bind(1, project.id)
      .Bind(2, Name(project.platform))
      .Bind(3, project.name)
      .Bind(4, Name(project.brand))
      .Bind(5, Name(project.category))
      .Bind(6, project.storeLink)
      .BindBlob(7, signature.salt)
      .BindBlob(8, signature.digest)
      .Bind(9, int{project.testAds})
      .Bind(10, int{project.showAds})
      .Bind(11, int{project.showCrossPromo})
      .Bind(12, int{project.enableLog})
      .Bind(13, project.campaignType)
      .Bind(14, project.campaignOverride);
  return (*query)->Run();
}

// The key is project, platform and placement, so putting the same placement again changes its type
// and use without adding a second row.
engine::Status PutPlacement(Database& db, const PlacementRow& row) {
  auto query = db.Prepare(R"sql(
INSERT INTO placements (project_id, platform, placement, placement_type, in_use)
VALUES (?1, ?2, ?3, ?4, ?5)
ON CONFLICT (project_id, platform, placement) DO UPDATE SET
  placement_type = excluded.placement_type, in_use = excluded.in_use)sql");
  if (!query) return query.error();
  (*query)
      ->Bind(1, row.project)
      .Bind(2, Name(row.platform))
      .Bind(3, Name(row.placement))
      .Bind(4, Name(row.type))
      .Bind(5, int{row.use});
  return (*query)->Run();
}

// A project has one banner row per platform. Putting size 4 and then size 5 for the same pair
// leaves a single row with size 5.
engine::Status PutBanner(Database& db, const BannerRow& row) {
  auto query = db.Prepare(R"sql(
INSERT INTO banners (project_id, platform, banner_size, banner_position, ad_timer)
VALUES (?1, ?2, ?3, ?4, ?5)
ON CONFLICT (project_id, platform) DO UPDATE SET banner_size = excluded.banner_size,
  banner_position = excluded.banner_position, ad_timer = excluded.ad_timer)sql");
  if (!query) return query.error();
  (*query)
      ->Bind(1, row.project)
      .Bind(2, Name(row.platform))
      .Bind(3, row.size)
      .Bind(4, row.position)
      .Bind(5, row.adTimer);
  return (*query)->Run();
}

// One key is kept per network within a project and platform. The network's exact text is part of
// the conflict key, so a different spelling adds a row and leaves the earlier key in place.
engine::Status PutKey(Database& db, const KeyRow& row) {
  auto query = db.Prepare(R"sql(
INSERT INTO mediation_keys (project_id, platform, network, ad_key) VALUES (?1, ?2, ?3, ?4)
ON CONFLICT (project_id, platform, network) DO UPDATE SET ad_key = excluded.ad_key)sql");
  if (!query) return query.error();
  (*query)->Bind(1, row.project).Bind(2, Name(row.platform)).Bind(3, row.network).Bind(4, row.key);
  return (*query)->Run();
}

// A project has one campaign per platform, so a new scope replaces the former one. Switching it
// off keeps the row, and switching it on again returns it to its old place in the list.
engine::Status PutCampaign(Database& db, const CampaignRow& row) {
  auto query = db.Prepare(R"sql(
INSERT INTO campaigns (project_id, platform, scope, active) VALUES (?1, ?2, ?3, ?4)
ON CONFLICT (project_id, platform) DO UPDATE SET scope = excluded.scope,
  active = excluded.active)sql");
  if (!query) return query.error();
  (*query)
      ->Bind(1, row.project)
      .Bind(2, Name(row.platform))
      .Bind(3, Name(row.scope))
      .Bind(4, int{row.active});
  return (*query)->Run();
}

// The project and message together are the key, so there is nothing to update: a repeated text
// succeeds and changes nothing. An edited message is a new row beside the old one.
engine::Status PutPromoText(Database& db, const PromoRow& row) {
  auto query = db.Prepare(
      "INSERT INTO promo_texts (project_id, message) VALUES (?1, ?2) "
      "ON CONFLICT (project_id, message) DO NOTHING");
  if (!query) return query.error();
  (*query)->Bind(1, row.project).Bind(2, row.message);
  return (*query)->Run();
}

// All three columns form the key, so repeating a row is harmless, while a new link for the same ad
// type is added and does not replace the earlier one. The type is bound as a number, as ReadMedia
// expects.
engine::Status PutMedia(Database& db, const MediaRow& row) {
  auto query = db.Prepare(
      "INSERT INTO media (project_id, ad_type, file_link) VALUES (?1, ?2, ?3) "
      "ON CONFLICT (project_id, ad_type, file_link) DO NOTHING");
  if (!query) return query.error();
  (*query)->Bind(1, row.project).Bind(2, static_cast<int>(row.type)).Bind(3, row.link);
  return (*query)->Run();
}

}  // namespace backend
