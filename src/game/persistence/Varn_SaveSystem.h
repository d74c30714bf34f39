// Builds the save path, serialises, hashes, saves, loads-and-verifies and deletes the progress
// file. Stateless: every operation acts on SaveData::Instance().
#pragma once

#include <string>
#include <string_view>

#include "engine/Result.h"

namespace TorvelInteractive::Varn::Generic {

class Varn_SaveSystem {
 public:
  static constexpr std::string_view kFileName = "SavedGame.json";
  static constexpr std::string_view kCorruptSuffix = ".corrupt";
  static constexpr std::string_view kTamperWarning =
      "Save file modification detected, Resetting your progress !";

  static std::string GetSavePath();
  // Indented JSON of the digest copy, never of the live record.
  static std::string SaveObjectJSON();
  // SHA-256 of the UTF-8 bytes, 64 lowercase hexadecimal characters.
  static std::string HashGenerator(std::string_view saveContent);
  // Stores the digest in the live record and replaces the file atomically. A failure names the
  // file and the system error; it is logged here, once, and kept as LastSaveStatus().
  static engine::Status SaveProgress();
  // Loads the file over SaveData::Instance(), which must exist; resets on a digest mismatch.
  // Fails when the save it makes of a fresh or reset record could not be written.
  static engine::Status LoadProgress();
  static void DeleteProgress();
  // The outcome of the last SaveProgress of this runtime (success before the first), for
  // those that rely on a save made elsewhere.
  static const engine::Status& LastSaveStatus();
};

}  // namespace TorvelInteractive::Varn::Generic
