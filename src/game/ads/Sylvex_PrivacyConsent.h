// Settles the player's advertising consent before the network starts: asks the region service
// whether the player is in the EEA, shows the consent dialogue while no answer is stored, and
// releases the mediation start when the dialogue is hidden.
#pragma once

#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "game/enums/Enums.h"

namespace TorvelInteractive::Sylvex {

class ConsentDialogue;

class Sylvex_PrivacyConsent final : public engine::Component {
 public:
  static constexpr std::string_view kConsentKey = "ConsentGiven";
  static constexpr int kNotAnswered = 2;
  static constexpr int kGiven = 1;
  static constexpr std::string_view kLandscapeTemplate =
      "TorvelInteractive/Sylvex/Privacy/Prefabs/Consent-Dialogue (Landscape)";
  static constexpr std::string_view kPortraitTemplate =
      "TorvelInteractive/Sylvex/Privacy/Prefabs/Consent-Dialogue (Portrait)";
  static constexpr double kDialogueTimeScale = 0.001;

  engine::Ref<engine::GameObject> ConsentDialogue;
  engine::Ref<TorvelInteractive::Sylvex::ConsentDialogue> _consent;
  Shared::EEARegionStatus Region = Shared::EEARegionStatus::Unknown;

  void InitializePrivacy();
  // Shows the dialogue and slows the game; does nothing before the dialogue exists.
  void ShowConsent();
  // Hides the dialogue, gives back the time scale it replaced (only if it was shown), starts
  // mediation when the network is not initialised, and refreshes the wrapper's consent.
  void HideConsent();
  bool DialogueShown() const { return shown_; }

 private:
  engine::Routine DetectRegionViaGoogleService();
  void InitializeConsent();
  bool CreateDialogue();
  bool OnSplash() const;
  engine::Routine ShowPastTheSplash();

  bool region_known_ = false;
  bool shown_ = false;
  double replaced_time_scale_ = 1;
};

}  // namespace TorvelInteractive::Sylvex
