#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/FileSizeLimit.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "game/GameTest.h"
#include "game/config/SharedUtils.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/Varn_SaveSystem.h"
#include "kits/native/NativeDialogs.h"

namespace {

using chainline_test::FileSizeLimit;
using chainline_test::GameTest;
using engine::Json;
using TorvelInteractive::Shared::SharedUtils;
using TorvelInteractive::Varn::Generic::PlayerData;
using TorvelInteractive::Varn::Generic::SaveData;
using TorvelInteractive::Varn::Generic::Varn_SaveSystem;
namespace files = engine::files;

class SaveSystemTest : public GameTest {
 protected:
  std::string Path() { return Varn_SaveSystem::GetSavePath(); }
  // Parses the file independently of the save system. The file must exist, since the optional is
  // dereferenced unchecked. Key order is kept, which the first-start test relies on.
  Json ReadFile() { return Json::parse(*files::ReadText(Path())); }
  // A failed ASSERT in these two writers leaves only the helper: the calling test is marked failed
  // but runs on.
  void WriteFile(const Json& j) { ASSERT_TRUE(files::WriteAtomically(Path(), j.dump(2))); }
  void WriteText(const std::string& text) { ASSERT_TRUE(files::WriteAtomically(Path(), text)); }

  // Saves a record with progress in every guarded field.
  SaveData SaveProgressed() {
    SaveData& record = SaveData::CreateInstance();
    record.MusicVolume = 0.25f;
    record.SFXVolume = 0.75f;
    record.Level = 3;
    record.SubLevel = 1;
    record.Coins = 250;
    record.PlayTutorial = false;
    record.PlayersData = {PlayerData(true), PlayerData(false), PlayerData(true)};
    record.TorvelAdsCounter = 0;
    record.TorvelAdsConditionalCounter = 2;
    EXPECT_TRUE(Varn_SaveSystem::SaveProgress());
    return record;
  }
  // Loads the file into a fresh default record, as start-up does.
  SaveData Load() {
    SaveData::CreateInstance();
    EXPECT_TRUE(Varn_SaveSystem::LoadProgress());
    return *SaveData::Instance();
  }
  kits::native::ScriptedDialogs& Dialogs() {
    return dynamic_cast<kits::native::ScriptedDialogs&>(kits::native::NativeDialogs::Instance());
  }
  std::vector<std::string> AlertTitles() {
    std::vector<std::string> titles;
    for (const auto& asked : Dialogs().History()) titles.push_back(asked.alert.title);
    return titles;
  }
  // The save's own path taken by a folder with something in it: no file can be renamed over it
  // and it cannot be removed.
  void TakePathByAFolder() {
    std::filesystem::remove(Path());
    std::filesystem::create_directories(std::filesystem::path(Path()) / "inside");
  }
  static bool IsDefaults(const SaveData& r) {
    SaveData d;
    d.hashOfSaveData = r.hashOfSaveData;
    return r == d;
  }
};

TEST_F(SaveSystemTest, FirstStartCreatesTheDefaultFile) {
  SwitchLogsOn();
  engine::LogCapture log;
  SaveData loaded = Load();
  EXPECT_TRUE(IsDefaults(loaded));
  Json file = ReadFile();
  std::vector<std::string> keys;
  for (auto& [k, v] : file.items()) keys.push_back(k);
  EXPECT_EQ(keys,
            (std::vector<std::string>{"MusicVolume", "SFXVolume", "Level", "SubLevel", "Coins",
                                      "PlayTutorial", "PlayersData", "TorvelAdsCounter",
                                      "TorvelAdsConditionalCounter", "hashOfSaveData"}));
  EXPECT_EQ(file["Level"], 1);
  EXPECT_EQ(file["PlayTutorial"], true);
  EXPECT_TRUE(file["PlayersData"].is_array() && file["PlayersData"].empty());
  std::string digest = file["hashOfSaveData"];
  EXPECT_EQ(digest.size(), 64u);
  EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_TRUE(log.Contains("Varn: Game save file successfully created at: " + Path()));
}

TEST_F(SaveSystemTest, SavedProgressLoadsBackUnchanged) {
  SaveData saved = SaveProgressed();
  engine::LogCapture log;
  EXPECT_EQ(Load(), saved);
  EXPECT_FALSE(log.Contains(std::string(Varn_SaveSystem::kTamperWarning)));
}

TEST_F(SaveSystemTest, DigestCoversTheGuardedFieldsOnly) {
  SaveProgressed();
  std::string before = Varn_SaveSystem::SaveObjectJSON();
  // Neither the volume nor the stored digest enters the hashed text. A digest that covered itself
  // could not be checked after being written into the record.
  SaveData::Instance()->MusicVolume = 0.1f;
  SaveData::Instance()->hashOfSaveData = "anything";
  EXPECT_EQ(Varn_SaveSystem::SaveObjectJSON(), before);
  SaveData::Instance()->Coins += 1;
  EXPECT_NE(Varn_SaveSystem::SaveObjectJSON(), before);
  // The well-known SHA-256 result for "abc". It pins the algorithm and the hex format, which files
  // already saved depend on.
  EXPECT_EQ(Varn_SaveSystem::HashGenerator("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// One alteration of a saved file; resets tells whether loading must warn and fall back to the
// defaults.
struct Edit {
  const char* name;
  std::function<void(Json&)> change;
  bool resets;
};

TEST_F(SaveSystemTest, HandEditedFiles) {
  const std::vector<Edit> edits = {
      {"Coins", [](Json& j) { j["Coins"] = 99999; }, true},
      {"Level", [](Json& j) { j["Level"] = 9; }, true},
      {"SubLevel", [](Json& j) { j["SubLevel"] = 2; }, true},
      {"PlayTutorial", [](Json& j) { j["PlayTutorial"] = true; }, true},
      {"isUnlocked", [](Json& j) { j["PlayersData"][1]["isUnlocked"] = true; }, true},
      {"rider removed", [](Json& j) { j["PlayersData"].erase(2); }, true},
      {"TorvelAdsCounter", [](Json& j) { j["TorvelAdsCounter"] = 1; }, true},
      {"ConditionalCounter", [](Json& j) { j["TorvelAdsConditionalCounter"] = 0; }, true},
      {"upper-case digest",
       [](Json& j) {
         // The same digest value in capitals must still be refused, so the comparison is by exact
         // text.
         std::string d = j["hashOfSaveData"];
         for (auto& c : d) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         j["hashOfSaveData"] = d;
       },
       true},
      {"digest removed", [](Json& j) { j.erase("hashOfSaveData"); }, true},
      {"digest emptied", [](Json& j) { j["hashOfSaveData"] = ""; }, true},
      {"guarded key removed", [](Json& j) { j.erase("Coins"); }, true},
      {"coins as text", [](Json& j) { j["Coins"] = "250"; }, true},
      {"not an object",
       [](Json& j) {
         // Valid JSON of the wrong shape: it is answered with the tamper warning, as a changed
         // value is.
         j = Json::array({1, 2});
       },
       true},
      {"MusicVolume", [](Json& j) { j["MusicVolume"] = 0.5; }, false},
      {"SFXVolume", [](Json& j) { j["SFXVolume"] = 0; }, false},
      {"unguarded default key removed", [](Json& j) { j.erase("TorvelAdsCounter"); }, false},
      {"unknown key", [](Json& j) { j["Cheat"] = true; }, false},
      {"keys reordered",
       [](Json& j) {
         // Rebuilds the object with its keys in reverse. This loads cleanly because the digest is
         // made from the record's fields and not from the text of the file.
         Json r = Json::object();
         for (auto it = j.rbegin(); it != j.rend(); ++it) r[it.key()] = it.value();
         j = r;
       },
       false},
  };
  for (const auto& edit : edits) {
    SCOPED_TRACE(edit.name);
    // Saved anew for each case, since a resetting case leaves the defaults both in the file and in
    // the record.
    SaveData saved = SaveProgressed();
    Json file = ReadFile();
    edit.change(file);
    WriteFile(file);
    engine::LogCapture log;
    SaveData loaded = Load();
    bool warned = log.Contains(engine::LogLevel::Warning, Varn_SaveSystem::kTamperWarning);
    // Compared in both directions: a harmless edit that warns fails just as a harmful one that
    // stays silent.
    EXPECT_EQ(warned, edit.resets);
    if (edit.resets) {
      EXPECT_TRUE(IsDefaults(loaded));
      EXPECT_EQ(ReadFile()["Coins"], 0);  // rewritten with the defaults
      EXPECT_EQ(ReadFile()["hashOfSaveData"], loaded.hashOfSaveData);
    } else {
      // Whole records are not compared here because some harmless edits change a volume on
      // purpose.
      EXPECT_EQ(loaded.Coins, saved.Coins);
      EXPECT_EQ(loaded.PlayersData, saved.PlayersData);
    }
  }
}

TEST_F(SaveSystemTest, EditedVolumesAreKept) {
  SaveProgressed();
  Json file = ReadFile();
  file["MusicVolume"] = 0.5;
  WriteFile(file);
  EXPECT_FLOAT_EQ(Load().MusicVolume, 0.5f);
}

TEST_F(SaveSystemTest, ReindentedFileIsNoTampering) {
  SaveData saved = SaveProgressed();
  WriteText(ReadFile().dump());  // one line, no indentation
  EXPECT_EQ(Load(), saved);
}

// Each unreadable file is kept under a name of its own: a later one never replaces the copy of
// an earlier one.
TEST_F(SaveSystemTest, CorruptFilesAreMovedAsideAndProgressStartsAfresh) {
  // Cut-off text, binary bytes, an empty file, and numbers too large for a double, which fail in
  // parsing even though the syntax is right.
  const std::vector<std::string> garbage = {"{\"Level\": 3, ", "\x01\x02 not json", "",
                                            "{\"Coins\": 1e999}", "[1e999]"};
  const std::vector<std::string> asides = {".corrupt", ".corrupt.1", ".corrupt.2", ".corrupt.3",
                                           ".corrupt.4"};
  // The rounds share one folder, so the copies pile up and round i must get the i-th suffix: the
  // first takes ".corrupt", the second ".corrupt.1".
  for (std::size_t i = 0; i < garbage.size(); ++i) {
    SCOPED_TRACE(garbage[i]);
    WriteText(garbage[i]);
    engine::LogCapture log;
    SaveData loaded = Load();
    EXPECT_TRUE(IsDefaults(loaded));
    const std::string aside = Path() + asides[i];
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Save file " + Path()));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "moved it to " + aside));
    // A second load proves that the replacement file is readable. If it were not, another copy
    // would be set aside and the later suffixes would shift.
    EXPECT_EQ(Load(), loaded);  // the new file is sound
  }
  // Read back after the last round, so a later copy that overwrote an earlier one would be caught.
  for (std::size_t i = 0; i < garbage.size(); ++i)
    EXPECT_EQ(files::ReadText(Path() + asides[i]).value(), garbage[i]) << asides[i];
}

TEST_F(SaveSystemTest, CrashBeforeRenameLeavesTheOldFileLoadable) {
  SaveData saved = SaveProgressed();
  // What a crash after writing the temporary file and before the rename leaves behind.
  ASSERT_TRUE(files::WriteAtomically(data() / ".SavedGame.json.Ab12Cd", "{\"Coins\": 7"));
  // The stray temporary file holds broken JSON with other coins, so equality shows that loading
  // takes no notice of it.
  EXPECT_EQ(Load(), saved);
}

// A save that cannot be written is a failure everywhere: in its result, in the last outcome the
// save system keeps, in the log (once, naming the file), and for the first save of a fresh
// record, which is then not reported as created.
TEST_F(SaveSystemTest, SaveIntoAMissingFolderFailsLoudly) {
  SaveProgressed();
  EXPECT_TRUE(Varn_SaveSystem::LastSaveStatus());
  std::filesystem::remove_all(data());
  SwitchLogsOn();
  engine::LogCapture log;
  engine::Status saved = Varn_SaveSystem::SaveProgress();
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.message().find(Path()), std::string::npos) << saved.message();
  EXPECT_NE(saved.message().find(std::strerror(ENOENT)), std::string::npos) << saved.message();
  EXPECT_FALSE(Varn_SaveSystem::LastSaveStatus());
  EXPECT_EQ(Varn_SaveSystem::LastSaveStatus().message(), saved.message());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0], std::make_pair(engine::LogLevel::Error, saved.message()));

  log.Clear();
  SaveData::CreateInstance();
  EXPECT_FALSE(Varn_SaveSystem::LoadProgress());
  EXPECT_FALSE(log.Contains("successfully created"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, Path()));

  std::filesystem::create_directories(data());
  EXPECT_TRUE(Varn_SaveSystem::SaveProgress());
  EXPECT_TRUE(Varn_SaveSystem::LastSaveStatus());
}

TEST_F(SaveSystemTest, MenuResetRecreatesTheDefaults) {
  SaveProgressed();
  SwitchLogsOn();
  engine::LogCapture log;
  SaveData::DestroyInstance();
  ASSERT_TRUE(Varn_SaveSystem::DeleteProgress());
  EXPECT_FALSE(files::Exists(Path()));
  SaveData::CreateInstance();
  EXPECT_TRUE(Varn_SaveSystem::LoadProgress());
  EXPECT_TRUE(IsDefaults(*SaveData::Instance()));
  EXPECT_TRUE(ReadFile()["PlayersData"].empty());
  EXPECT_TRUE(log.Contains("Game save file successfully created at: "));
}

TEST_F(SaveSystemTest, NoRecordNoCrash) {
  SaveData::DestroyInstance();
  engine::LogCapture log;
  EXPECT_FALSE(Varn_SaveSystem::SaveProgress());
  EXPECT_FALSE(Varn_SaveSystem::LoadProgress());
  EXPECT_FALSE(files::Exists(Path()));
  // One line for the refused save and one for the refused load, and no file is created by either.
  EXPECT_EQ(log.Lines().size(), 2u);
}

// Two ways a disk refuses a save, both whoever runs the test: it is full, or the file's place is
// taken. The player hears of it once per run of failures, the log every time, and the last good
// file stays as it was.
TEST_F(SaveSystemTest, AFailedSaveTellsThePlayerOncePerRunOfFailures) {
  struct Refusal {
    const char* name;
    std::function<void()> refuse;
    std::function<void()> allow;
  };
  std::unique_ptr<FileSizeLimit> full;
  const std::vector<Refusal> refusals = {
      {"disk full", [&] { full = std::make_unique<FileSizeLimit>(); }, [&] { full.reset(); }},
      {"path taken by a folder", [&] { TakePathByAFolder(); },
       [&] { std::filesystem::remove_all(Path()); }},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    SaveProgressed();
    const std::size_t alerts = Dialogs().History().size();
    engine::LogCapture log;
    refusal.refuse();
    for (int coins : {1, 2, 3}) {
      SaveData::Instance()->Coins = coins;
      EXPECT_FALSE(Varn_SaveSystem::SaveProgress());
    }
    ASSERT_EQ(Dialogs().History().size(), alerts + 1);
    const kits::native::Alert& alert = Dialogs().History().back().alert;
    EXPECT_EQ(alert.title, Varn_SaveSystem::kNotSavedTitle);
    EXPECT_NE(alert.message.find("could not be saved"), std::string::npos) << alert.message;
    EXPECT_NE(alert.message.find(Path()), std::string::npos) << alert.message;
    EXPECT_EQ(alert.buttons, std::vector<std::string>{"Ok"});
    int errors = 0;
    for (const auto& [level, line] : log.Lines())
      errors += level == engine::LogLevel::Error && line.find(Path()) != std::string::npos;
    EXPECT_EQ(errors, 3);

    refusal.allow();
    if (files::Exists(Path())) {
      EXPECT_EQ(ReadFile()["Coins"], 250);  // the last good save
    }
    EXPECT_TRUE(Varn_SaveSystem::SaveProgress());
    EXPECT_EQ(ReadFile()["Coins"], 3);  // nothing the game kept is lost
    EXPECT_EQ(Dialogs().History().size(), alerts + 1);

    // A new run of failures is told again.
    refusal.refuse();
    EXPECT_FALSE(Varn_SaveSystem::SaveProgress());
    EXPECT_EQ(Dialogs().History().size(), alerts + 2);
    refusal.allow();
  }
}

// The tamper reset whose fresh file cannot be written is no successful load.
TEST_F(SaveSystemTest, ATamperResetTheDiskRefusesIsNotReportedAsLoaded) {
  SaveProgressed();
  Json file = ReadFile();
  file["Coins"] = 99999;
  WriteFile(file);
  SwitchLogsOn();
  engine::LogCapture log;
  {
    FileSizeLimit full;
    SaveData::CreateInstance();
    EXPECT_FALSE(Varn_SaveSystem::LoadProgress());
  }
  EXPECT_TRUE(IsDefaults(*SaveData::Instance()));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, Varn_SaveSystem::kTamperWarning));
  EXPECT_FALSE(log.Contains("successfully"));
  EXPECT_EQ(AlertTitles(), std::vector<std::string>{std::string(Varn_SaveSystem::kNotSavedTitle)});
}

