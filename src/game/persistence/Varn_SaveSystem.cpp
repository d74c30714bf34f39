#include "game/persistence/Varn_SaveSystem.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "game/config/SharedUtils.h"
#include "game/persistence/SaveData.h"
#include "kits/crypto/Sha256.h"

namespace TorvelInteractive::Varn::Generic {

using Shared::SharedUtils;
namespace files = engine::files;

namespace {

constexpr int kIndent = 4;

void CreateFresh(const std::string& path) {
  Varn_SaveSystem::SaveProgress();
  SharedUtils::ShowMessage_Varn("Game save file successfully created at: " + path);
}

// Not JSON or unreadable: keep the file for inspection instead of losing it, start afresh.
void SetAsideCorrupt(const std::string& path) {
  std::string message = "Save file " + path + " cannot be read or is not valid JSON";
  if (auto aside = files::MoveAside(path, Varn_SaveSystem::kCorruptSuffix)) {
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

bool Varn_SaveSystem::SaveProgress() {
  SaveData* record = SaveData::Instance();
  if (!record) {
    engine::Log::Error("Cannot save progress: the save record does not exist yet");
    return false;
  }
  record->hashOfSaveData = HashGenerator(SaveObjectJSON());
  engine::Status written =
      files::WriteAtomically(GetSavePath(), engine::WriteRecord(*record).dump(kIndent));
  if (!written) {
    engine::Log::Error("Cannot save progress: " + written.message());
    return false;
  }
  return true;
}

void Varn_SaveSystem::LoadProgress() {
  if (!SaveData::Instance()) {
    engine::Log::Error("Cannot load progress: the save record does not exist yet");
    return;
  }
  const std::string path = GetSavePath();
  if (!files::Exists(path)) {
    CreateFresh(path);
    return;
  }
  auto text = files::ReadText(path);
  engine::Json file = text ? engine::Json::parse(*text, nullptr, false) : engine::Json();
  if (!text || file.is_discarded()) {
    SetAsideCorrupt(path);
    CreateFresh(path);
    return;
  }
  SaveData& record = *SaveData::Instance();
  bool intact = Overlay(file, record) && HashGenerator(SaveObjectJSON()) == record.hashOfSaveData;
  if (!intact) {
    SaveData::CreateInstance();
    DeleteProgress();
    SaveProgress();
    engine::Log::Warning(kTamperWarning);
  }
  SharedUtils::ShowMessage_Varn("Game save file successfully loaded from: " + path);
}

void Varn_SaveSystem::DeleteProgress() {
  const std::string path = GetSavePath();
  if (files::Exists(path)) files::Remove(path);
}

}  // namespace TorvelInteractive::Varn::Generic
