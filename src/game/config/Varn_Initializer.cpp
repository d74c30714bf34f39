/*
 * Runs the start-up sync as a chain of routines on one surviving object: probe until a connection
 * answers, post for the project record, override the settings record, then post for the placement
 * table. Both requests take the project ID, signature and platform from VarnSettings, and accepted
 * replies are written back there. A failure in either fetch logs an error and ends that routine,
 * leaving the values already in force. The mediation event is raised after the record is applied,
 * without waiting for the placements.
 */
#include "game/config/Varn_Initializer.h"

#include <string>
#include <vector>

#include "engine/LogText.h"
#include "engine/Runtime.h"
#include "game/config/BackendClient.h"
#include "game/config/SharedUtils.h"
#include "game/config/VarnSettings.h"

namespace TorvelInteractive::Varn::Settings {

namespace {

// Kept apart from the component so that the static OnMediationStartDue can hand out its sink
// without a Varn_Initializer object at hand.
struct MediationStartEvent : engine::SingleInstance<MediationStartEvent> {
  engine::Event<> due;
};

// Shared tail of the log lines: project 12 gives "12 - Platform: " followed by the protocol's word
// for the current platform.
std::string ProjectAndPlatform() {
  return std::to_string(VarnSettings::GetProjectID()) +
         " - Platform: " + std::string(protocol::WordOf(VarnSettings::GetPlatform()));
}

protocol::FormFields ProjectRecordForm(std::string version) {
  protocol::ProjectRecordRequest request;
  request.projectId = VarnSettings::GetProjectID();
  request.signature = VarnSettings::GetSignature();
  request.version = std::move(version);
  request.platform = VarnSettings::GetPlatform();
  return request.Form();
}

protocol::FormFields PlacementsForm() {
  protocol::PlacementsRequest request;
  request.projectId = VarnSettings::GetProjectID();
  request.signature = VarnSettings::GetSignature();
  request.platform = VarnSettings::GetPlatform();
  return request.Form();
}

// Keeps the server's row order and any duplicates. Rows not in use are carried over as well, with
// Use false, rather than dropped.
std::vector<AdPlacements> PlacementTable(const std::vector<protocol::Placement>& rows) {
  std::vector<AdPlacements> table;
  table.reserve(rows.size());
  for (const protocol::Placement& row : rows) table.emplace_back(row.use, row.name, row.type);
  return table;
}

}  // namespace

engine::Sink<> Varn_Initializer::OnMediationStartDue() {
  return engine::Sink(MediationStartEvent::Instance().due);
}

// The object is made to survive scene loads first, because the routine may sit through many retry
// waits. The shared values are put in force before any network step, so views read the packaged
// record even while the device stays offline.
void Varn_Initializer::Start() {
  runtime().objects().DontDestroyOnLoad(gameObject());
  VarnSettings::OverrideSharedData();
  StartRoutine(ConnectivityCheck());
}

engine::Routine Varn_Initializer::ConnectivityCheck() {
  // Zero on the first pass, so the first probe carries no retry delay; each failed probe sets it
  // to 60 seconds.
  double wait = 0;
  for (;;) {
    // Real time keeps the retry independent of the game's time scale: at the default pause scale
    // of 0.01, 60 game seconds would last 6000 real ones.
    co_await engine::WaitRealtime(wait);
    engine::web::WebCall probe = BackendClient::Probe();
    co_await probe;
    // The sole way out of the loop. There is no attempt limit, so nothing is fetched for as long
    // as the probe fails.
    if (probe.Response().Succeeded()) break;
    SharedUtils::ShowMessage_Varn(kNoConnection);
    wait = kRetrySeconds;
  }
  SharedUtils::ShowMessage_Varn(kConnected);
  co_await FetchProjectRecord();
}

engine::Routine Varn_Initializer::FetchProjectRecord() {
  // -1 stands for an unassigned project. Returning here also skips the placement fetch and the
  // mediation start, which both hang on the end of this routine.
  if (VarnSettings::GetProjectID() == -1) {
    SharedUtils::ShowError_Varn(kNoProjectId);
    co_return;
  }
  // The version sent is that of the running application, not the Version text in the settings'
  // ProjectInfo.
  protocol::FormFields form = ProjectRecordForm(std::string(runtime().application().Version()));
  engine::web::WebCall call = BackendClient::Post(BackendClient::kFetchProject, form);
  co_await call;
  const engine::web::WebResponse& reply = call.Response();
  if (!reply.Succeeded()) {
    SharedUtils::ShowError_Varn(engine::LogSafe(reply.error));
    co_return;
  }
  // A transfer that succeeded can still carry a refusal in its text, so this check comes before
  // parsing.
  if (SharedUtils::HasError_Varn(reply.text, false)) {
    SharedUtils::ShowError_Varn("Project record not synced to server for Project ID: " +
                                ProjectAndPlatform());
    co_return;
  }
  protocol::Parsed<VarnVariables> record = protocol::ReadProjectRecord(reply.text);
  if (!record) {
    // A failed fetch, nothing overridden; the line says which field the server got wrong.
    SharedUtils::ShowError_Varn("Project record from the server not understood for Project ID: " +
                                ProjectAndPlatform() + ": " + engine::LogSafe(record.message()));
    co_return;
  }
  // Written before the record is applied: the log switch that counts is the one in force until
  // now, not the record's.
  SharedUtils::ShowMessage_Varn("Project record fetched from server for Project ID: " +
                                ProjectAndPlatform());
  VarnSettings::OverrideProjectSettings(
      record->TestAds, record->ShowAds, record->ShowCrossPromo, record->EnableLog,
      static_cast<Shared::CampaignType>(record->CampaignType),
      static_cast<Shared::CampaignType>(record->CampaignOverride));
  // Second call of the launch: the shared values and the mediation settings must take in the
  // overridden record before the event below lets the wrapper start.
  VarnSettings::OverrideSharedData();
  // Started rather than awaited, so a slow or failed placement fetch does not hold back mediation.
  // Listeners of the event below may therefore still find the packaged placement table.
  StartRoutine(FetchPlacements());
  MediationStartEvent::Instance().due.Raise();
}

engine::Routine Varn_Initializer::FetchPlacements() {
  if (VarnSettings::GetProjectID() == -1) {
    SharedUtils::ShowError_Varn(kNoProjectId);
    co_return;
  }
  protocol::FormFields form = PlacementsForm();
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
  protocol::Parsed<std::vector<protocol::Placement>> table = protocol::ReadPlacements(reply.text);
  if (!table) {
    // The whole reply is discarded: the packaged table stays.
    SharedUtils::ShowError_Varn(
        "Project ad placements from the server not understood for Project "
        "ID: " +
        ProjectAndPlatform() + ": " + engine::LogSafe(table.message()));
    co_return;
  }
  // Reached once the whole reply has parsed, so the settings never receive part of a table.
  VarnSettings::OverridePlacements(PlacementTable(*table));
  SharedUtils::ShowMessage_Varn("Project ad placements fetched from server for Project ID: " +
                                ProjectAndPlatform());
}

}  // namespace TorvelInteractive::Varn::Settings
