/*
 * Carries out the consent dialogue's buttons, storing an acceptance in the preferences and leaving
 * the closing to the consent component.
 */
#include "game/ads/ConsentDialogue.h"

#include "engine/Actions.h"
#include "engine/Runtime.h"
#include "game/ads/SylvexSettings.h"
#include "game/ads/Sylvex_PrivacyConsent.h"

namespace TorvelInteractive::Sylvex {

// These strings are the names the actions are bound by, so renaming a method must not change them.
void ConsentDialogue::VisitActions(engine::ActionVisitor& a) {
  a.Action("AcceptConsentStatus", this, &ConsentDialogue::AcceptConsentStatus);
  a.Action("CloseConsentDialogue", this, &ConsentDialogue::CloseConsentDialogue);
  a.Action("OpenPrivacyURL", this, &ConsentDialogue::OpenPrivacyURL);
  a.Action("OpenTermsofServiceURL", this, &ConsentDialogue::OpenTermsofServiceURL);
}

void ConsentDialogue::SetConsentComponent(Sylvex_PrivacyConsent* privacy) {
  _Privacy = privacy;
}

// The answer is stored before the dialogue is hidden, since Sylvex::SetGDPRConsent later reads it
// from the same key.
void ConsentDialogue::AcceptConsentStatus() {
  runtime().prefs().SetInt(Sylvex_PrivacyConsent::kConsentKey, Sylvex_PrivacyConsent::kGiven);
  if (auto* privacy = _Privacy.Get()) privacy->HideConsent();
}

// Leaves the stored answer as it was.
void ConsentDialogue::CloseConsentDialogue() {
  if (auto* privacy = _Privacy.Get()) privacy->HideConsent();
}

// Does nothing when the brand has no links or its address is empty.
void ConsentDialogue::OpenPrivacyURL() {
  const BrandLinks* links = SylvexSettings::GetBrandLinks(SylvexSettings::GetBrand());
  if (links && !links->PrivacyPolicyURL.empty())
    (void)runtime().application().OpenURL(links->PrivacyPolicyURL);
}

void ConsentDialogue::OpenTermsofServiceURL() {
  const BrandLinks* links = SylvexSettings::GetBrandLinks(SylvexSettings::GetBrand());
  if (links && !links->TermsOfServiceURL.empty())
    (void)runtime().application().OpenURL(links->TermsOfServiceURL);
}

}  // namespace TorvelInteractive::Sylvex
