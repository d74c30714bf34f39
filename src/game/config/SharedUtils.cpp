#include "game/config/SharedUtils.h"

#include <algorithm>
#include <cctype>

#include "engine/Log.h"
#include "engine/LogText.h"
#include "engine/Runtime.h"

namespace TorvelInteractive::Shared {

namespace {

// The one log: the prefixed helpers are the runtime log at their own level, behind the switch.
void Write(engine::LogLevel level, std::string_view prefix, std::string_view message) {
  if (!SharedUtils::Values().EnableLogs) return;
  std::string line(prefix);
  line += message;
  // Callers quote outside text through engine::LogSafe; this keeps any they miss on one line.
  engine::Log::Write(level, engine::LogSafeLine(line));
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

SharedValues& SharedUtils::Values() {
  return SharedValues::Instance();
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
  std::string lower = Lower(text);
  auto has = [&](std::string_view word) { return lower.find(word) != std::string::npos; };
  if (!ignore && has("failed")) return true;
  return has("sorry") || has("invalid") || has("mismatch");
}

bool SharedUtils::HasError_Sylvex(std::string_view text) {
  return HasError_Varn(text, false);
}

}  // namespace TorvelInteractive::Shared
