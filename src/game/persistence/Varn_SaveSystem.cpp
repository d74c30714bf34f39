#include "game/persistence/Varn_SaveSystem.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "engine/Files.h"
#include "engine/Instance.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/config/SharedUtils.h"
#include "game/persistence/SaveData.h"
#include "kits/crypto/Sha256.h"
#include "kits/native/NativeDialogs.h"

namespace TorvelInteractive::Varn::Generic {

using Shared::SharedUtils;
namespace files = engine::files;

namespace {

// Also shapes the hashed text: another indent changes the digest, so existing saves would fail the
// check and be reset.
constexpr int kIndent = 4;

// The outcome of this runtime's latest save, for callers that did not make the call, and
// whether the player has been told of the failures since the last success.
struct LastSave : engine::SingleInstance<LastSave> {
  engine::Status status;
  bool playerTold = false;
  std::optional<SaveData> onDisk;  // the record the file holds, when known
};

void TellPlayer(std::string_view title, std::string message) {
  kits::native::Alert alert{std::string(title), std::move(message), {"Ok"}};
  kits::native::NativeDialogs::Instance().ShowAlert(std::move(alert), nullptr);
}

// The file's own error ("cannot write <path>: <reason>"), without the save system's prefix.
engine::Status WriteSaveFile() {
  const std::string path = Varn_SaveSystem::GetSavePath();
  SaveData* record = SaveData::Instance();
  if (!record) return engine::Fail("the save record for " + path + " does not exist yet");
  record->hashOfSaveData = Varn_SaveSystem::HashGenerator(Varn_SaveSystem::SaveObjectJSON());
  // Whatever a failed write left behind is not known to be the record.
  LastSave::Instance().onDisk.reset();
  engine::Status written = files::WriteAtomically(path, engine::WriteRecord(*record).dump(kIndent));
  if (written) LastSave::Instance().onDisk = *record;
  return written;
}

// Every save's outcome is kept; a failure is logged each time and shown to the player once per
// run of failures, so a full disk does not bury the game under alerts.
engine::Status Report(const engine::Status& written) {
  LastSave& last = LastSave::Instance();
  if (written) {
    last.status = engine::Ok();
    last.playerTold = false;
    return last.status;
  }
  last.status = engine::Fail("Cannot save progress: " + written.message());
  engine::Log::Error(last.status.message());
  // Without a record there is no progress to lose: a caller's fault, not the player's concern.
  if (!last.playerTold && SaveData::Instance()) {
    last.playerTold = true;
    TellPlayer(Varn_SaveSystem::kNotSavedTitle,
               "Your progress could not be saved (" + written.message() +
                   "). It is kept while the game runs and saved at the next chance; a restart "
                   "before then goes back to the progress saved last.");
  }
  return last.status;
}

// Writes the live record as it stands, without resetting it first. SaveProgress has already logged
// a failure, so it is only passed back.
engine::Status CreateFresh(const std::string& path) {
  engine::Status saved = Varn_SaveSystem::SaveProgress();
  if (saved) SharedUtils::ShowMessage_Varn("Game save file successfully created at: " + path);
  return saved;
}

// "SavedGame.json.corrupt", then "SavedGame.json.corrupt.1", ".2", ...: the first free one, so
// a copy kept from an earlier start is never replaced.
std::string FreeCorruptSuffix(const std::string& path) {
  std::string suffix(Varn_SaveSystem::kCorruptSuffix);
  // With the plain suffix and .1 taken, the loop stops at .2.
  for (int n = 1; files::Exists(path + suffix); ++n)
    suffix = std::string(Varn_SaveSystem::kCorruptSuffix) + "." + std::to_string(n);
  return suffix;
}

// Not JSON or unreadable: keep the file for inspection instead of losing it, start afresh.
void SetAsideCorrupt(const std::string& path, const std::string& reason) {
  std::string message =
      "Save file " + path + " cannot be read or is not valid JSON (" + reason + ")";
  if (auto aside = files::MoveAside(path, FreeCorruptSuffix(path))) {
    engine::Log::Warning(message + "; moved it to " + aside->string() +
                         " and started from the default progress");
  } else {
    engine::Log::Warning(message +
                         " and cannot be moved aside; starting from the default progress");
  }
  SaveData::CreateInstance();
}

bool FitsAFloat(const engine::Json& value) {
  return value.is_number() && std::fabs(value.get<double>()) <= std::numeric_limits<float>::max();
}

// The volumes lie outside the digest: one that is no float (1e39, a text, null) is no reason to
// throw the progress away. It becomes the default.
bool DefaultUnfitVolumes(engine::Json& file, const std::string& path) {
  if (!file.is_object()) return false;
  bool mended = false;
  const SaveData defaults;
  const std::pair<const char*, float> volumes[] = {{"MusicVolume", defaults.MusicVolume},
                                                   {"SFXVolume", defaults.SFXVolume}};
  for (const auto& [name, fallback] : volumes) {
    auto it = file.find(name);
    if (it == file.end() || FitsAFloat(*it)) continue;
    engine::Log::Warning("Save file " + path + ": " + name + " " + it->dump() +
                         " is no volume; using the default " + engine::WriteValue(fallback).dump());
    *it = engine::WriteValue(fallback);
    mended = true;
  }
  return mended;
}

// Overlays the file onto the live record; false when it does not have the record's shape.
bool Overlay(const engine::Json& file, SaveData& record) {
  return engine::ReadRecord(file, record).ok();
}

// After a verified load: the values the game cannot play with are brought into range. True when
// any was.
bool BringIntoRange(SaveData& record, const std::string& path) {
  const std::vector<std::string> changes = record.BringIntoRange();
  for (const std::string& change : changes)
    engine::Log::Warning("Save file " + path + ": " + change + ", the least the game plays with");
  return !changes.empty();
}

}  // namespace

std::string Varn_SaveSystem::GetSavePath() {
  auto folder = engine::Runtime::Current().application().PersistentDataPath();
  return (folder / std::string(kFileName)).string();
}

std::string Varn_SaveSystem::SaveObjectJSON() {
  return engine::WriteRecord(SaveData::Instance()->SaveObjectCreator()).dump(kIndent);
}

std::string Varn_SaveSystem::HashGenerator(std::string_view saveContent) {
  return kits::crypto::Sha256Hex(saveContent);
}

engine::Status Varn_SaveSystem::SaveProgress() {
  return Report(WriteSaveFile());
}

engine::Status Varn_SaveSystem::SaveProgressIfChanged() {
  const SaveData* record = SaveData::Instance();
  const std::optional<SaveData>& onDisk = LastSave::Instance().onDisk;
  if (record && onDisk && *onDisk == *record) return Report(engine::Ok());
  return SaveProgress();
}

const engine::Status& Varn_SaveSystem::LastSaveStatus() {
  return LastSave::Instance().status;
}

engine::Status Varn_SaveSystem::LoadProgress() {
  const std::string path = GetSavePath();
  if (!SaveData::Instance()) {
    engine::Status missing =
        engine::Fail("Cannot load progress from " + path + ": the save record does not exist yet");
    engine::Log::Error(missing.message());
    return missing;
  }
  if (!files::Exists(path)) return CreateFresh(path);
  // Every parse failure (a bad number such as 1e999 included) is a corrupt file.
  auto file = engine::ReadJsonFile(path);
  if (!file) {
    SetAsideCorrupt(path, file.message());
    return CreateFresh(path);
  }
  // Mended values are the game's from here on; the file takes them with the next save.
  const bool volumesMended = DefaultUnfitVolumes(*file, path);
  SaveData& record = *SaveData::Instance();
  const bool intact =
      Overlay(*file, record) && HashGenerator(SaveObjectJSON()) == record.hashOfSaveData;
  engine::Status saved;
  if (!intact) {
    SaveData::CreateInstance();
    // The save below replaces the file whether or not it could be removed first.
    if (engine::Status removed = DeleteProgress(); !removed)
      engine::Log::Warning(removed.message() + "; writing the defaults over it");
    saved = SaveProgress();
    engine::Log::Warning(kTamperWarning);
  } else if (BringIntoRange(record, path) || volumesMended) {
    LastSave::Instance().onDisk.reset();
  } else {
    LastSave::Instance().onDisk = record;
  }
  // The save's failure is logged already; what is on the disk is not what was loaded.
  if (saved) SharedUtils::ShowMessage_Varn("Game save file successfully loaded from: " + path);
  return saved;
}

engine::Status Varn_SaveSystem::DeleteProgress() {
  const std::string path = GetSavePath();
  LastSave::Instance().onDisk.reset();
  if (!files::Exists(path) || files::Remove(path)) return engine::Ok();
  return engine::Fail("cannot remove " + path);
}

engine::Status Varn_SaveSystem::ResetProgress() {
  std::optional<SaveData> before;
  if (const SaveData* live = SaveData::Instance()) before = *live;
  const engine::Status deleted = DeleteProgress();
  SaveData::DestroyInstance();
  SaveData::CreateInstance();
  if (deleted) {
    // The missing-file branch of the load writes the defaults at once; should that fail, it is
    // a failed save, reported there, and the reset stands: no old file is left to come back.
    (void)LoadProgress();
    return engine::Ok();
  }
  // The old file is still there: the defaults must replace it, or the old progress stands.
  const engine::Status written = WriteSaveFile();
  if (written) {
    (void)Report(written);
    SharedUtils::ShowMessage_Varn("Game save file successfully created at: " + GetSavePath());
    return engine::Ok();
  }
  engine::Status failed = engine::Fail("Cannot reset progress: " + deleted.message() + ", " +
                                       written.message() + "; the saved progress is kept");
  engine::Log::Error(failed.message());
  if (before) SaveData::CreateInstance() = std::move(*before);
  TellPlayer(kNotResetTitle, "Your progress could not be reset (" + written.message() +
                                 "). Your saved progress is kept.");
  return failed;
}

}  // namespace TorvelInteractive::Varn::Generic
