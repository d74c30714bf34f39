#include "game/ads/MediationDataFetch.h"

#include <string>
#include <vector>

#include "engine/EnumNames.h"
#include "engine/LogText.h"
#include "engine/web/WebClient.h"
#include "game/ads/SylvexSettings.h"
#include "game/config/BackendClient.h"
#include "game/config/SharedUtils.h"
#include "game/core/JsonHelper.h"

namespace TorvelInteractive::Sylvex {

using Shared::JsonHelper;
using Shared::SharedUtils;
using Varn::Settings::BackendClient;

namespace {
bool Contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}
}  // namespace

engine::web::WebForm MediationDataFetch::Form() {
  engine::web::WebForm form;
  form.Add("Signature", SylvexSettings::GetSignature())
      .Add("ProjectId", std::to_string(SharedUtils::Values().ProjectID))
      .Add("Platform", std::string(engine::EnumToString(SylvexSettings::GetPlatform())));
  return form;
}

bool MediationDataFetch::Apply(std::string_view reply) {
  const std::size_t split = reply.find('\n');
  if (split == std::string_view::npos) return false;
  std::string_view keyLine = reply.substr(split + 1);
  keyLine = keyLine.substr(0, keyLine.find('\n'));
  auto banners = JsonHelper::FromJson<BannerData>(reply.substr(0, split));
  auto keys = JsonHelper::FromJson<AdIdData>(keyLine);
  if (!banners || !keys) return false;
  SylvexSettings::SetMediationDataFromServer(*banners, *keys);
  return true;
}

engine::Routine MediationDataFetch::Run(float* adTimer) {
  SharedUtils::ShowMessage_Sylvex("Fetching mediation data from server !");
  engine::web::WebForm form = Form();
  engine::web::WebCall call = BackendClient::Post(BackendClient::kFetchServerAdIds, form);
  co_await call;
  const engine::web::WebResponse& reply = call.Response();
  if (!reply.Succeeded()) {
    SharedUtils::ShowError_Sylvex(engine::LogSafe(reply.error));
    co_return;
  }
  // The shape decides first: a key may well hold "Failed", "Invalid" or "No Data".
  if (Apply(reply.text)) {
    *adTimer = SylvexSettings::GetAdTimer();
    SharedUtils::ShowMessage_Sylvex("Mediation data fetched from server !");
    co_return;
  }
  // Refusal words in exact letter case, unlike the project exchanges.
  if (Contains(reply.text, "Failed") || Contains(reply.text, "Invalid"))
    SharedUtils::ShowError_Sylvex(engine::LogSafe(reply.text));
  else if (Contains(reply.text, "No Data"))
    SharedUtils::ShowError_Sylvex(kNoDataMessage);
  else
    SharedUtils::ShowError_Sylvex("Mediation data not understood: " + engine::LogSafe(reply.text));
}

}  // namespace TorvelInteractive::Sylvex
