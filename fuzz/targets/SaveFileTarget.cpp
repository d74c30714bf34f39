// The save file as the game reads it at start: any bytes at all, and any JSON object given the
// digest it needs (so the checks after the digest are reached too). Whatever was read, the record
// the game then holds is saved and read back unchanged, without a reset.
#include <optional>

#include "FuzzRuntime.h"
#include "FuzzTarget.h"
#include "engine/Fields.h"
#include "engine/Log.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"

namespace chainline_fuzz {

namespace {

using TorvelInteractive::Varn::Generic::SaveData;
using TorvelInteractive::Varn::Generic::Varn_SaveSystem;
constexpr std::string_view kName = "save_file";

// The text of `input` as a save of the right digest, or nothing when it is no JSON object.
std::optional<std::string> WithItsDigest(std::string_view input) {
  auto json = engine::ParseJson(input, "fuzz");
  if (!json || !json->is_object()) return std::nullopt;
  SaveData read;
  if (!engine::ReadRecord(*json, read)) return std::nullopt;
  SaveData::CreateInstance();
  *SaveData::Instance() = read;
  (*json)["hashOfSaveData"] = Varn_SaveSystem::HashGenerator(Varn_SaveSystem::SaveObjectJSON());
  return json->dump(2);
}

void LoadAndRoundTrip(std::string_view file) {
  WriteBytes(Varn_SaveSystem::GetSavePath(), file);
  SaveData::CreateInstance();
  (void)Varn_SaveSystem::LoadProgress();
  SaveData loaded = *SaveData::Instance();
  Check(Varn_SaveSystem::SaveProgress().ok(), kName, "the loaded record saves");
  const SaveData saved = *SaveData::Instance();
  // Values mended at load keep the file's digest until this save stores them.
  loaded.hashOfSaveData = saved.hashOfSaveData;
  Check(saved == loaded, kName, "saving changes nothing but the digest");
  SaveData::CreateInstance();
  engine::LogCapture log;
  (void)Varn_SaveSystem::LoadProgress();
  Check(!log.Contains(Varn_SaveSystem::kTamperWarning), kName, "a saved record reads back intact");
  Check(*SaveData::Instance() == saved, kName, "a saved record reads back the same");
}

}  // namespace

void SaveFile(std::string_view input) {
  FreshRuntime(false);
  LoadAndRoundTrip(input);
  if (std::optional<std::string> digested = WithItsDigest(input)) LoadAndRoundTrip(*digested);
}

}  // namespace chainline_fuzz