// The volumes lie outside the digest: one that is no float is no tampering and takes nothing
// else with it.
TEST_F(SaveSystemTest, AVolumeThatIsNoFloatBecomesTheDefault) {
  const std::vector<Json> unfit = {1e39, -1e39, 1e308, "loud", nullptr, true, Json::array({0.5})};
  for (const char* key : {"MusicVolume", "SFXVolume"}) {
    for (const Json& value : unfit) {
      SCOPED_TRACE(std::string(key) + " " + value.dump());
      SaveData saved = SaveProgressed();
      Json file = ReadFile();
      file[key] = value;
      WriteFile(file);
      engine::LogCapture log;
      SaveData loaded = Load();
      EXPECT_FALSE(log.Contains(Varn_SaveSystem::kTamperWarning));
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, Path() + ": " + key));
      const bool music = std::string(key) == "MusicVolume";
      EXPECT_EQ(loaded.MusicVolume, music ? 1.0f : saved.MusicVolume);
      EXPECT_EQ(loaded.SFXVolume, music ? saved.SFXVolume : 1.0f);
      EXPECT_EQ(loaded.Coins, saved.Coins);
      EXPECT_EQ(loaded.PlayersData, saved.PlayersData);
      EXPECT_EQ(ReadFile()[key], value);  // a load writes nothing; the next save does
      EXPECT_EQ(Load(), loaded);
      ASSERT_TRUE(Varn_SaveSystem::SaveProgress());
      EXPECT_EQ(ReadFile()[key], 1);
    }
  }
}

