/*
 * Checks an integer store that keeps its keys in one JSON file, using a fresh temporary folder for
 * each test. Tests either let a store write the file or plant raw text with Put, then open a store
 * on the same path and look at what it loaded. A second store on that path shows what reached the
 * disk, since the first could answer from memory. Loading happens in the constructor, so a
 * LogCapture has to exist before the store whose warnings it checks.
 */
#include "engine/KeyValueStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class KeyValueStoreTest : public chainline_test::TempFolderTest {
 protected:
  void SetUp() override { file_ = folder() / "prefs.json"; }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the
  // content is on disk before a store opens it.
  void Put(const std::string& content) const { std::ofstream(file_, std::ios::binary) << content; }

  fs::path file_;
};

TEST_F(KeyValueStoreTest, MissingFileStartsEmptyWithoutWritingOrWarning) {
  LogCapture capture;
  const KeyValueStore store(file_);
  EXPECT_FALSE(store.HasKey("coins"));
  EXPECT_EQ(store.GetInt("coins"), 0);
  EXPECT_EQ(store.GetInt("coins", -7), -7);
  EXPECT_EQ(store.File(), file_);
  EXPECT_FALSE(files::Exists(file_));
  // A file that does not exist yet is a normal first run, so it must not warn as a corrupt one
  // does.
  EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(KeyValueStoreTest, EveryChangeIsOnDiskAtOnce) {
  {
    KeyValueStore store(file_);
    store.SetInt("coins", 250);
    // Both ends of the int range must survive the trip through JSON text unchanged.
    store.SetInt("min", INT_MIN);
    store.SetInt("max", INT_MAX);
    store.SetInt("coins", 300);
    store.SetInt("gone", 1);
    store.DeleteKey("gone");
    store.DeleteKey("never there");
    EXPECT_EQ(store.GetInt("coins"), 300);
    EXPECT_FALSE(store.HasKey("gone"));
  }
  // Each store reads the file afresh, so this sees only what was written.
  const KeyValueStore reloaded(file_);
  EXPECT_EQ(reloaded.GetInt("coins"), 300);
  EXPECT_EQ(reloaded.GetInt("min"), INT_MIN);
  EXPECT_EQ(reloaded.GetInt("max"), INT_MAX);
  EXPECT_FALSE(reloaded.HasKey("gone"));

  KeyValueStore cleared(file_);
  cleared.DeleteAll();
  EXPECT_FALSE(cleared.HasKey("coins"));
  EXPECT_FALSE(KeyValueStore(file_).HasKey("coins"));
  // Nothing but the store itself: the writes left no temporary files.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1);
}

TEST_F(KeyValueStoreTest, WritesCreateTheFolder) {
  const fs::path nested = folder() / "data" / "prefs.json";
  KeyValueStore(nested).SetInt("level", 3);
  EXPECT_EQ(KeyValueStore(nested).GetInt("level"), 3);
}

TEST_F(KeyValueStoreTest, CorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
  // Covers an empty file, cut-off JSON, plain text, valid JSON whose root is not an object, and
  // numbers too large for a double (its limit is about 1.8e308).
  const char* cases[] = {"",   "{\"coins\": 12", "not json",           "[1, 2]",
                         "42", "\"text\"",       "{\"coins\": 1e999}", "{\"coins\": -1e999}"};
  for (const char* content : cases) {
    SCOPED_TRACE(content);
    Put(content);
    LogCapture capture;
    KeyValueStore store(file_);
    EXPECT_FALSE(store.HasKey("coins"));
    const fs::path aside = folder() / "prefs.json.corrupt";
    // The passes share one folder, so from the second on an older .corrupt file is already there.
    // It must be replaced, or this would read the previous case's content.
    EXPECT_EQ(files::ReadText(aside).value(), content);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, file_.string()));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, aside.string()));

    store.SetInt("coins", 5);
    EXPECT_EQ(KeyValueStore(file_).GetInt("coins"), 5);
  }
}

TEST_F(KeyValueStoreTest, UnreadableFileIsMovedAside) {
  // File permissions do not stop root from reading, so the load would succeed and nothing would be
  // moved.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  Put(R"({"coins": 1})");
  fs::permissions(file_, fs::perms::none);
  LogCapture capture;
  EXPECT_FALSE(KeyValueStore(file_).HasKey("coins"));
  EXPECT_TRUE(files::Exists(folder() / "prefs.json.corrupt"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, file_.string()));
}

TEST_F(KeyValueStoreTest, NonIntegerValuesAreSkippedByName) {
  // Only 12 and -4 are integers that fit an int; 3000000000 is past INT_MAX, 2147483647.
  Put(R"({"coins": 12, "name": "x", "ratio": 1.5, "flag": true, "none": null,
          "big": 3000000000, "low": -3000000000, "list": [1], "neg": -4})");
  LogCapture capture;
  const KeyValueStore store(file_);
  EXPECT_EQ(store.GetInt("coins"), 12);
  EXPECT_EQ(store.GetInt("neg"), -4);
  for (const char* key : {"name", "ratio", "flag", "none", "big", "low", "list"}) {
    EXPECT_FALSE(store.HasKey(key)) << key;
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "\"" + std::string(key) + "\"")) << key;
  }
  // Bad values are not a corrupt file: it stays where it is.
  EXPECT_FALSE(files::Exists(folder() / "prefs.json.corrupt"));
}

}  // namespace
}  // namespace engine
