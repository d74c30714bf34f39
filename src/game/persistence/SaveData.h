// The player's whole progress: one live record per process, stored as "SavedGame.json" with a
// SHA-256 digest of its guarded fields.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Fields.h"
#include "engine/Instance.h"

namespace TorvelInteractive::Varn::Generic {

struct PlayerData {
  bool isUnlocked = false;

  PlayerData() = default;
  explicit PlayerData(bool unlocked) : isUnlocked(unlocked) {}
  void VisitFields(engine::FieldVisitor& v) { v.Field("isUnlocked", isUnlocked); }
  friend bool operator==(const PlayerData&, const PlayerData&) = default;
};

// SaveData::Instance() is the live record: absent until the game core creates it.
class SaveData : public engine::OptionalInstance<SaveData> {
 public:
  // The declaration order is the key order of the file.
  float MusicVolume = 1;
  float SFXVolume = 1;
  int Level = 1;
  int SubLevel = 0;
  int Coins = 0;
  bool PlayTutorial = true;
  std::vector<PlayerData> PlayersData;
  int TorvelAdsCounter = 0;
  int TorvelAdsConditionalCounter = 0;
  std::string hashOfSaveData;

  SaveData() = default;
  // The digest copy: volumes stay at 1 and the digest empty.
  SaveData(int level, int sublevel, int coins, bool playtutorial,
           std::vector<PlayerData> playersData, int torvelAdsCounter,
           int torvelAdsConditionalCounter);

  // A digest copy of Instance() (not of this object).
  SaveData SaveObjectCreator() const;

  // A valid digest vouches only for who wrote the values, not that the game can play them:
  // each progress value below its least (level 1, no sub-levels, coins or counts below 0) is
  // raised to it. One line per value changed, naming the field and both values.
  std::vector<std::string> BringIntoRange();

  void VisitFields(engine::FieldVisitor& v);
  friend bool operator==(const SaveData&, const SaveData&) = default;
};

}  // namespace TorvelInteractive::Varn::Generic
