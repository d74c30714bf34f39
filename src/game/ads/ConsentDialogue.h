// The consent dialogue's buttons: accept, close, and the brand's privacy and terms pages.
#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace TorvelInteractive::Sylvex {

class Sylvex_PrivacyConsent;

class ConsentDialogue final : public engine::Component {
 public:
  engine::Ref<Sylvex_PrivacyConsent> _Privacy;

  void SetConsentComponent(Sylvex_PrivacyConsent* privacy);
  void AcceptConsentStatus();
  void CloseConsentDialogue();
  void OpenPrivacyURL();
  void OpenTermsofServiceURL();

  void VisitActions(engine::ActionVisitor& a) override;
};

}  // namespace TorvelInteractive::Sylvex
