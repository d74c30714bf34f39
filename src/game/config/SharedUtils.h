// The handful of project values that advertising, consent, analytics and house ads read, the
// prefixed log operations and the backend reply error test.
#pragma once

#include <string>
#include <string_view>

#include "engine/Instance.h"
#include "game/core/Enums.h"

namespace TorvelInteractive::Shared {

struct SharedValues : engine::SingleInstance<SharedValues> {
  int ProjectID = -1;
  std::string Signature;
  bool EnableLogs = false;
  bool TestAds = false;
  Brands Brand = Brands::Duskhollow;
  Platforms Platform = Platforms::Google;
  ProjectCategory Category = ProjectCategory::Action;
  Orientation GameOrientation = Orientation::Landscape;
};

class SharedUtils {
 public:
  // The process-wide values (one set per runtime).
  static SharedValues& Values();

  // Each writes "<prefix><message>" to the platform log, at the plain level, only while
  // Values().EnableLogs is on.
  static void ShowMessage_Varn(std::string_view message);
  static void ShowWarning_Varn(std::string_view message);
  static void ShowError_Varn(std::string_view message);
  static void ShowMessage_Sylvex(std::string_view message);
  static void ShowWarning_Sylvex(std::string_view message);
  static void ShowError_Sylvex(std::string_view message);

  // A refusal by its error words: "failed" (unless ignored), "sorry", "invalid", "mismatch".
  static bool HasError_Varn(std::string_view text, bool ignore = false);
  static bool HasError_Sylvex(std::string_view text);

  static constexpr std::string_view kVarnPrefix = "Varn: ";
  static constexpr std::string_view kSylvexPrefix = "Pallant: ";
};

}  // namespace TorvelInteractive::Shared