// A valid digest over any 32-bit value: each is brought into the range the game plays with and
// the warning names the field; the next save stores what the game uses.
TEST_F(SaveSystemTest, ExtremeValuesInAValidSaveAreBroughtIntoRange) {
  struct Field {
    const char* name;
    int SaveData::*value;
    int least;
  };
  const Field fields[] = {
      {"Level", &SaveData::Level, 1},
      {"SubLevel", &SaveData::SubLevel, 0},
      {"Coins", &SaveData::Coins, 0},
      {"TorvelAdsCounter", &SaveData::TorvelAdsCounter, 0},
      {"TorvelAdsConditionalCounter", &SaveData::TorvelAdsConditionalCounter, 0}};
  for (const Field& field : fields) {
    for (int value : {INT_MIN, -1, 0, 1, INT_MAX}) {
      SCOPED_TRACE(std::string(field.name) + " " + std::to_string(value));
      SaveData saved = SaveProgressed();
      SaveData::Instance()->*field.value = value;
      ASSERT_TRUE(Varn_SaveSystem::SaveProgress());
      const int expected = std::max(value, field.least);
      engine::LogCapture log;
      SaveData loaded = Load();
      EXPECT_FALSE(log.Contains(Varn_SaveSystem::kTamperWarning));
      EXPECT_EQ(loaded.*field.value, expected);
      EXPECT_EQ(loaded.Coins, field.value == &SaveData::Coins ? expected : saved.Coins);
      EXPECT_EQ(log.Contains(engine::LogLevel::Warning, Path() + ": " + field.name + " "),
                value != expected);
      EXPECT_EQ(Load(), loaded);
      ASSERT_TRUE(Varn_SaveSystem::SaveProgress());
      EXPECT_EQ(ReadFile()[field.name], expected);
    }
  }
}

