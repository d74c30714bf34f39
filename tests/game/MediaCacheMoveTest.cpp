// House-ad media an earlier version kept in the data folder move to the cache folder once, at
// start-up, and nothing else of the data folder is touched.
#include "game/MediaCacheMove.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/TempFolder.h"
#include "game/GameBoot.h"
#include "game/GameTest.h"

namespace {

namespace fs = std::filesystem;
using TorvelInteractive::MoveMediaCacheOutOfDataFolder;

// The file's text, or "(none)" when it cannot be read.
std::string ReadOr(const std::filesystem::path& file) {
  auto text = engine::files::ReadText(file);
  return text ? *text : "(none)";
}

std::string Text(const fs::path& file) {
  return ReadOr(file);
}

void Put(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  ASSERT_TRUE(engine::files::WriteAtomically(file, text)) << file;
}

int MoveLines(const engine::LogCapture& log) {
  int lines = 0;
  for (const auto& [level, text] : log.Lines())
    if (level == engine::LogLevel::Info && text.starts_with("House-ad cache: moved")) ++lines;
  return lines;
}

class MediaCacheMoveTest : public chainline_test::TempFolderTest {
 protected:
  fs::path Data() const { return folder() / "data"; }
  fs::path Cache() const { return folder() / "cache"; }
};

TEST_F(MediaCacheMoveTest, ProjectFoldersMoveOnceAndWhatTheCacheHasWins) {
  Put(Data() / "17" / "icon.png", "old icon");
  Put(Data() / "17" / ".still.png.Ab12Cd", "part");  // the cache's own clean-up takes it later
  Put(Data() / "42" / "icon.png", "stale copy");
  Put(Cache() / "42" / "icon.png", "newer");
  Put(Data() / "logs" / "a.txt", "not media");
  Put(Data() / "99", "a plain file");
  Put(Data() / "SavedGame.json", "progress");
  Put(Cache() / ".17.moving" / "icon.png", "a copy a killed run left");
  engine::LogCapture log;

  const auto done = MoveMediaCacheOutOfDataFolder(Data(), Cache());
  EXPECT_EQ(done.moved, 1);
  EXPECT_EQ(done.removed, 1);
  EXPECT_EQ(Text(Cache() / "17" / "icon.png"), "old icon");
  EXPECT_TRUE(fs::exists(Cache() / "17" / ".still.png.Ab12Cd"));
  EXPECT_EQ(Text(Cache() / "42" / "icon.png"), "newer");
  EXPECT_FALSE(fs::exists(Data() / "17"));
  EXPECT_FALSE(fs::exists(Data() / "42"));
  EXPECT_FALSE(fs::exists(Cache() / ".17.moving"));
  EXPECT_EQ(Text(Data() / "logs" / "a.txt"), "not media");
  EXPECT_EQ(Text(Data() / "99"), "a plain file");
  EXPECT_EQ(Text(Data() / "SavedGame.json"), "progress");
  ASSERT_EQ(MoveLines(log), 1);
  EXPECT_TRUE(log.Contains("moved 1 and removed 1 project folder(s)"));
  EXPECT_TRUE(log.Contains(Data().string()));

  // Done once: the next start finds nothing and says nothing.
  log.Clear();
  const auto again = MoveMediaCacheOutOfDataFolder(Data(), Cache());
  EXPECT_EQ(again.moved + again.removed, 0);
  EXPECT_EQ(MoveLines(log), 0);
}

// A cache that is the data folder, or lies in one of its numeric folders, is left alone.
TEST_F(MediaCacheMoveTest, ACacheInsideTheDataFolderIsNeverMovedIntoItself) {
  Put(Data() / "17" / "icon.png", "icon");
  for (const fs::path& cache : {Data(), Data() / "17", Data() / "17" / "media"}) {
    SCOPED_TRACE(cache.string());
    const auto done = MoveMediaCacheOutOfDataFolder(Data(), cache);
    EXPECT_EQ(done.moved + done.removed, 0);
    EXPECT_EQ(Text(Data() / "17" / "icon.png"), "icon");
  }
  // "cache" in the data folder, as a run given --data-dir has it: a plain move.
  EXPECT_EQ(MoveMediaCacheOutOfDataFolder(Data(), Data() / "cache").moved, 1);
  EXPECT_EQ(Text(Data() / "cache" / "17" / "icon.png"), "icon");
}

// /dev/shm is a file system of its own on most Linux machines: the move becomes a copy.
TEST_F(MediaCacheMoveTest, AcrossFileSystemsTheFolderIsCopiedThenRemoved) {
  struct stat tmp {
  }, shm{};
  if (::stat(folder().c_str(), &tmp) != 0 || ::stat("/dev/shm", &shm) != 0 ||
      tmp.st_dev == shm.st_dev || ::access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no second writable file system (/dev/shm) beside " << folder();
  std::string shmFolder = "/dev/shm/chainline-cache-XXXXXX";
  ASSERT_NE(::mkdtemp(shmFolder.data()), nullptr);
  const fs::path cache = fs::path(shmFolder) / "cache";
  Put(Data() / "2001" / "icon.png", "icon");
  Put(Data() / "2001" / "video.mp4", std::string(100000, 'v'));
  const auto done = MoveMediaCacheOutOfDataFolder(Data(), cache);
  EXPECT_EQ(done.moved, 1);
  EXPECT_EQ(Text(cache / "2001" / "icon.png"), "icon");
  EXPECT_EQ(fs::file_size(cache / "2001" / "video.mp4"), 100000u);
  EXPECT_FALSE(fs::exists(Data() / "2001"));
  EXPECT_FALSE(fs::exists(cache / ".2001.moving"));
  fs::remove_all(shmFolder);
}

// The player's path: the game's start-up moves what an earlier version cached in the data folder.
class MediaCacheAtBootTest : public chainline_test::GameTest {};

TEST_F(MediaCacheAtBootTest, StartUpMovesTheOldCacheBeforeAnythingDownloads) {
  Put(data() / "2001" / "icon.png", "cached icon");
  MakeRuntime();
  ASSERT_EQ(cache(), data() / "cache");
  ASSERT_TRUE(TorvelInteractive::BootGame(rt()));
  EXPECT_EQ(Text(cache() / "2001" / "icon.png"), "cached icon");
  EXPECT_FALSE(fs::exists(data() / "2001"));
}

}  // namespace
