/*
 * Plays single races of the balance report and finds out which races there are. ReadBalanceMatrix
 * boots a runtime once to collect level and rider names, BalanceCellOf turns a race number into a
 * cell of that matrix, and PlayBalanceRace boots another runtime and plays the cell. Both boot
 * before they touch SaveData, GameManager or the interface, and keep the runtime in a local until
 * their results are copied out. Any step that fails ends the work with its error.
 */
#include "game/BalanceRace.h"

#include <algorithm>
#include <memory>

#include "engine/Runtime.h"
#include "game/GameBoot.h"
#include "game/core/GameManager.h"
#include "game/frontend/Varn_InterfaceController.h"
#include "game/gameplay/Varn_GamePlay.h"
#include "game/persistence/SaveData.h"
#include "game/race/PathFollower.h"

namespace TorvelInteractive {

namespace {

namespace fs = std::filesystem;
using Varn::GamePlay::Autoplay;
using Varn::GamePlay::AutoplayPolicy;

// The random source of a race: the same for every rider and policy of a seed and level, so they
// meet the same AI line-up and the comparison is fair.
std::uint64_t RaceSeed(int seed, int level) {
  // The SplitMix64 mixing steps, which spread neighbouring inputs such as levels 1 and 2 of one
  // seed over unrelated values. The + 1 keeps seed 0 with level 0 from giving 0, which the mixing
  // would leave at 0.
  std::uint64_t z = static_cast<std::uint64_t>(seed) * 0x9E3779B97F4A7C15ull + level + 1;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Null when the interface controller, its GamePlay panel or the component on it is missing.
Varn::GamePlay::Varn_GamePlay* RaceController() {
  auto* ui = Varn::Generic::Varn_InterfaceController::Instance();
  auto* panel = ui ? ui->GamePlay.Get() : nullptr;
  return panel ? panel->GetComponent<Varn::GamePlay::Varn_GamePlay>() : nullptr;
}

// A runtime booted on a fresh save in `data`.
engine::Result<std::unique_ptr<engine::Runtime>> Boot(const fs::path& assets, const fs::path& data,
                                                      std::uint64_t seed) {
  // Everything in `data` is deleted, so it must be a folder kept for this purpose. It happens
  // before the runtime exists, so that BootGame starts without an earlier race's save.
  std::error_code ec;
  fs::remove_all(data, ec);
  fs::create_directories(data, ec);
  engine::RuntimeOptions options = GameRuntimeOptions(assets, data);
  options.seed = seed;
  options.presented = false;  // a report's races are never seen
  auto runtime = std::make_unique<engine::Runtime>(std::move(options));
  if (auto boot = BootGame(*runtime); !boot) return boot.error();
  return runtime;
}

// "Race/Levels/Level1" gives "Level1". Without a slash, rfind returns npos, npos + 1 wraps to 0
// and the whole text is kept.
std::string BaseName(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

// Builds the track behind the menu as the menu does, then reads the menu as autoplay's player
// does.
engine::Status ReadTheMenu(engine::Runtime& rt, Autoplay& autoplay) {
  auto& game = Varn::Generic::GameManager::Instance();
  // A track that is already there is kept; a new one is stored in LevelInst, where LineUp looks
  // for the riders.
  if (!game.LevelInst) {
    auto settings = rt.resources().LoadRecord<Varn::GamePlay::AutoplaySettings>(
        Varn::GamePlay::AutoplaySettings::kResourcePath);
    if (!settings) return engine::Fail("autoplay settings: " + settings.message());
    engine::GameObject* track = rt.objects().Instantiate(settings->LevelAndAISpawner);
    if (!track) return engine::Fail("cannot build the track");
    game.LevelInst = engine::Ref<engine::GameObject>(track);
  }
  if (!autoplay.ReadTheMenu()) return engine::Fail("the menu did not stay up");
  return engine::Ok();
}

// The AI riders the spawner drew for this race, in a fixed order.
std::string LineUp() {
  std::vector<std::string> names;
  if (auto* track = Varn::Generic::GameManager::Instance().LevelInst.Get()) {
    std::vector<Varn::GamePlay::PathFollower*> riders;
    track->GetComponentsInChildren(riders, true);
    for (auto* rider : riders)
      if (rider->IsAI) {
        std::string name = rider->gameObject().Name();
        // "RiderA(Clone)" becomes "RiderA"; a name without the suffix stays whole.
        names.push_back(name.substr(0, name.find("(Clone)")));
      }
  }
  // Sorted so that the same riders give the same text in whatever order they were found. Riders
  // that share a name are each listed, as in "A+A+B".
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const auto& name : names) joined += (joined.empty() ? "" : "+") + name;
  return joined.empty() ? "none" : joined;
}

}  // namespace

// Takes i apart digit by digit: seed, policy, rider, level. With 2 seeds, 3 policies and 3 riders,
// i = 29 gives seed 1 + 29 % 2 = 2, leaving 14; policy 14 % 3 = 2, leaving 4; rider 4 % 3 = 1 and
// level 4 / 3 = 1. `i` must lie from 0 to Races() - 1, and neither seeds nor riders may be zero,
// as both are divisors.
BalanceCell BalanceCellOf(const BalanceMatrix& m, int i) {
  BalanceCell c;
  c.seed = 1 + i % m.seeds;
  i /= m.seeds;
  c.policy = i % kBalancePolicyCount;
  i /= kBalancePolicyCount;
  c.rider = i % static_cast<int>(m.riders.size());
  c.level = i / static_cast<int>(m.riders.size());
  return c;
}

engine::Result<BalanceMatrix> ReadBalanceMatrix(const fs::path& assets, const fs::path& data,
                                                int seeds) {
  // No race is run on this runtime, so a fixed seed does.
  auto runtime = Boot(assets, data, 0);
  if (!runtime) return runtime.error();
  engine::Runtime& rt = **runtime;
  BalanceMatrix m;
  m.seeds = seeds;
  auto spawner = rt.resources().LoadJson("Race/LevelAndAISpawner");
  if (!spawner) return engine::Fail("Race/LevelAndAISpawner: " + spawner.message());
  for (const auto& c : (**spawner).value("components", engine::Json::array())) {
    if (c.value("type", "") != "LevelSpawner") continue;
    // The tutorial goes in first because level 0 means the tutorial in a BalanceCell.
    m.levels.push_back(BaseName(c.value("TutorialLevel", "Tutorial")));
    for (const auto& level : c.value("GameLevels", engine::Json::array()))
      m.levels.push_back(BaseName(level.get<std::string>()));
  }
  Autoplay autoplay(rt, AutoplayPolicy::Hold);
  if (auto prepared = autoplay.Prepare(); !prepared) return prepared.error();
  if (auto* gc = RaceController())
    for (const auto& entry : gc->Players)
      m.riders.push_back(entry.PlayerObject ? entry.PlayerObject->Name() : "rider");
  // A single level would be the tutorial alone, with no game level to race.
  if (m.levels.size() < 2 || m.riders.empty())
    return engine::Fail("the race content names no levels or no selectable riders");
  return m;
}

engine::Result<BalanceRow> PlayBalanceRace(const fs::path& assets, const fs::path& data,
                                           const BalanceCell& cell) {
  auto runtime = Boot(assets, data, RaceSeed(cell.seed, cell.level));
  if (!runtime) return runtime.error();
  engine::Runtime& rt = **runtime;
  auto& save = *Varn::Generic::SaveData::Instance();
  // Set after the boot, which loads the save, and before Prepare. Cell level 0 gives PlayTutorial
  // with Level 1; cell level 3 gives Level 3 without the tutorial.
  save.PlayTutorial = cell.level == 0;
  save.Level = std::max(cell.level, 1);
  save.SubLevel = 0;
  Varn::Generic::GameManager::Instance().CurrentPlayer = cell.rider;
  Autoplay autoplay(rt, kBalancePolicies[cell.policy]);
  if (auto prepared = autoplay.Prepare(); !prepared) return prepared.error();
  if (auto menu = ReadTheMenu(rt, autoplay); !menu) return menu.error();
  // Taken before the race, from the track ReadTheMenu has made sure of.
  const std::string lineUp = LineUp();
  auto outcome = autoplay.RunRace(1);
  if (!outcome) return outcome.error();
  BalanceRow row;
  row.win = outcome->win;
  row.position = outcome->position;
  // The Autoplay was made for this race, so its statistics hold nothing from another one.
  row.finish = autoplay.Stats().finishSeconds;
  row.crashes = autoplay.Stats().crashes;
  row.brake = autoplay.Stats().brakeSeconds;
  row.lineUp = lineUp;
  return row;
}

}  // namespace TorvelInteractive
