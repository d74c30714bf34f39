/*
 * Carries the saved progress and its field list; the same VisitFields serves the file and the text
 * behind the digest.
 */
#include "game/persistence/SaveData.h"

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
  // Needs a live record, so call it only once Instance() has been created.
  const SaveData& live = *Instance();
  return SaveData(live.Level, live.SubLevel, live.Coins, live.PlayTutorial, live.PlayersData,
                  live.TorvelAdsCounter, live.TorvelAdsConditionalCounter);
}

// Renaming, reordering or adding a field alters the digest text, so a file saved earlier no longer
// matches and LoadProgress resets it.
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
