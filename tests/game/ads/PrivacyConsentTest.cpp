// Consent as a player meets it: the region answer, the dialogue and its buttons, the stored
// answer, and the mediation start that hiding the dialogue releases.
#include "game/ads/Sylvex_PrivacyConsent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "game/ads/AdsTestFixture.h"
#include "game/config/VarnSettings.h"

namespace {

using chainline_test::AdsTest;
using engine::web::ScriptedReply;
using TorvelInteractive::Shared::Orientation;
using TorvelInteractive::Sylvex::Sylvex_PrivacyConsent;
using TorvelInteractive::Varn::Settings::VarnSettings;

constexpr const char* kDialogue = "Sylvex/Consent-Dialogue (Landscape)(Clone)";
const std::string kButtons = std::string(kDialogue) + "/Card/";

ScriptedReply InEea(bool in) {
  return ScriptedReply::Text(std::string(R"({"is_request_in_eea_or_unknown": )") +
                             (in ? "true" : "false") + "}");
}

class PrivacyConsentTest : public AdsTest {
 protected:
  // The wrapper's start as the start-up sync asks for it, run until the dialogue is settled.
  void StartConsent(ScriptedReply region) {
    web().Script(kRegionUrl, std::move(region));
    wrapper().Initialize();
    rt().RunFrames(3);
  }
  int Stored() { return rt().prefs().GetInt("ConsentGiven", -1); }
  bool DialogueShown() {
    engine::GameObject* d = rt().objects().Find(kDialogue);
    return d && d->ActiveSelf();
  }
  void Press(const std::string& button) {
    ASSERT_TRUE(engine::PressButton(rt(), kButtons + button)) << button;
  }
};

TEST_F(PrivacyConsentTest, OutsideTheEeaConsentIsImpliedAndTheNetworkStartsWithIt) {
  ASSERT_FALSE(rt().prefs().HasKey("ConsentGiven"));
  StartConsent(InEea(false));
  EXPECT_EQ(Stored(), 1);
  EXPECT_FALSE(DialogueShown());
  EXPECT_NE(rt().objects().Find(kDialogue), nullptr) << "kept hidden for the main menu";
  EXPECT_DOUBLE_EQ(rt().time().TimeScale(), 1.0);
  EXPECT_TRUE(log.Contains("Pallant: Region Status : NotInEEA"));
  EXPECT_TRUE(wrapper().IsInitialized);
  EXPECT_EQ(CallsOf("SetConsent(true)"), 1);
}

TEST_F(PrivacyConsentTest, InTheEeaTheDialogueAsksAndItsAnswerReachesTheNetwork) {
  struct Case {
    std::string button;
    int stored;
    std::string consent, doNotSell;
  };
  const std::vector<Case> cases = {
      {"AcceptButton", 1, "SetConsent(true)", "SetMetaData(do_not_sell,false)"},
      {"CloseButton", 2, "SetConsent(false)", "SetMetaData(do_not_sell,true)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Relaunch();
    rt().time().SetTimeScale(0.8);
    StartConsent(InEea(true));
    ASSERT_TRUE(DialogueShown());
    EXPECT_TRUE(log.Contains("Pallant: Region Status : InEEA"));
    EXPECT_DOUBLE_EQ(rt().time().TimeScale(), Sylvex_PrivacyConsent::kDialogueTimeScale);
    EXPECT_EQ(Stored(), 2);
    EXPECT_FALSE(wrapper().MediationStartRunning()) << "mediation waits for the answer";

    Press(c.button);
    EXPECT_FALSE(DialogueShown());
    EXPECT_DOUBLE_EQ(rt().time().TimeScale(), 0.8) << "the replaced scale comes back";
    EXPECT_EQ(Stored(), c.stored);
    rt().RunFrames(3);
    EXPECT_TRUE(wrapper().IsInitialized);
    EXPECT_EQ(CallsOf(c.consent), 1);
    EXPECT_EQ(CallsOf(c.doNotSell), 1);
  }
}

// A failed check says nothing about where the player is: the stored answer stands, and a player
// who has not accepted is asked as in the EEA.
TEST_F(PrivacyConsentTest, AFailedRegionCheckNeverRecordsConsent) {
  struct Case {
    ScriptedReply reply;
    int storedBefore;  // -1: a first launch
    bool asked;
  };
  const std::vector<Case> cases = {{ScriptedReply::Refused(), -1, true},
                                   {ScriptedReply::Refused(), 2, true},
                                   {ScriptedReply::Text("boom", 503), 2, true},
                                   {ScriptedReply::Text("<html>not json</html>"), 2, true},
                                   {ScriptedReply::Refused(), 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply.body + " / stored " + std::to_string(c.storedBefore));
    Relaunch();
    if (c.storedBefore >= 0) rt().prefs().SetInt("ConsentGiven", c.storedBefore);
    StartConsent(c.reply);
    EXPECT_TRUE(
        log.Contains("Pallant: Region Status : Validate EEA region status via Google service "
                     "error: "));
    EXPECT_EQ(Stored(), c.storedBefore < 0 ? 2 : c.storedBefore);
    EXPECT_EQ(DialogueShown(), c.asked);
  }
}

// A region check that fails at once settles before the splash is over: the dialogue that asks
// then must not hold the splash (its wait is game time) behind it. The menu comes on time, the
// dialogue over it.
TEST_F(PrivacyConsentTest, AnEarlyQuestionLetsTheSplashReachTheMenuOnTime) {
  rt().scenes().LoadScene("SplashScreen");
  rt().Frame();
  ASSERT_EQ(rt().scenes().ActiveSceneName(), "SplashScreen");
  StartConsent(ScriptedReply::Refused());
  EXPECT_FALSE(DialogueShown()) << "not over the splash";
  const double wait = 3 + 1.5;  // the splash's wait and its fade
  EXPECT_TRUE(rt().RunUntil([&] { return rt().scenes().ActiveSceneName() == "GamePlay"; },
                            static_cast<int>(wait * 60)));
  rt().RunFrames(2);
  EXPECT_TRUE(rt().objects().Find("Canvas/MainMenu")->ActiveInHierarchy());
  ASSERT_TRUE(DialogueShown());
  EXPECT_DOUBLE_EQ(rt().time().TimeScale(), Sylvex_PrivacyConsent::kDialogueTimeScale);
  Press("AcceptButton");
  EXPECT_EQ(Stored(), 1);
  EXPECT_DOUBLE_EQ(rt().time().TimeScale(), 1.0);
}

// A region answer arriving while the race is paused (or the store is open) hides no dialogue
// that was never shown, and so gives the game no time scale of its own.
TEST_F(PrivacyConsentTest, AHiddenDialogueLeavesTheGamesTimeScaleAlone) {
  web().Script(kRegionUrl, InEea(false).After(1));
  wrapper().Initialize();
  wrapper().ShowConsentDialogue();  // the main menu's entry before the answer: nothing
  EXPECT_FALSE(DialogueShown());
  rt().time().SetTimeScale(0);
  rt().RunRealSeconds(1.5);
  ASSERT_EQ(Stored(), 1);
  EXPECT_DOUBLE_EQ(rt().time().TimeScale(), 0.0);
  wrapper().HideConsentDialogue();
  EXPECT_DOUBLE_EQ(rt().time().TimeScale(), 0.0);
}

TEST_F(PrivacyConsentTest, MediationStartsOnceHoweverOftenTheDialogueClosesDuringTheFetch) {
  web().Script(kFetchUrl, ScriptedReply::Text("No Data").After(2));
  StartConsent(InEea(true));
  ASSERT_TRUE(DialogueShown());
  for (int close = 0; close < 3; ++close) {
    Press("CloseButton");
    wrapper().ShowConsentDialogue();  // from the main menu, while the fetch is out
    ASSERT_TRUE(DialogueShown());
  }
  Press("CloseButton");
  rt().RunRealSeconds(3);
  EXPECT_EQ(web().SentTo(kFetchUrl), 1u);
  EXPECT_EQ(CallsOf("Init(test-google-85460dcd)"), 1);
  EXPECT_DOUBLE_EQ(rt().time().TimeScale(), 1.0);
}

TEST_F(PrivacyConsentTest, TheLinkButtonsOpenTheBrandsPages) {
  StartConsent(InEea(true));
  // The project's brand for its store, which the mediation settings read.
  auto& brand = VarnSettings::Instance().ProjectData_Google.Brand;
  brand = TorvelInteractive::Shared::Brands::Quillby;
  Press("PrivacyButton");
  Press("TermsButton");
  brand = static_cast<TorvelInteractive::Shared::Brands>(7);
  Press("PrivacyButton");
  EXPECT_EQ(rt().application().OpenedURLs(),
            (std::vector<std::string>{"https://quillby.example/privacy-policy",
                                      "https://quillby.example/terms-of-service"}));
  EXPECT_TRUE(DialogueShown()) << "the links leave the question open";
}

TEST_F(PrivacyConsentTest, APortraitGameGetsThePortraitDialogue) {
  VarnSettings::Instance().ProjectOrientation = Orientation::Portrait;
  StartConsent(InEea(true));
  engine::GameObject* d = rt().objects().Find("Sylvex/Consent-Dialogue (Portrait)(Clone)");
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->ActiveSelf());
}

// Without its template the question cannot be asked: that is logged, and mediation goes on as
// after a closed dialogue, consent not given.
TEST_F(PrivacyConsentTest, AMissingDialogueIsLoggedAndTheChainGoesOn) {
  Relaunch(ScratchAssets());
  StartConsent(InEea(true));
  EXPECT_TRUE(log.Contains("Consent dialogue not available: " +
                           std::string(Sylvex_PrivacyConsent::kLandscapeTemplate)));
  EXPECT_EQ(Stored(), 2);
  EXPECT_DOUBLE_EQ(rt().time().TimeScale(), 1.0);
  EXPECT_TRUE(wrapper().IsInitialized || log.Contains("Mediation key is empty"));
  EXPECT_FALSE(wrapper().MediationStartRunning());
}

}  // namespace
