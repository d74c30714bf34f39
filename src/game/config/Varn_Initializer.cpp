/*
 * Sends this project's identity to the backend and copies the replies into the shared VarnSettings
 * record. Control starts in Start, stays in ConnectivityCheck until a probe succeeds, then passes
 * to FetchProjectRecord. Once that record is applied, FetchPlacements starts as a routine of its
 * own and the mediation event is raised. The order matters, because the placement request is made
 * only after a project record was accepted. A failure after the probe ends the routine it occurs
 * in and leaves the settings of that exchange as they were.
 */
#include "game/config/Varn_Initializer.h"

#include <optional>
#include <vector>

#include "engine/EnumNames.h"
#include "engine/Runtime.h"
#include "game/config/BackendClient.h"
#include "game/config/SharedUtils.h"
#include "game/config/VarnSettings.h"
#include "game/core/JsonHelper.h"

namespace TorvelInteractive::Varn::Settings {

namespace {

// Keeps the event in a single instance, so the static accessor gives raiser and listeners the same
// one, and a listener can subscribe without holding a Varn_Initializer.
struct MediationStartEvent : engine::SingleInstance<MediationStartEvent> {
  engine::Event<> due;
};

// The shared tail of the log messages: project 12 on Amazon gives "12 - Platform: Amazon".
std::string ProjectAndPlatform() {
  return std::to_string(VarnSettings::GetProjectID()) +
         " - Platform: " + std::string(engine::EnumToString(VarnSettings::GetPlatform()));
}

// The reply as a project record: a JSON object whose keys have the record's types.
std::optional<VarnVariables> ReadProjectRecord(std::string_view text) {
  auto json = engine::ParseJson(text, "project record reply");
  if (!json) return std::nullopt;
  VarnVariables record;
  // A record that fails to read is dropped whole, so the caller sees either a complete result or
  // nothing.
  if (!engine::ReadRecord(*json, record)) return std::nullopt;
  return record;
}

// The placement table of the reply, or nothing when any name matches no member.
std::optional<std::vector<AdPlacements>> ReadPlacements(std::string_view text) {
  auto rows = JsonHelper::FromJson<AdPlacementsServer>(text);
  if (!rows) return std::nullopt;
  std::vector<AdPlacements> table;
  table.reserve(rows->size());
  for (const AdPlacementsServer& row : *rows) {
    auto name = engine::EnumFromString<PlacementNames>(row.Placement);
    auto type = engine::EnumFromString<PlacementTypes>(row.PlacementType);
    // One unknown name drops the rows already converted too: if the third of seven rows is
    // misspelt, the caller gets no table rather than two rows.
    if (!name || !type) return std::nullopt;
    table.emplace_back(row.Use != 0, *name, *type);
  }
  return table;
}

}  // namespace

engine::Event<>& Varn_Initializer::OnMediationStartDue() {
  return MediationStartEvent::Instance().due;
}

// The version is a parameter because a static method has no component whose runtime it could ask;
// FetchProjectRecord passes the application's version.
engine::web::WebForm Varn_Initializer::ProjectRecordForm(std::string_view version) {
  engine::web::WebForm form;
  form.Add("ProjectId", std::to_string(VarnSettings::GetProjectID()))
      .Add("Signature", VarnSettings::GetSignature())
      .Add("Version", std::string(version))
      .Add("Platform", std::string(engine::EnumToString(VarnSettings::GetPlatform())));
  return form;
}

// Same identity fields as the project record form, but without Version.
engine::web::WebForm Varn_Initializer::PlacementsForm() {
  engine::web::WebForm form;
  form.Add("ProjectId", std::to_string(VarnSettings::GetProjectID()))
      .Add("Signature", VarnSettings::GetSignature())
      .Add("Platform", std::string(engine::EnumToString(VarnSettings::GetPlatform())));
  return form;
}

void Varn_Initializer::Start() {
  runtime().objects().DontDestroyOnLoad(gameObject());
  // Shares the values the record already holds before any request is made, so the other records
  // get them even when no connection is ever found.
  VarnSettings::OverrideSharedData();
  StartRoutine(ConnectivityCheck());
}

engine::Routine Varn_Initializer::ConnectivityCheck() {
  // Zero makes the first probe immediate; after a failure it becomes kRetrySeconds, so later
  // probes follow 60 seconds after the previous one failed, with no limit on their number.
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
  // Two kinds of failure are told apart: here the exchange itself failed and the reply carries its
  // error; below, a reply arrived but its text reports a refusal.
  if (!reply.Succeeded()) {
    SharedUtils::ShowError_Varn(reply.error);
    co_return;
  }
  if (SharedUtils::HasError_Varn(reply.text, false)) {
    SharedUtils::ShowError_Varn("Project record not synced to server for Project ID: " +
                                ProjectAndPlatform());
    co_return;
  }
  std::optional<VarnVariables> record = ReadProjectRecord(reply.text);
  if (!record) co_return;  // not a project record: a failed fetch, nothing overridden
  // The two campaign numbers are cast by value, so 2 becomes CategoryCampaign; they must keep
  // matching the numbering in Enums.h.
  VarnSettings::OverrideProjectSettings(
      record->TestAds, record->ShowAds, record->ShowCrossPromo, record->EnableLog,
      static_cast<Shared::CampaignType>(record->CampaignType),
      static_cast<Shared::CampaignType>(record->CampaignOverride));
  // Still under the log switch the launch started with: the shared values are copied next.
  SharedUtils::ShowMessage_Varn("Project record fetched from server for Project ID: " +
                                ProjectAndPlatform());
  VarnSettings::OverrideSharedData();
  // Started without being awaited, so the mediation event below does not wait for the placement
  // reply. Listeners can count on the project record being applied, but not on the placement
  // table.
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
    SharedUtils::ShowError_Varn(reply.error);
    co_return;
  }
  // "failed" is not a refusal here: placement names such as LevelFailed hold it.
  if (SharedUtils::HasError_Varn(reply.text, true)) {
    SharedUtils::ShowError_Varn("Project ad placements were not synced to server for Project ID: " +
                                ProjectAndPlatform());
    co_return;
  }
  std::optional<std::vector<AdPlacements>> table = ReadPlacements(reply.text);
  if (!table) co_return;  // the whole reply is discarded
  // The table is moved into the settings, so it must not be read after this call.
  VarnSettings::OverridePlacements(std::move(*table));
  SharedUtils::ShowMessage_Varn("Project ad placements fetched from server for Project ID: " +
                                ProjectAndPlatform());
}

}  // namespace TorvelInteractive::Varn::Settings
