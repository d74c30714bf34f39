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
  // The player's alerts: a save that failed (once per run of failures), a reset that did not.
  static constexpr std::string_view kNotSavedTitle = "Progress Not Saved";
  static constexpr std::string_view kNotResetTitle = "Progress Not Reset";

  static std::string GetSavePath();
  // Indented JSON of the digest copy, never of the live record.
  static std::string SaveObjectJSON();
  // SHA-256 of the UTF-8 bytes, 64 lowercase hexadecimal characters.
  static std::string HashGenerator(std::string_view saveContent);
  // Stores the digest in the live record and replaces the file atomically. A failure names the
  // file and the system error; it is logged here, once, and kept as LastSaveStatus(). The first
  // failure after a success (or the first of all) also tells the player in an alert.
  static engine::Status SaveProgress();
  // SaveProgress when the live record differs from what the file holds, or when that is not
  // known (a load that mended values, a save that failed, a file deleted here); otherwise nothing
  // is written and the save counts as made. One rewrite per change, however often it is asked.
  static engine::Status SaveProgressIfChanged();
  // Loads the file over SaveData::Instance(), which must exist; resets on a digest mismatch.
  // Volumes that are no float become the default and progress values out of range are brought
  // into range, in the record (the file follows with the next save). Fails when the save it
  // makes of a fresh or reset record could not be written.
  static engine::Status LoadProgress();
  // Fails, naming the file, when a file is still there afterwards.
  static engine::Status DeleteProgress();
  // The menu's reset: a fresh default record replaces the live one and the file. Fails (the
  // player told, the old record kept) only when the old file could be neither removed nor
  // replaced, so the old progress still stands; defaults that could not be written after the
  // old file was removed are a failed save (LastSaveStatus), and the reset stands.
  static engine::Status ResetProgress();
  // The outcome of the last SaveProgress of this runtime (success before the first), for
  // those that rely on a save made elsewhere.
  static const engine::Status& LastSaveStatus();
};

}  // namespace TorvelInteractive::Varn::Generic
