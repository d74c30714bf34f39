/*
 * Checks admin input before handing it to the store, and turns stored rows into tab-separated
 * tables. An Add function runs its checks in turn, returns the first refusal as an engine::Status
 * and reaches its Put call only when none has objected. Where a function has both, tests of the
 * row itself stand before the project lookup, so bad input costs no query. Rows that belong to a
 * project are looked up through CheckExists, so AddProject has to come first. The List functions
 * fetch their rows before writing a heading, so a failed query gives an error and not part of a
 * table.
 */
#include "backend/Admin.h"

#include <sstream>

#include "backend/Form.h"
#include "backend/MediaFolder.h"
#include "backend/RefusalWords.h"
#include "protocol/Refusals.h"

namespace backend {

namespace {

// A text that goes into replies: bounded, one line, free of refusal words.
engine::Status CheckText(std::string_view field, std::string_view text, std::size_t maxLength,
                         bool mayBeEmpty = false) {
  // mayBeEmpty waives this test alone; the later ones still run.
  if (text.empty() && !mayBeEmpty) return engine::Fail(std::string(field) + " is empty");
  // The limit is inclusive: with maxLength 64, a size of 64 passes and 65 is refused.
  if (text.size() > maxLength)
    return engine::Fail(std::string(field) + " is longer than " + std::to_string(maxLength) +
                        " characters");
  if (HasControlCharacter(text))
    return engine::Fail(std::string(field) + " holds a control character");
  return CheckNoRefusalWord(field, text);
}

engine::Status CheckProjectId(int id) {
  if (id <= 0)
    return engine::Fail("project id must be a positive number, not " + std::to_string(id));
  return engine::Ok();
}

// Given a platform, asks for the project on that platform; given std::nullopt, asks without one,
// and the message then names no platform.
engine::Status CheckExists(Database& db, int id, std::optional<Platforms> platform) {
  auto exists = ProjectExists(db, id, platform);
  // Two failures are kept apart: a query that went wrong passes on its own error, while a plain
  // "no" becomes advice to add the project.
  if (!exists) return exists.error();
  if (!*exists)
    return engine::Fail("no project " + std::to_string(id) +
                        (platform ? " on " + std::string(protocol::WordOf(*platform)) : "") +
                        "; add the project first");
  return engine::Ok();
}

// Tables spell enum values with the protocol's own words; the constraint limits this to enums that
// have such words.
template <protocol::Worded E>
std::string_view Name(E value) {
  return protocol::WordOf(value);
}

// Shortens the values of the two networks named here to four characters and dots, so "abcdefgh" is
// listed as "abcd..."; a key of another network is returned whole. A further network whose key
// must stay hidden has to be added to this test.
std::string Masked(std::string_view network, std::string_view key) {
  bool secret = network == "GASecretKey" || network == "FPAPIKey";
  if (!secret) return std::string(key);
  return std::string(key.substr(0, 4)) + "...";
}

}  // namespace

// Keeps no list of its own, so the backend and the protocol cannot disagree on what counts as a
// network.
bool IsMediationNetwork(std::string_view network) {
  return protocol::IsMediationNetwork(network);
}

// Runs the plain field checks first and hashes the signature last, once nothing else can refuse
// the record.
engine::Status AddProject(Database& db, const ProjectRecord& project, std::string_view signature) {
  if (auto id = CheckProjectId(project.id); !id) return id;
  if (auto name = CheckText("project name", project.name, 64); !name) return name;
  if (auto link = CheckText("store link", project.storeLink, 255, true); !link) return link;
  if (!project.storeLink.empty() && project.storeLink.rfind("https://", 0) != 0 &&
      project.storeLink.rfind("http://", 0) != 0)
    return engine::Fail("store link must be an http or https address");
  if (project.campaignType < 0 || project.campaignOverride < 0)
    return engine::Fail("campaign values must not be negative");
  if (auto form = CheckSignatureForm(signature); !form) return form;
  // PutProject is handed the digest, not the signature, so the signature's own text goes no
  // further than this function.
  auto digest = DigestSignature(signature);
  if (!digest) return digest.error();
  return PutProject(db, project, *digest);
}

engine::Status AddPlacement(Database& db, const PlacementRow& row) {
  // A placement belongs to one platform, so having the project on another platform is not enough.
  if (auto exists = CheckExists(db, row.project, row.platform); !exists) return exists;
  return PutPlacement(db, row);
}

engine::Status AddBanner(Database& db, const BannerRow& row) {
  if (row.platform == Platforms::UDP)
    return engine::Fail("banner rows are for Google, Apple or Amazon; a UDP build reads none");
  if (row.size < 1 || row.size > 4) return engine::Fail("banner size must be 1 to 4");
  if (row.position < 1 || row.position > 2)
    return engine::Fail("banner position must be 1 (top) or 2 (bottom)");
  // Written as a negated range so that NaN is refused too: both comparisons are false for it,
  // whereas testing for "<= 0 or > 600" would let it through.
  if (!(row.adTimer > 0.0 && row.adTimer <= 600.0))
    return engine::Fail("advert interval must be more than 0 and at most 600 seconds");
  // Unlike placements and campaigns, a banner is checked against the project id without its
  // platform.
  if (auto exists = CheckExists(db, row.project, std::nullopt); !exists) return exists;
  return PutBanner(db, row);
}

engine::Status AddKey(Database& db, const KeyRow& row) {
  if (!IsMediationNetwork(row.network)) {
    // The accepted names are joined from the protocol's list, so the message stays right when a
    // network is added there.
    std::string known;
    for (std::string_view network : protocol::kMediationNetworks)
      known += (known.empty() ? "" : ", ") + std::string(network);
    return engine::Fail("network \"" + row.network + "\" is none of " + known);
  }
  // Checked without naming the key in the message: keys are secrets.
  if (row.key.empty() || row.key.size() > 255 || HasControlCharacter(row.key))
    return engine::Fail("a " + row.network + " key must be 1 to 255 printable characters");
  // The message quotes the refusal word that was found and not the key around it.
  if (auto word = protocol::FindRefusalWord(row.key))
    return engine::Fail("the " + row.network + " key holds \"" + std::string(*word) +
                        "\", which a game reads as a refusal");
  if (auto exists = CheckExists(db, row.project, std::nullopt); !exists) return exists;
  return PutKey(db, row);
}

engine::Status AddCampaign(Database& db, const CampaignRow& row) {
  if (auto exists = CheckExists(db, row.project, row.platform); !exists) return exists;
  return PutCampaign(db, row);
}

engine::Status AddPromoText(Database& db, const PromoRow& row) {
  if (auto text = CheckText("promotional text", row.message, 200); !text) return text;
  if (auto exists = CheckExists(db, row.project, std::nullopt); !exists) return exists;
  return PutPromoText(db, row);
}

engine::Status AddMedia(Database& db, const MediaRow& row) {
  // An enum can hold a number outside its named values, for instance after a cast, so the type is
  // compared with the four that are accepted.
  bool knownType = row.type == AdTypes::ICON || row.type == AdTypes::INTERSTITIAL ||
                   row.type == AdTypes::VIDEO || row.type == AdTypes::INTERSTITIALVIDEO;
  if (!knownType)
    return engine::Fail(
        "media type must be 1 (icon), 2 (picture), 4 (video) or 7 (interstitial "
        "video)");
  if (auto link = MediaFolder::CheckLink(row.link); !link) return link;
  if (auto text = CheckNoRefusalWord("media link", row.link); !text) return text;
  // The slash is part of the prefix: without it project 200 would accept "2001/icon.png", which
  // begins with "200" but lies in another project's folder.
  std::string folder = std::to_string(row.project) + "/";
  if (row.link.rfind(folder, 0) != 0)
    return engine::Fail("media link \"" + row.link + "\" must start with the project's folder " +
                        folder);
  if (auto exists = CheckExists(db, row.project, std::nullopt); !exists) return exists;
  return PutMedia(db, row);
}

engine::Result<std::string> ListProjects(Database& db) {
  auto projects = AllProjects(db);
  if (!projects) return projects.error();
  std::ostringstream out;
  out << "id\tplatform\tname\tbrand\tcategory\tTestAds\tShowAds\tShowCrossPromo\tEnableLog\t"
         "CampaignType\tCampaignOverride\tstore link\n";
  // The flags are streamed without boolalpha, so they show as 1 or 0. Columns must stay in the
  // order of the heading above.
  for (const ProjectRecord& p : *projects)
    out << p.id << '\t' << Name(p.platform) << '\t' << p.name << '\t' << Name(p.brand) << '\t'
        << Name(p.category) << '\t' << p.testAds << '\t' << p.showAds << '\t' << p.showCrossPromo
        << '\t' << p.enableLog << '\t' << p.campaignType << '\t' << p.campaignOverride << '\t'
        << p.storeLink << '\n';
  return out.str();
}

engine::Result<std::string> ListPlacements(Database& db) {
  auto rows = AllPlacements(db);
  if (!rows) return rows.error();
  std::ostringstream out;
  out << "project\tplatform\tplacement\ttype\tuse\n";
  for (const PlacementRow& row : *rows)
    out << row.project << '\t' << Name(row.platform) << '\t' << Name(row.placement) << '\t'
        << Name(row.type) << '\t' << row.use << '\n';
  return out.str();
}

// Puts two tables into one text, banners and then keys, each under its own heading. Both queries
// must succeed before either table is written.
engine::Result<std::string> ListMediation(Database& db) {
  auto banners = Banners(db, std::nullopt);
  if (!banners) return banners.error();
  auto keys = Keys(db, std::nullopt);
  if (!keys) return keys.error();
  std::ostringstream out;
  out << "project\tplatform\tbanner size\tbanner position\tadvert interval\n";
  for (const BannerRow& row : *banners)
    out << row.project << '\t' << Name(row.platform) << '\t' << row.size << '\t' << row.position
        << '\t' << row.adTimer << '\n';
  out << "project\tplatform\tnetwork\tkey\n";
  for (const KeyRow& row : *keys)
    out << row.project << '\t' << Name(row.platform) << '\t' << row.network << '\t'
        << Masked(row.network, row.key) << '\n';
  return out.str();
}

// Campaign rows carry a platform and a scope, promotional texts only a project, hence a second
// table with its own heading.
engine::Result<std::string> ListCampaigns(Database& db) {
  auto campaigns = AllCampaigns(db);
  if (!campaigns) return campaigns.error();
  auto texts = PromoTexts(db, std::nullopt);
  if (!texts) return texts.error();
  std::ostringstream out;
  out << "project\tplatform\tscope\tactive\n";
  for (const CampaignRow& row : *campaigns)
    out << row.project << '\t' << Name(row.platform) << '\t' << Name(row.scope) << '\t'
        << row.active << '\n';
  out << "project\tpromotional text\n";
  for (const PromoRow& row : *texts) out << row.project << '\t' << row.message << '\n';
  return out.str();
}

engine::Result<std::string> ListMedia(Database& db) {
  auto media = AllMedia(db);
  if (!media) return media.error();
  std::ostringstream out;
  out << "project\ttype\tlink\n";
  // The type is shown as its number, the form that AddMedia's refusal message uses as well.
  for (const MediaRow& row : *media)
    out << row.project << '\t' << static_cast<int>(row.type) << '\t' << row.link << '\n';
  return out.str();
}

}  // namespace backend
