#include "game/gameplay/Autoplay.h"

#include <cmath>
#include <cstdio>

#include "engine/Actions.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiWorld.h"
#include "game/ads/Sylvex.h"
#include "game/ads/Sylvex_PrivacyConsent.h"
#include "game/config/VarnSettings.h"
#include "game/frontend/Varn_InterfaceController.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/houseads/TorvelAdsInterstitial.h"
#include "game/houseads/TorvelAdsInterstitialVideo.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"
#include "game/race/PathFollower.h"

namespace TorvelInteractive::Varn::GamePlay {

namespace {

constexpr double kFramesPerSecond = 60;

}  // namespace

using Generic::SaveData;
using Generic::Varn_InterfaceController;

void AutoplaySettings::VisitFields(engine::FieldVisitor& v) {
  v.Field("Scene", Scene);
  v.Field("LevelAndAISpawner", LevelAndAISpawner);
  v.Field("LookAhead", LookAhead);
  v.Field("RayHeights", RayHeights);
  v.Field("RaceTimeout", RaceTimeout);
  v.Field("MenuFor", MenuFor);
  v.Field("PauseAfter", PauseAfter);
  v.Field("PauseFor", PauseFor);
}

Autoplay::Autoplay(engine::Runtime& runtime, AutoplayPolicy policy)
    : runtime_(runtime), policy_(policy) {}

std::optional<AutoplayPolicy> Autoplay::ParsePolicy(std::string_view text) {
  if (text == "hold") return AutoplayPolicy::Hold;
  if (text == "careful") return AutoplayPolicy::Careful;
  if (text == "expert") return AutoplayPolicy::Expert;
  return std::nullopt;
}

std::string_view Autoplay::PolicyName(AutoplayPolicy policy) {
  switch (policy) {
    case AutoplayPolicy::Hold:
      return "hold";
    case AutoplayPolicy::Careful:
      return "careful";
    case AutoplayPolicy::Expert:
      return "expert";
  }
  return "hold";
}

std::string Autoplay::FormatLine(const RaceOutcome& o) {
  char line[160];
  std::snprintf(line, sizeof line,
                "race %d level %d sublevel %d result %s position %d coins %d time %.1f", o.race,
                o.level, o.sublevel, o.win ? "win" : "loss", o.position, o.coins, o.seconds);
  return line;
}

engine::Status Autoplay::Prepare() {
  auto loaded = runtime_.resources().LoadRecord<AutoplaySettings>(AutoplaySettings::kResourcePath);
  if (!loaded) return engine::Fail("autoplay settings: " + loaded.message());
  settings_ = std::move(*loaded);
  runtime_.scenes().LoadScene(settings_.Scene);
  runtime_.Frame();
  if (runtime_.scenes().ActiveSceneName() != settings_.Scene ||
      !Varn_InterfaceController::Instance())
    return engine::Fail("the scene \"" + settings_.Scene +
                        "\" did not load with an interface controller");
  return engine::Ok();
}

bool Autoplay::Step(const std::function<bool()>& done, double gameSeconds) {
  const double end = runtime_.time().GameTime() + gameSeconds;
  const double realEnd = runtime_.time().RealTime() + gameSeconds + 60;  // a paused game still ends
  while (!done()) {
    if (runtime_.application().QuitRequested()) return false;  // the window was closed
    if (runtime_.time().GameTime() > end || runtime_.time().RealTime() > realEnd) return false;
    const bool hold = FingerHeld();
    runtime_.input().SetPointerHeld(hold);
    AnswerTutorialHint();
    AnswerConsent();
    CloseAdverts();
    const double frameStart = runtime_.time().GameTime();
    runtime_.Frame();
    Observe(hold, frameStart);
  }
  return true;
}

bool Autoplay::FingerHeld() {
  if (policy_ == AutoplayPolicy::Hold) return true;
  auto* rider = PlayerRider();
  if (!rider) return true;
  if (policy_ == AutoplayPolicy::Careful) return CarefulFinger(*rider);
  return expert_.Decide(*rider, runtime_);
}

// Counts from each "GO" until the first rider is across the line.
void Autoplay::Observe(bool held, double frameStart) {
  auto* gc = Controller();
  const bool racing = gc && gc->GameStart && !gc->GameEnded;
  if (racing && !racing_) {
    stats_ = RaceStats{};
    go_ = runtime_.time().GameTime();
    crashed_ = false;
  }
  if (!racing && racing_ && stats_.finishSeconds == 0)
    stats_.finishSeconds = runtime_.time().GameTime() - go_;
  racing_ = racing;
  if (!racing) return;
  if (!held) stats_.brakeSeconds += runtime_.time().GameTime() - frameStart;
  auto* rider = PlayerRider();
  const bool crashed = rider && rider->IsCollided;
  if (crashed && !crashed_) ++stats_.crashes;
  crashed_ = crashed;
}

// The consent question is accepted, as a player who wants to race on would.
void Autoplay::AnswerConsent() {
  auto* wrapper = Sylvex::Sylvex::Instance();
  auto* privacy = wrapper ? wrapper->_Privacy.Get() : nullptr;
  if (!privacy || !privacy->DialogueShown()) return;
  engine::GameObject* dialogue = privacy->ConsentDialogue.Get();
  engine::GameObject* accept = dialogue ? dialogue->Find("Card/AcceptButton") : nullptr;
  if (auto* button = accept ? accept->GetComponent<engine::Button>() : nullptr) button->Press();
}

// A house interstitial stays over everything until it is closed: its close button is tapped
// where the screen shows it, once it can be pressed, as a player would.
void Autoplay::CloseAdverts() {
  FindAdverts();
  const engine::Button* close = nullptr;
  auto consider = [&](const auto& ad) {
    if (!ad || !ad->gameObject().ActiveInHierarchy()) return;
    if (auto* button = ad->Components.CloseBtn.Get(); button && button->CanBePressed())
      close = button;
  };
  for (const auto& ad : interstitials_) consider(ad);
  for (const auto& ad : videoInterstitials_) consider(ad);
  if (close) TapAt(close->gameObject());
}

// Advert views are made from templates, which places objects: until then the views found stay
// the views there are.
void Autoplay::FindAdverts() {
  const std::uint64_t placed = runtime_.objects().HierarchyVersion();
  if (advertsFoundAt_ == placed) return;
  advertsFoundAt_ = placed;
  interstitials_.clear();
  videoInterstitials_.clear();
  auto& objects = runtime_.objects();
  for (auto* ad : objects.FindObjectsOfType<TorvelAds::TorvelAdsInterstitial>(true))
    interstitials_.emplace_back(ad);
  for (auto* ad : objects.FindObjectsOfType<TorvelAds::TorvelAdsInterstitialVideo>(true))
    videoInterstitials_.emplace_back(ad);
}

// A tap in the middle of the widget's rectangle on the screen: the finger leaves the screen,
// touches there for a frame and lifts.
void Autoplay::TapAt(const engine::GameObject& widget) {
  for (const engine::UiElement& element : engine::UiWorld::Instance().Layout()) {
    if (element.object != &widget) continue;
    const engine::Rect& r = element.rect;
    runtime_.input().SetPointerHeld(false);
    runtime_.Frame();
    engine::TapScreen(runtime_, {r.x + r.width / 2, r.y + r.height / 2});
    return;
  }
}

// In whole frames of the game's 60 a second, so a headless run waits exactly that many frames.
bool Autoplay::ReadTheMenu() {
  const float seconds = runtime_.random().Range(0.0f, settings_.MenuFor);
  return WaitRealSeconds(std::floor(seconds * kFramesPerSecond) / kFramesPerSecond);
}

// The bonus video is watched whenever the win dialogue offers one; its reward takes the race back
// to the menu. An advert still covering the screen refuses the show, so the button is tapped again
// a second later, as a player would; an offer that goes away is left.
engine::Status Autoplay::TakeVideoBonus(int number, const Varn_GamePlay& gc) {
  auto* button = gc.RewardedVideoButton.Get();
  auto* wrapper = Sylvex::Sylvex::Instance();
  if (!button || !button->ActiveInHierarchy() || !wrapper) return engine::Ok();
  auto* menu = Varn_InterfaceController::Instance()->MainMenu.Get();
  bool rewarded = false;
  engine::Connection heard =
      Sylvex::Sylvex::OnRewardedVideoCompleted().Add([&] { rewarded = true; });
  double nextTap = 0;
  auto over = [&] {
    if (rewarded) return menu && menu->ActiveInHierarchy();
    if (wrapper->RewardPending()) return false;
    if (!wrapper->IsRewardedVideoAvailable()) return true;
    if (runtime_.time().RealTime() >= nextTap) {
      (void)engine::PressButton(runtime_, kVideoButton);
      nextTap = runtime_.time().RealTime() + 1;
    }
    return false;
  };
  if (!Step(over, 30)) return RaceFailed(number, "the bonus video did not end");
  return engine::Ok();
}

// The pause panel opens PauseAfter into the race and closes through its resume button once
// PauseFor seconds of real time have passed; a race over by then is not paused.
engine::Status Autoplay::LookAtPausePanel(int number, const Varn_GamePlay& gc, double go) {
  const double at = go + settings_.PauseAfter;
  if (!Step([&] { return gc.GameEnded || engine::Time::Reached(runtime_.time().GameTime(), at); },
            settings_.RaceTimeout))
    return RaceFailed(number, "found no result");
  if (gc.GameEnded) return engine::Ok();
  if (!engine::PressButton(runtime_, kPauseButton))
    return RaceFailed(number, std::string("cannot press ") + kPauseButton);
  if (!WaitRealSeconds(settings_.PauseFor))
    return RaceFailed(number, "the pause panel did not stay open");
  if (!engine::PressButton(runtime_, kResumeButton))
    return RaceFailed(number, std::string("cannot press ") + kResumeButton);
  return engine::Ok();
}

// Summed frame times meet a deadline only within rounding, hence Reached; game time bounds the
// wait loosely, since a slow-motion screen may be up.
bool Autoplay::WaitRealSeconds(double seconds) {
  const double until = runtime_.time().RealTime() + seconds;
  return Step([&] { return engine::Time::Reached(runtime_.time().RealTime(), until); },
              seconds + 10);
}

// The tutorial's hint slows the game until the player taps it, as a person would; the pause
// panel slows it too, and its slowness is not a hint's.
void Autoplay::AnswerTutorialHint() {
  if (runtime_.time().TimeScale() >= Settings::VarnSettings::GetDefaultTimeScale()) return;
  const Varn_GamePlay* gc = Controller();
  if (gc && gc->PauseDialogue && gc->PauseDialogue->ActiveSelf()) return;
  for (auto* hint : runtime_.objects().FindObjectsWithTag("TutorialObj")) {
    std::vector<engine::Button*> buttons;
    hint->GetComponentsInChildren(buttons);
    for (auto* button : buttons)
      if (button->CanBePressed()) {
        button->Press();
        return;
      }
  }
}

Varn_GamePlay* Autoplay::Controller() const {
  auto* ui = Varn_InterfaceController::Instance();
  return controller_.On(ui ? ui->GamePlay.Get() : nullptr);
}

PathFollower* Autoplay::PlayerRider() const {
  auto* gc = Controller();
  return player_.On(gc ? gc->currentPlayerObj.Get() : nullptr);
}

// The finger only steers while the race runs: before "GO" and once the line is crossed it stays
// down. Paused, nothing moves, so what was ahead is still ahead.
bool Autoplay::CarefulFinger(const PathFollower& rider) {
  const Varn_GamePlay* gc = Controller();
  if (!gc || !gc->GameStart || gc->GameEnded) return true;
  if (runtime_.time().TimeScale() <= 0 && lastCarefulFinger_) return *lastCarefulFinger_;
  lastCarefulFinger_ = !ObstacleAhead(rider);
  return *lastCarefulFinger_;
}

bool Autoplay::ObstacleAhead(const PathFollower& rider) const {
  const auto& t = rider.gameObject().transform();
  const engine::Vec3 forward = t.Rotation() * engine::Vec3{0, 0, 1};
  auto& physics = engine::PhysicsWorld::Instance();
  for (float height : settings_.RayHeights) {
    auto hit =
        physics.Raycast(t.Position() + engine::Vec3{0, height, 0}, forward, settings_.LookAhead);
    if (hit && hit->collider->gameObject().CompareTag("obstacle")) return true;
  }
  return false;
}

int Autoplay::PositionOf(const PathFollower& player) const {
  int ahead = 0;
  for (auto* rider : runtime_.objects().FindObjectsOfType<PathFollower>()) {
    if (rider == &player) continue;
    if (rider->FinishLineCheck || rider->distanceTravelled > player.distanceTravelled) ++ahead;
  }
  return 1 + ahead;
}

// A line is printed only for progress that is on the disk: what the race starts from (the save
// made last), and what its result and bonus made (the race screen's own saves).
engine::Status Autoplay::ProgressSaved(int number, const engine::Status& saved) {
  if (saved) return engine::Ok();
  return RaceFailed(number, "the progress is not saved: " + saved.message());
}

engine::Error Autoplay::RaceFailed(int number, std::string_view what) {
  return engine::Fail("race " + std::to_string(number) + ": " + std::string(what));
}

// The first race opens from the main menu's play button; every later one from the result
// dialogue of the race before, as a player replays: "Next" after a win, "Retry" after a loss. The
// tutorial's win offers no "Next": its "Menu" leads back to the play button.
engine::Status Autoplay::OpenRace(int number) {
  if (Varn_GamePlay* gc = Controller(); gc && gc->IsActiveAndEnabled()) {
    const bool won = gc->GameWinDialogue && gc->GameWinDialogue->ActiveInHierarchy();
    const bool lost = gc->GameLooseDialogue && gc->GameLooseDialogue->ActiveInHierarchy();
    if (!won && !lost) return RaceFailed(number, "the race panel shows no result to go on from");
    if (engine::PressButton(runtime_, won ? kNextButton : kRetryButton)) return engine::Ok();
    if (!won || !engine::PressButton(runtime_, kWinMenuButton))
      return RaceFailed(number, "the result dialogue offers no way on");
    auto* menu = Varn_InterfaceController::Instance()->MainMenu.Get();
    if (!Step([&] { return menu && menu->ActiveInHierarchy(); }, 10))
      return RaceFailed(number, "did not return to the menu");
  }
  if (linger_ && !ReadTheMenu()) return RaceFailed(number, "the menu did not stay up");
  if (!engine::PressButton(runtime_, kPlayButton))
    return RaceFailed(number, std::string("cannot press ") + kPlayButton);
  return engine::Ok();
}

engine::Result<RaceOutcome> Autoplay::RunRace(int number) {
  if (auto saved = ProgressSaved(number, Generic::Varn_SaveSystem::LastSaveStatus()); !saved)
    return saved.error();
  if (!Varn_InterfaceController::Instance()) return RaceFailed(number, "no interface controller");
  if (auto opened = OpenRace(number); !opened) return opened.error();
  auto started = [&] {
    Varn_GamePlay* gc = Controller();
    return gc && gc->IsActiveAndEnabled() && gc->GameStart && !gc->GameEnded;
  };
  if (!Step(started, 30)) return RaceFailed(number, "the race did not start");
  Varn_GamePlay& gc = *Controller();
  const double go = runtime_.time().GameTime();
  if (linger_)
    if (auto looked = LookAtPausePanel(number, gc, go); !looked) return looked.error();
  if (!Step([&] { return gc.GameEnded; }, settings_.RaceTimeout))
    return RaceFailed(number, "found no result");
  RaceOutcome outcome;
  outcome.race = number;
  outcome.seconds = runtime_.time().GameTime() - go;
  auto* player = gc.currentPlayerObj ? gc.currentPlayerObj->GetComponent<PathFollower>() : nullptr;
  int position = player ? PositionOf(*player) : 0;
  auto dialogueShown = [&] {
    return (gc.GameWinDialogue && gc.GameWinDialogue->ActiveSelf()) ||
           (gc.GameLooseDialogue && gc.GameLooseDialogue->ActiveSelf());
  };
  if (!Step(dialogueShown, 30)) return RaceFailed(number, "showed no result dialogue");
  outcome.win = gc.GameWinDialogue && gc.GameWinDialogue->ActiveSelf();
  outcome.position = outcome.win ? 1 : position;
  if (outcome.win)
    if (auto bonus = TakeVideoBonus(number, gc); !bonus) return bonus.error();
  const SaveData& save = *SaveData::Instance();
  outcome.level = save.Level;
  outcome.sublevel = save.SubLevel;
  outcome.coins = save.Coins;
  if (auto saved = ProgressSaved(number, gc.ProgressSaved()); !saved) return saved.error();
  return outcome;
}

}  // namespace TorvelInteractive::Varn::GamePlay
