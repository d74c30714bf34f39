// The admin operations: each checks what it is given before it stores it. Names, texts, keys and
// links never hold a word a game would read as a refusal, so no successful reply can carry one.
#pragma once

#include <string>
#include <string_view>

#include "backend/Store.h"

namespace backend {

engine::Status AddProject(Database& db, const ProjectRecord& project, std::string_view signature);
engine::Status AddPlacement(Database& db, const PlacementRow& row);
engine::Status AddBanner(Database& db, const BannerRow& row);
engine::Status AddKey(Database& db, const KeyRow& row);
engine::Status AddCampaign(Database& db, const CampaignRow& row);
engine::Status AddPromoText(Database& db, const PromoRow& row);
engine::Status AddMedia(Database& db, const MediaRow& row);

// The mediation networks a key row may name.
bool IsMediationNetwork(std::string_view network);

// Plain-text tables for the admin command line. Signatures are never listed; secret keys are
// shown by their first characters only.
engine::Result<std::string> ListProjects(Database& db);
engine::Result<std::string> ListPlacements(Database& db);
engine::Result<std::string> ListMediation(Database& db);
engine::Result<std::string> ListCampaigns(Database& db);
engine::Result<std::string> ListMedia(Database& db);

}  // namespace backend