// The menu's reset: on a sound disk the defaults replace the file; on a full one the old file is
// gone and the defaults stand, a failed save; where the old file can be neither removed nor
// replaced the old progress stands and the player hears that the reset did not happen. Only
// the first is logged as a created file.
TEST_F(SaveSystemTest, AResetIsDoneOrSaysWhyNot) {
  struct Case {
    const char* name;
    std::function<void()> refuse;
    bool reset;
    std::vector<std::string> alerts;
  };
  std::unique_ptr<FileSizeLimit> full;
  const std::vector<Case> cases = {
      {"sound disk", [] {}, true, {}},
      {"disk full",
       [&] { full = std::make_unique<FileSizeLimit>(); },
       true,
       {std::string(Varn_SaveSystem::kNotSavedTitle)}},
      {"file stuck",
       [&] { TakePathByAFolder(); },
       false,
       {std::string(Varn_SaveSystem::kNotResetTitle)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SaveData saved = SaveProgressed();
    const std::size_t before = Dialogs().History().size();
    SwitchLogsOn();
    engine::LogCapture log;
    c.refuse();
    const engine::Status reset = Varn_SaveSystem::ResetProgress();
    full.reset();
    EXPECT_EQ(reset.ok(), c.reset);
    EXPECT_EQ(IsDefaults(*SaveData::Instance()), c.reset);
    if (!c.reset) {
      EXPECT_EQ(*SaveData::Instance(), saved);
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cannot reset progress"));
    }
    std::vector<std::string> alerts;
    for (std::size_t i = before; i < Dialogs().History().size(); ++i)
      alerts.push_back(Dialogs().History()[i].alert.title);
    EXPECT_EQ(alerts, c.alerts);
    EXPECT_EQ(log.Contains("Game save file successfully created at: " + Path()), c.alerts.empty());
    EXPECT_FALSE(log.Contains("successfully loaded"));
    if (c.alerts.empty()) {
      EXPECT_EQ(ReadFile()["Coins"], 0);
    }
    std::filesystem::remove_all(Path());
  }
}

}  // namespace
