#include "game/config/SharedUtils.h"

#include "engine/Log.h"
#include "engine/LogText.h"
#include "game/config/VarnSettings.h"
#include "protocol/Refusals.h"

namespace TorvelInteractive::Shared {

using Varn::Settings::ProjectInfo;
using Varn::Settings::VarnSettings;

namespace {

// The record while its values are in force; nullptr while the launch's starting values apply.
const VarnSettings* InForce() {
  return VarnSettings::SharedDataInForce() ? &VarnSettings::Instance() : nullptr;
}

// The current platform's identity; a platform outside the members has an empty one.
const ProjectInfo& CurrentInfo(const VarnSettings& s) {
  static const ProjectInfo kEmpty;
  const ProjectInfo* info = VarnSettings::FindProjectInfo(s.Platform);
  return info ? *info : kEmpty;
}

// The one log: the prefixed helpers are the runtime log at their own level, behind the switch.
void Write(engine::LogLevel level, std::string_view prefix, std::string_view message) {
  if (!SharedUtils::Values().EnableLogs()) return;
  std::string line(prefix);
  line += message;
  // Callers quote outside text through engine::LogSafe; this keeps any they miss on one line.
  engine::Log::Write(level, engine::LogSafeLine(line));
}

}  // namespace

int SharedValues::ProjectID() const {
  const VarnSettings* s = InForce();
  return s ? s->ProjectID : -1;
}

const std::string& SharedValues::Signature() const {
  static const std::string kNone;
  const VarnSettings* s = InForce();
  return s ? s->UserSignature : kNone;
}

bool SharedValues::EnableLogs() const {
  const VarnSettings* s = InForce();
  return s && s->EnableLogs;
}

bool SharedValues::TestAds() const {
  const VarnSettings* s = InForce();
  return s && s->EnableTestAds;
}

Brands SharedValues::Brand() const {
  const VarnSettings* s = InForce();
  return s ? CurrentInfo(*s).Brand : Brands::Duskhollow;
}

Platforms SharedValues::Platform() const {
  const VarnSettings* s = InForce();
  if (!s) return Platforms::Google;
  return s->Platform == Platforms::UDP ? Platforms::Google : s->Platform;
}

ProjectCategory SharedValues::Category() const {
  const VarnSettings* s = InForce();
  return s ? CurrentInfo(*s).Category : ProjectCategory::Action;
}

Orientation SharedValues::GameOrientation() const {
  const VarnSettings* s = InForce();
  return s ? s->ProjectOrientation : Orientation::Landscape;
}

void SharedUtils::ShowMessage_Varn(std::string_view m) {
  Write(engine::LogLevel::Info, kVarnPrefix, m);
}
void SharedUtils::ShowWarning_Varn(std::string_view m) {
  Write(engine::LogLevel::Warning, kVarnPrefix, m);
}
void SharedUtils::ShowError_Varn(std::string_view m) {
  Write(engine::LogLevel::Error, kVarnPrefix, m);
}
void SharedUtils::ShowMessage_Sylvex(std::string_view m) {
  Write(engine::LogLevel::Info, kSylvexPrefix, m);
}
void SharedUtils::ShowWarning_Sylvex(std::string_view m) {
  Write(engine::LogLevel::Warning, kSylvexPrefix, m);
}
void SharedUtils::ShowError_Sylvex(std::string_view m) {
  Write(engine::LogLevel::Error, kSylvexPrefix, m);
}

bool SharedUtils::HasError_Varn(std::string_view text, bool ignore) {
  return protocol::IsRefusal(text, !ignore);
}

bool SharedUtils::HasError_Sylvex(std::string_view text) {
  return protocol::IsRefusal(text);
}

}  // namespace TorvelInteractive::Shared
