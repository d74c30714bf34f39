/*
 * Keeps the live progress record and its JSON file in step. Saving hashes a reduced copy of the
 * record, stores the digest in the record and writes the whole record out. Loading reads the file
 * over the record, hashes it the same way and compares digests. A missing, unreadable or
 * mismatching file ends in a new save.
 */
#include "game/persistence/Varn_SaveSystem.h"

#include "engine/Files.h"
#include "engine/Instance.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/config/SharedUtils.h"
#include "game/persistence/SaveData.h"
#include "kits/crypto/Sha256.h"

namespace TorvelInteractive::Varn::Generic {

using Shared::SharedUtils;
namespace files = engine::files;

namespace {

// Also shapes the hashed text: another indent changes the digest, so existing saves would fail the
// check and be reset.
constexpr int kIndent = 4;

// The outcome of this runtime's latest save, for callers that did not make the call.
struct LastSave : engine::SingleInstance<LastSave> {
  engine::Status status;
};

engine::Status& LastStatus() {
  return LastSave::Instance().status;
}

engine::Status WriteSaveFile() {
  const std::string path = Varn_SaveSystem::GetSavePath();
  SaveData* record = SaveData::Instance();
  if (!record)
    return engine::Fail("Cannot save progress to " + path + ": the save record does not exist yet");
  // The hashed copy has an empty digest, so the old digest does not feed the new one. Storing the
  // result before the write below puts it in the file.
  record->hashOfSaveData = Varn_SaveSystem::HashGenerator(Varn_SaveSystem::SaveObjectJSON());
  engine::Status written = files::WriteAtomically(path, engine::WriteRecord(*record).dump(kIndent));
  if (!written) return engine::Fail("Cannot save progress: " + written.message());
  return engine::Ok();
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

// Overlays the file onto the live record; false when it does not have the record's shape.
bool Overlay(const engine::Json& file, SaveData& record) {
  return engine::ReadRecord(file, record).ok();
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
  engine::Status saved = WriteSaveFile();
  if (!saved) engine::Log::Error(saved.message());
  LastStatus() = saved;
  return saved;
}

const engine::Status& Varn_SaveSystem::LastSaveStatus() {
  return LastStatus();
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
  const auto file = engine::ReadJsonFile(path);
  if (!file) {
    SetAsideCorrupt(path, file.message());
    return CreateFresh(path);
  }
  SaveData& record = *SaveData::Instance();
  // The overlay must run first: the digest is recomputed from the loaded record, not the file's
  // bytes, and compared with the one just read. Changing Coins from 50 to 500 by hand breaks the
  // match; changing a volume does not, because the hashed copy leaves volumes at 1.
  bool intact = Overlay(*file, record) && HashGenerator(SaveObjectJSON()) == record.hashOfSaveData;
  engine::Status saved;
  if (!intact) {
    // A failed overlay may have filled some fields already, so the record goes back to its
    // defaults.
    SaveData::CreateInstance();
    // Removing the rejected file before saving means a failed save does not leave it to be loaded
    // at the next start.
    DeleteProgress();
    saved = SaveProgress();
    engine::Log::Warning(kTamperWarning);
  }
  SharedUtils::ShowMessage_Varn("Game save file successfully loaded from: " + path);
  return saved;
}

void Varn_SaveSystem::DeleteProgress() {
  const std::string path = GetSavePath();
  if (files::Exists(path)) files::Remove(path);
}

}  // namespace TorvelInteractive::Varn::Generic
