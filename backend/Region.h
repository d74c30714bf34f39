// The region question of the game's consent step: is the player's request from the European
// Economic Area? The reference backend answers it as its admin has set (default: not in the EEA),
// in the reply form of the public service it stands in for.
#pragma once

#include <string>
#include <string_view>

#include "backend/Database.h"
#include "protocol/RegionAnswer.h"

namespace backend {

using protocol::kRegionPath;

engine::Status SetRegionInEea(Database& db, bool inEea);
// False until an admin has said otherwise.
engine::Result<bool> RegionInEea(Database& db);
// The protocol's region answer.
std::string RegionReply(bool inEea);

}  // namespace backend
