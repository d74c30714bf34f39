/*
 * Builds, repairs and serialises the progress record. The digest is taken over a partial copy
 * whose volumes and hash keep their defaults, so changing a volume does not alter it. Range repair
 * edits the record in place and returns what it changed for the caller to report.
 */
#include "game/persistence/SaveData.h"

#include <string_view>

namespace TorvelInteractive::Varn::Generic {

SaveData::SaveData(int level, int sublevel, int coins, bool playtutorial,
                   std::vector<PlayerData> playersData, int torvelAdsCounter,
                   int torvelAdsConditionalCounter)
    : Level(level),
      SubLevel(sublevel),
      Coins(coins),
      PlayTutorial(playtutorial),
      PlayersData(std::move(playersData)),
      TorvelAdsCounter(torvelAdsCounter),
      TorvelAdsConditionalCounter(torvelAdsConditionalCounter) {}

SaveData SaveData::SaveObjectCreator() const {
  // Instance() is dereferenced unchecked, so the live record must exist before this call.
  const SaveData& live = *Instance();
  return SaveData(live.Level, live.SubLevel, live.Coins, live.PlayTutorial, live.PlayersData,
                  live.TorvelAdsCounter, live.TorvelAdsConditionalCounter);
}

std::vector<std::string> SaveData::BringIntoRange() {
  std::vector<std::string> changed;
  auto atLeast = [&changed](std::string_view name, int& value, int least) {
    if (value >= least) return;
    // The text is built before the assignment, while value still holds the old number: Coins at -5
    // gives "Coins -5 became 0".
    changed.push_back(std::string(name) + " " + std::to_string(value) + " became " +
                      std::to_string(least));
    value = least;
  };
  atLeast("Level", Level, 1);
  atLeast("SubLevel", SubLevel, 0);
  atLeast("Coins", Coins, 0);
  atLeast("TorvelAdsCounter", TorvelAdsCounter, 0);
  atLeast("TorvelAdsConditionalCounter", TorvelAdsConditionalCounter, 0);
  return changed;
}

// The digest copy is serialised through this list too, so adding or renaming a field changes the
// digest computed for existing files, and their next load resets the progress.
void SaveData::VisitFields(engine::FieldVisitor& v) {
  v.Field("MusicVolume", MusicVolume);
  v.Field("SFXVolume", SFXVolume);
  v.Field("Level", Level);
  v.Field("SubLevel", SubLevel);
  v.Field("Coins", Coins);
  v.Field("PlayTutorial", PlayTutorial);
  v.Field("PlayersData", PlayersData);
  v.Field("TorvelAdsCounter", TorvelAdsCounter);
  v.Field("TorvelAdsConditionalCounter", TorvelAdsConditionalCounter);
  v.Field("hashOfSaveData", hashOfSaveData);
}

}  // namespace TorvelInteractive::Varn::Generic
