// The backend's records and the statements that read and write them. Every value reaches SQLite
// as a bound parameter; enumerations are stored by their member names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backend/Database.h"
#include "backend/Signature.h"
#include "protocol/Words.h"

namespace backend {

// The protocol's words, stored by their texts.
using protocol::AdTypes;
using protocol::Brands;
using protocol::CampaignType;
using protocol::PlacementNames;
using protocol::PlacementTypes;
using protocol::Platforms;
using protocol::ProjectCategory;

// One project on one store platform, with the switches its project record reply carries.
struct ProjectRecord {
  int id = 0;
  Platforms platform = Platforms::Google;
  std::string name;
  Brands brand = Brands::Duskhollow;
  ProjectCategory category = ProjectCategory::Action;
  std::string storeLink;
  bool testAds = false;
  bool showAds = true;
  bool showCrossPromo = false;
  bool enableLog = false;
  int campaignType = 0;
  int campaignOverride = 0;
};

struct PlacementRow {
  int project = 0;
  Platforms platform = Platforms::Google;
  PlacementNames placement = PlacementNames::MainMenu;
  PlacementTypes type = PlacementTypes::Network;
  bool use = true;
};

// Mediation rows belong to a project id and name the store they are for.
struct BannerRow {
  int project = 0;
  Platforms platform = Platforms::Google;
  int size = 4;
  int position = 2;
  double adTimer = 20.0;
};

struct KeyRow {
  int project = 0;
  Platforms platform = Platforms::Google;
  std::string network;
  std::string key;
};

// A project advertised to other projects of the same platform, within its scope.
struct CampaignRow {
  int project = 0;
  Platforms platform = Platforms::Google;
  CampaignType scope = CampaignType::UniversalCampaign;
  bool active = true;
};

struct PromoRow {
  int project = 0;
  std::string message;
};

struct MediaRow {
  int project = 0;
  AdTypes type = AdTypes::ICON;
  std::string link;
};

// A media row as the media-list reply carries it: with the project's name and store link.
struct AdvertisedMedia {
  std::string name;
  MediaRow media;
  std::string downloadLink;
};

// The project and its stored signature digest: the lookup every authenticated exchange makes.
struct ProjectAndSignature {
  ProjectRecord project;
  SignatureDigest signature;
};
engine::Result<std::optional<ProjectAndSignature>> FindProjectAndSignature(Database& db, int id,
                                                                           Platforms platform);
engine::Result<std::vector<SignatureDigest>> SignaturesOn(Database& db, Platforms platform);
engine::Result<std::vector<ProjectRecord>> AllProjects(Database& db);
engine::Result<bool> HasAnyProject(Database& db);
// Whether project `id` exists on `platform`, or on any platform when none is given.
engine::Result<bool> ProjectExists(Database& db, int id, std::optional<Platforms> platform);

engine::Result<std::vector<PlacementRow>> Placements(Database& db, int id, Platforms platform);
engine::Result<std::vector<PlacementRow>> AllPlacements(Database& db);
engine::Result<std::vector<BannerRow>> Banners(Database& db, std::optional<int> project);
engine::Result<std::vector<KeyRow>> Keys(Database& db, std::optional<int> project);
engine::Result<std::vector<CampaignRow>> AllCampaigns(Database& db);
engine::Result<std::vector<PromoRow>> PromoTexts(Database& db, std::optional<int> project);
engine::Result<std::vector<MediaRow>> AllMedia(Database& db);

// Projects whose campaign runs on `platform` and reaches a requester of this brand and category,
// in the order their campaigns were added; only those with an icon and a promotional text.
engine::Result<std::vector<int>> AdvertisedProjects(Database& db, int requester, Platforms platform,
                                                    Brands brand, ProjectCategory category);
// The media of one project with a running campaign on `platform`; empty for any other project.
engine::Result<std::vector<AdvertisedMedia>> AdvertisedMediaOf(Database& db, int project,
                                                               Platforms platform);

// Adding a row that exists replaces its values and keeps its place in the lists.
engine::Status PutProject(Database& db, const ProjectRecord& project,
                          const SignatureDigest& signature);
engine::Status PutPlacement(Database& db, const PlacementRow& row);
engine::Status PutBanner(Database& db, const BannerRow& row);
engine::Status PutKey(Database& db, const KeyRow& row);
engine::Status PutCampaign(Database& db, const CampaignRow& row);
engine::Status PutPromoText(Database& db, const PromoRow& row);
engine::Status PutMedia(Database& db, const MediaRow& row);

}  // namespace backend
