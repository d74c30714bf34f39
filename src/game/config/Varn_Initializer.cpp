#include "game/config/Varn_Initializer.h"

#include <optional>
#include <vector>

#include "engine/EnumNames.h"
#include "engine/LogText.h"
#include "engine/Runtime.h"
#include "game/config/BackendClient.h"
#include "game/config/SharedUtils.h"
#include "game/config/VarnSettings.h"
#include "game/core/JsonHelper.h"

namespace TorvelInteractive::Varn::Settings {

namespace {

struct MediationStartEvent : engine::SingleInstance<MediationStartEvent> {
  engine::Event<> due;
};

std::string ProjectAndPlatform() {
  return std::to_string(VarnSettings::GetProjectID()) +
         " - Platform: " + std::string(engine::EnumToString(VarnSettings::GetPlatform()));
}

}  // namespace

engine::Result<VarnVariables> Varn_Initializer::ReadProjectRecord(std::string_view text) {
  auto json = engine::ParseJson(text, "project record");
  if (!json) return json.error();
  VarnVariables record;
  if (engine::Status read = engine::ReadRecord(*json, record); !read) return read.error();
  return record;
}

engine::Result<std::vector<AdPlacements>> Varn_Initializer::ReadPlacements(std::string_view text) {
  auto rows = JsonHelper::FromJson<AdPlacementsServer>(text);
  if (!rows) return engine::Fail("not a {\"Data\": [...]} list of placements");
  std::vector<AdPlacements> table;
  table.reserve(rows->size());
  for (const AdPlacementsServer& row : *rows) {
    auto name = engine::EnumFromString<PlacementNames>(row.Placement);
    if (!name) return engine::Fail("no placement is named \"" + row.Placement + "\"");
    auto type = engine::EnumFromString<PlacementTypes>(row.PlacementType);
    if (!type) return engine::Fail("no placement type is named \"" + row.PlacementType + "\"");
    table.emplace_back(row.Use != 0, *name, *type);
  }
  return table;
}

engine::Event<>& Varn_Initializer::OnMediationStartDue() {
  return MediationStartEvent::Instance().due;
}

engine::web::WebForm Varn_Initializer::ProjectRecordForm(std::string_view version) {
  engine::web::WebForm form;
  form.Add("ProjectId", std::to_string(VarnSettings::GetProjectID()))
      .Add("Signature", VarnSettings::GetSignature())
      .Add("Version", std::string(version))
      .Add("Platform", std::string(engine::EnumToString(VarnSettings::GetPlatform())));
  return form;
}

engine::web::WebForm Varn_Initializer::PlacementsForm() {
  engine::web::WebForm form;
  form.Add("ProjectId", std::to_string(VarnSettings::GetProjectID()))
      .Add("Signature", VarnSettings::GetSignature())
      .Add("Platform", std::string(engine::EnumToString(VarnSettings::GetPlatform())));
  return form;
}

void Varn_Initializer::Start() {
  runtime().objects().DontDestroyOnLoad(gameObject());
  VarnSettings::OverrideSharedData();
  StartRoutine(ConnectivityCheck());
}

engine::Routine Varn_Initializer::ConnectivityCheck() {
  double wait = 0;
  for (;;) {
    co_await engine::WaitRealtime(wait);
    engine::web::WebCall probe = BackendClient::Probe();
    co_await probe;
    if (probe.Response().Succeeded()) break;
    SharedUtils::ShowMessage_Varn(kNoConnection);
    wait = kRetrySeconds;
  }
  SharedUtils::ShowMessage_Varn(kConnected);
  co_await FetchProjectRecord();
}

engine::Routine Varn_Initializer::FetchProjectRecord() {
  if (VarnSettings::GetProjectID() == -1) {
    SharedUtils::ShowError_Varn(kNoProjectId);
    co_return;
  }
  engine::web::WebForm form = ProjectRecordForm(runtime().application().Version());
  engine::web::WebCall call = BackendClient::Post(BackendClient::kFetchProject, form);
  co_await call;
  const engine::web::WebResponse& reply = call.Response();
  if (!reply.Succeeded()) {
    SharedUtils::ShowError_Varn(engine::LogSafe(reply.error));
    co_return;
  }
  if (SharedUtils::HasError_Varn(reply.text, false)) {
    SharedUtils::ShowError_Varn("Project record not synced to server for Project ID: " +
                                ProjectAndPlatform());
    co_return;
  }
  engine::Result<VarnVariables> record = ReadProjectRecord(reply.text);
  if (!record) {
    // A failed fetch, nothing overridden; the line says which field the server got wrong.
    SharedUtils::ShowError_Varn("Project record from the server not understood for Project ID: " +
                                ProjectAndPlatform() + ": " + engine::LogSafe(record.message()));
    co_return;
  }
  VarnSettings::OverrideProjectSettings(
      record->TestAds, record->ShowAds, record->ShowCrossPromo, record->EnableLog,
      static_cast<Shared::CampaignType>(record->CampaignType),
      static_cast<Shared::CampaignType>(record->CampaignOverride));
  // Still under the log switch the launch started with: the shared values are copied next.
  SharedUtils::ShowMessage_Varn("Project record fetched from server for Project ID: " +
                                ProjectAndPlatform());
  VarnSettings::OverrideSharedData();
  StartRoutine(FetchPlacements());
  OnMediationStartDue().Raise();
}

engine::Routine Varn_Initializer::FetchPlacements() {
  if (VarnSettings::GetProjectID() == -1) {
    SharedUtils::ShowError_Varn(kNoProjectId);
    co_return;
  }
  engine::web::WebForm form = PlacementsForm();
  engine::web::WebCall call = BackendClient::Post(BackendClient::kFetchAdPlacements, form);
  co_await call;
  const engine::web::WebResponse& reply = call.Response();
  if (!reply.Succeeded()) {
    SharedUtils::ShowError_Varn(engine::LogSafe(reply.error));
    co_return;
  }
  // "failed" is not a refusal here: placement names such as LevelFailed hold it.
  if (SharedUtils::HasError_Varn(reply.text, true)) {
    SharedUtils::ShowError_Varn("Project ad placements were not synced to server for Project ID: " +
                                ProjectAndPlatform());
    co_return;
  }
  engine::Result<std::vector<AdPlacements>> table = ReadPlacements(reply.text);
  if (!table) {
    // The whole reply is discarded: the packaged table stays.
    SharedUtils::ShowError_Varn(
        "Project ad placements from the server not understood for Project "
        "ID: " +
        ProjectAndPlatform() + ": " + engine::LogSafe(table.message()));
    co_return;
  }
  VarnSettings::OverridePlacements(std::move(*table));
  SharedUtils::ShowMessage_Varn("Project ad placements fetched from server for Project ID: " +
                                ProjectAndPlatform());
}

}  // namespace TorvelInteractive::Varn::Settings
