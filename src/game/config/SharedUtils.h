// The handful of project values that advertising, consent, analytics and house ads read, the
// prefixed log operations and the backend reply error test.
#pragma once

#include <string>
#include <string_view>

#include "game/enums/Enums.h"

namespace TorvelInteractive::Shared {

// The shared project values: a view onto the project settings record. Until the settings' values
// are put in force (VarnSettings::OverrideSharedData) it reads the values a launch starts with:
// no project id (-1), no signature, logs and test adverts off, the first brand, platform,
// category and orientation.
class SharedValues {
 public:
  int ProjectID() const;
  const std::string& Signature() const;
  bool EnableLogs() const;
  bool TestAds() const;
  Brands Brand() const;  // of the current platform's project identity
  // The settings' platform, UDP read as Google.
  Platforms Platform() const;
  ProjectCategory Category() const;  // of the current platform's project identity
  Orientation GameOrientation() const;
};

class SharedUtils {
 public:
  static SharedValues Values() { return {}; }

  // Each writes "<prefix><message>" to the platform log, at the plain level, only while
  // Values().EnableLogs() is on.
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
