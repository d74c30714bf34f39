/*
 * Asks the backend for a project's mediation keys and banner rows and puts them into the mediation
 * settings. Run builds the form, waits for the reply and hands a readable one to Apply. On any
 * other outcome it logs an error and ends normally, with settings and timer untouched. The
 * wrapper's start-up therefore continues either way.
 */
#include "game/ads/MediationDataFetch.h"

#include <string>
#include <vector>

#include "engine/LogText.h"
#include "engine/web/WebClient.h"
#include "game/ads/SylvexSettings.h"
#include "game/config/BackendClient.h"
#include "game/config/SharedUtils.h"
#include "protocol/Refusals.h"

namespace TorvelInteractive::Sylvex {

using Shared::SharedUtils;
using Varn::Settings::BackendClient;

protocol::MediationDataRequest MediationDataFetch::Request() {
  protocol::MediationDataRequest request;
  request.signature = SylvexSettings::GetSignature();
  request.projectId = SharedUtils::Values().ProjectID();
  request.platform = SylvexSettings::GetPlatform();
  return request;
}

// Builds the whole banner list first, then hands it over with the keys in one call.
void MediationDataFetch::Apply(const protocol::MediationData& data) {
  std::vector<BannerData> banners;
  banners.reserve(data.banners.size());
  for (const protocol::BannerRow& row : data.banners) {
    BannerData banner;
    banner.Platform = row.Platform;
    banner.BannerSize = row.BannerSize;
    banner.BannerPosition = row.BannerPosition;
    banner.AdTimer = static_cast<float>(row.AdTimer);  // the protocol keeps it in float range
    banners.push_back(std::move(banner));
  }
  SylvexSettings::SetMediationDataFromServer(banners, data.keys);
}

// `adTimer` is written after the wait, so it must still be valid when the reply arrives.
engine::Routine MediationDataFetch::Run(float* adTimer) {
  SharedUtils::ShowMessage_Sylvex("Fetching mediation data from server !");
  protocol::FormFields form = Request().Form();
  engine::web::WebCall call = BackendClient::Post(BackendClient::kFetchServerAdIds, form);
  co_await call;
  const engine::web::WebResponse& reply = call.Response();
  if (!reply.Succeeded()) {
    SharedUtils::ShowError_Sylvex(engine::LogSafe(reply.error));
    co_return;
  }
  // The shape decides first: a key may well hold "Failed", "Invalid" or "No Data".
  if (protocol::Parsed<protocol::MediationData> data = protocol::ReadMediationData(reply.text)) {
    // Must come before the timer is read back, because the interval is taken from the settings.
    Apply(*data);
    *adTimer = SylvexSettings::GetAdTimer();
    SharedUtils::ShowMessage_Sylvex("Mediation data fetched from server !");
    co_return;
  }
  // Only an unreadable reply gets here, and the verdict merely chooses the message to log.
  switch (protocol::JudgeMediationReply(reply.text)) {
    case protocol::MediationRefusal::Refused:
      SharedUtils::ShowError_Sylvex(engine::LogSafe(reply.text));
      break;
    case protocol::MediationRefusal::NoData:
      SharedUtils::ShowError_Sylvex(kNoDataMessage);
      break;
    // Neither mediation data nor a known refusal, so the text itself is logged.
    case protocol::MediationRefusal::None:
      SharedUtils::ShowError_Sylvex("Mediation data not understood: " +
                                    engine::LogSafe(reply.text));
      break;
  }
}

}  // namespace TorvelInteractive::Sylvex
