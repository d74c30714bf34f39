// The project backend's exchanges as plain functions from a form to a reply, so they can be
// checked without a network. Refusals are plain sentences holding the words the game tests and
// never the shape of a successful reply; they never echo what the request sent.
#pragma once

#include <string>
#include <string_view>

#include "backend/Database.h"
#include "backend/Form.h"
#include "protocol/Refusals.h"

namespace backend {

struct Reply {
  int status = 200;
  std::string body;
  bool refused = false;
  std::string logNote;  // why it was refused, for the server's log; never a secret
};

// The refusal lines, the protocol's.
using protocol::kNoMediationData;
using protocol::kRefusedRequest;
using protocol::kRefusedServer;
using protocol::kRefusedSignature;

// A refusal with `text` as the whole reply and `note` for the log.
Reply Refusal(std::string_view text, std::string note);

Reply FetchProject(Database& db, const Form& form);
Reply FetchPlacements(Database& db, const Form& form);
Reply FetchMediationIds(Database& db, const Form& form);
Reply FetchPromotedProjects(Database& db, const Form& form);
Reply FetchPromotedMedia(Database& db, const Form& form);

// The most projects one media-list request may name.
inline constexpr int kMaxMediaListProjects = 100;

}  // namespace backend
