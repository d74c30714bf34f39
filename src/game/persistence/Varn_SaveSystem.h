// Builds the save path, serialises, hashes, saves, loads-and-verifies and deletes the progress
// file. Stateless: every operation acts on SaveData::Instance().
#pragma once

#include <string>
#include <string_view>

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
  // Stores the digest in the live record and replaces the file atomically; false (and an error
  // in the log) when the file could not be written.
  static bool SaveProgress();
  // Loads the file over SaveData::Instance(), which must exist; resets on a digest mismatch.
  static void LoadProgress();
  static void DeleteProgress();
};

}  // namespace TorvelInteractive::Varn::Generic
