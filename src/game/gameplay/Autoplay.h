// Plays races headless with a scripted finger on the real screens: presses the main menu's play
// button for the first race and the result dialogue's "Next" or "Retry" for every later one (a
// replay), holds or lifts the finger by a policy and waits for the result dialogue; after a win it
// watches the bonus video whenever the dialogue offers one, and closes a house interstitial left
// over the screen by tapping its close button where it shows. It can also linger on the screens a
// player glances at (the menu before each race, the pause panel once a race) with their adverts.
// Used by `chainline --autoplay`, batch simulation and whole-race tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/CachedComponent.h"
#include "engine/Fields.h"
#include "engine/Ref.h"
#include "engine/Result.h"
#include "engine/Runtime.h"
#include "game/gameplay/ExpertPolicy.h"

namespace TorvelInteractive::TorvelAds {
class TorvelAdsInterstitial;
class TorvelAdsInterstitialVideo;
}  // namespace TorvelInteractive::TorvelAds

namespace TorvelInteractive::Varn::GamePlay {

class PathFollower;
class Varn_GamePlay;

// Designer values of the scripted player, packaged as "Race/Autoplay".
struct AutoplaySettings {
  static constexpr std::string_view kRecordType = "AutoplaySettings";
  static constexpr std::string_view kResourcePath = "Race/Autoplay";

  std::string Scene = "GamePlay";
  engine::TemplateRef LevelAndAISpawner;
  float LookAhead = 6;  // "careful" lifts the finger for solid obstacles this close
  std::vector<float> RayHeights{0.5f, 1.2f};
  float RaceTimeout = 600;  // game seconds before a race counts as stuck
  // When lingering: the longest time on the menu before play (real seconds; each visit draws its
  // own), game seconds after "GO" that the pause panel opens, and real seconds it stays open (its
  // advert takes 3).
  float MenuFor = 4;
  float PauseAfter = 5;
  float PauseFor = 4;
  void VisitFields(engine::FieldVisitor& v);
};

// hold never lifts; careful lifts while a solid obstacle is close ahead; expert knows where
// each moving obstacle will be and lifts only as long as it needs to.
enum class AutoplayPolicy { Hold, Careful, Expert };

// What the scripted finger saw of the player's rider since the race last opened ("GO"), counted
// frame by frame while the race runs.
struct RaceStats {
  int crashes = 0;
  double brakeSeconds = 0;   // game time with the finger lifted
  double finishSeconds = 0;  // from "GO" until the first rider crossed the line; 0 before
};

struct RaceOutcome {
  int race = 0;
  int level = 0;
  int sublevel = 0;
  bool win = false;
  int position = 0;
  int coins = 0;
  double seconds = 0;
};

class Autoplay {
 public:
  Autoplay(engine::Runtime& runtime, AutoplayPolicy policy);

  // Loads the settings and the race scene; fails when either is missing.
  engine::Status Prepare();
  // Plays one race to its result dialogue, which stays up for the next race to go on from; fails
  // (naming the save file) when the progress it starts from or ends with is not saved.
  engine::Result<RaceOutcome> RunRace(int number);

  // Runs frames, the finger set by the policy each frame, until `done` is true; false when
  // `gameSeconds` of game time passed first.
  bool Step(const std::function<bool()>& done, double gameSeconds);

  static std::string FormatLine(const RaceOutcome& outcome);
  static std::optional<AutoplayPolicy> ParsePolicy(std::string_view text);
  static std::string_view PolicyName(AutoplayPolicy policy);

  // Each race from now on reads the menu before play and opens the pause panel once, PauseAfter
  // into the race, for PauseFor.
  void LingerOnScreens(bool on) { linger_ = on; }
  // The player reads the menu before pressing play, for a time drawn from the run's random
  // source, while the track behind the menu moves: each seed meets the obstacles at a moment of
  // its own. The balance report's races read it the same way.
  bool ReadTheMenu();

  // The last race opened, as Step saw it.
  const RaceStats& Stats() const { return stats_; }

 private:
  static constexpr const char* kPlayButton = "Canvas/MainMenu/PlayButton";
  static constexpr const char* kNextButton = "Canvas/GamePlay/GameWinDialogue/NextButton";
  static constexpr const char* kRetryButton = "Canvas/GamePlay/GameLooseDialogue/RetryButton";
  static constexpr const char* kWinMenuButton = "Canvas/GamePlay/GameWinDialogue/MenuButton";
  static constexpr const char* kVideoButton = "Canvas/GamePlay/GameWinDialogue/RewardedVideoButton";
  static constexpr const char* kPauseButton = "Canvas/GamePlay/PauseButton";
  static constexpr const char* kResumeButton = "Canvas/GamePlay/PauseDialogue/ResumeButton";

  engine::Status OpenRace(int number);
  bool WaitRealSeconds(double seconds);
  void AnswerTutorialHint();
  void AnswerConsent();
  void CloseAdverts();
  void TapAt(const engine::GameObject& widget);
  engine::Status TakeVideoBonus(int number, const Varn_GamePlay& gc);
  engine::Status LookAtPausePanel(int number, const Varn_GamePlay& gc, double go);
  bool CarefulFinger(const PathFollower& rider);
  bool ObstacleAhead(const PathFollower& rider) const;
  bool FingerHeld();
  void Observe(bool held, double frameStart);
  int PositionOf(const PathFollower& player) const;
  static engine::Status ProgressSaved(int number, const engine::Status& saved);
  static engine::Error RaceFailed(int number, std::string_view what);
  Varn_GamePlay* Controller() const;
  PathFollower* PlayerRider() const;
  void FindAdverts();

  engine::Runtime& runtime_;
  AutoplayPolicy policy_;
  AutoplaySettings settings_;
  ExpertPolicy expert_;
  RaceStats stats_;
  bool linger_ = false;
  bool racing_ = false;
  bool crashed_ = false;
  double go_ = 0;
  // Looked up once and again only when what they were found on changes: the finger reads them
  // every frame.
  mutable engine::CachedComponent<Varn_GamePlay> controller_;
  mutable engine::CachedComponent<PathFollower> player_;
  // The house interstitials in the scenes, active or not, found again when objects were placed.
  std::vector<engine::Ref<TorvelAds::TorvelAdsInterstitial>> interstitials_;
  std::vector<engine::Ref<TorvelAds::TorvelAdsInterstitialVideo>> videoInterstitials_;
  std::optional<std::uint64_t> advertsFoundAt_;
  std::optional<bool> lastCarefulFinger_;
};

}  // namespace TorvelInteractive::Varn::GamePlay
