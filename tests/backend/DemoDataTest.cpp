// The demo data set names only media it has written, and its advertised projects are complete.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "backend/DemoData.h"
#include "backend/Schema.h"
#include "backend/Store.h"
#include "engine/TempFolder.h"

extern char** environ;

namespace chainline_test {
namespace {

using namespace backend;

std::string Head(const std::filesystem::path& file, std::size_t bytes) {
  std::ifstream in(file, std::ios::binary);
  std::string head(bytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(bytes));
  head.resize(static_cast<std::size_t>(in.gcount()));
  return head;
}

TEST(DemoDataTest, EveryListedMediaFileIsWrittenAsAPictureOrAVideo) {
  TempFolder folder;
  auto db = Database::Open(folder.path() / "demo.db");
  ASSERT_TRUE(db);
  ASSERT_TRUE(MigrateSchema(*db));
  const std::filesystem::path media = folder.path() / "media";
  auto seeded = SeedDemoData(*db, media);
  ASSERT_TRUE(seeded) << seeded.message();
  auto rows = AllMedia(*db);
  ASSERT_TRUE(rows);
  ASSERT_GE(rows->size(), 20u);  // at least four advertised projects of five files
  for (const MediaRow& row : *rows) {
    std::filesystem::path file = media / row.link;
    ASSERT_TRUE(std::filesystem::is_regular_file(file)) << row.link;
    bool picture = row.type == AdTypes::ICON || row.type == AdTypes::INTERSTITIAL;
    if (picture) {
      EXPECT_EQ(Head(file, 8), "\x89PNG\r\n\x1a\n") << row.link;
    } else {
      EXPECT_EQ(Head(file, 8).substr(4), "ftyp") << row.link;  // an MP4 container
    }
  }
  // A second run leaves the files in place and writes nothing new.
  auto before = std::filesystem::last_write_time(media / rows->front().link);
  ASSERT_TRUE(WriteDemoMedia(media));
  EXPECT_EQ(std::filesystem::last_write_time(media / rows->front().link), before);
  EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(media),
                          std::filesystem::recursive_directory_iterator()),
            static_cast<std::ptrdiff_t>(rows->size() + 5));  // the files and their five folders
}

// The clip's length from its MP4 header (the movie header's duration over its timescale).
double ClipSeconds(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t at = bytes.find("mvhd");
  if (at == std::string::npos || at + 24 > bytes.size()) return 0;
  auto word = [&](std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
  };
  return static_cast<double>(word(at + 20)) / word(at + 16);  // version 0 layout
}

bool AnyTempFile(const std::filesystem::path& media) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(media))
    if (entry.path().filename().string().find(".part") != std::string::npos) return true;
  return false;
}

// Every media row names a whole file: what a seed leaves, however it ended.
void ExpectEveryListedFileWhole(const std::filesystem::path& database,
                                const std::filesystem::path& media) {
  auto db = Database::Open(database);
  ASSERT_TRUE(db);
  ASSERT_TRUE(MigrateSchema(*db));
  auto rows = AllMedia(*db);
  ASSERT_TRUE(rows);
  for (const MediaRow& row : *rows) {
    auto whole = CheckDemoMediaFile(media / row.link);
    EXPECT_TRUE(whole) << row.link << ": " << (whole ? "" : whole.message());
  }
}

TEST(DemoDataTest, TheHouseVideosRunTenToFifteenSeconds) {
  TempFolder folder;
  ASSERT_TRUE(WriteDemoMedia(folder.path()));
  for (const char* clip : {"2001/video.mp4", "2001/intervideo.mp4", "2004/video.mp4"}) {
    double seconds = ClipSeconds(folder.path() / clip);
    EXPECT_GE(seconds, 10.0) << clip;
    EXPECT_LE(seconds, 15.0) << clip;
    EXPECT_LT(std::filesystem::file_size(folder.path() / clip), 200'000u) << clip;
  }
}

TEST(DemoDataTest, HalfWrittenMediaAreRemovedAndRewritten) {
  TempFolder folder;
  const std::filesystem::path media = folder.path() / "media";
  ASSERT_TRUE(WriteDemoMedia(media));
  // What a kill leaves: a clip cut short, a picture cut short, a temporary file, a file missing.
  std::filesystem::resize_file(media / "2002/video.mp4", 4000);
  std::filesystem::resize_file(media / "2002/still-1.png", 100);
  std::ofstream(media / "2002/intervideo.mp4.part.mp4") << "partial";
  std::filesystem::remove(media / "2003/icon.png");
  EXPECT_FALSE(CheckDemoMediaFile(media / "2002/video.mp4"));
  EXPECT_FALSE(CheckDemoMediaFile(media / "2002/still-1.png"));
  ASSERT_TRUE(WriteDemoMedia(media));
  for (const char* file : {"2002/video.mp4", "2002/still-1.png", "2003/icon.png"})
    EXPECT_TRUE(CheckDemoMediaFile(media / file)) << file;
  EXPECT_FALSE(AnyTempFile(media));
}

TEST(DemoDataTest, ASeedThatCannotWriteItsMediaListsNone) {
  TempFolder folder;
  auto db = Database::Open(folder.path() / "demo.db");
  ASSERT_TRUE(db && MigrateSchema(*db));
  std::ofstream(folder.path() / "not-a-folder") << "a file where the media folder should be";
  EXPECT_FALSE(SeedDemoData(*db, folder.path() / "not-a-folder"));
  auto any = HasAnyProject(*db);
  ASSERT_TRUE(any);
  EXPECT_FALSE(*any) << "rows committed for media that were never written";
}

// The executable killed at several moments of its seed, then run again: at no point is a listed
// file missing or half-written, and the last run leaves no temporary file.
TEST(DemoDataTest, ASeedKilledAtAnyMomentNeverListsAMissingFile) {
  TempFolder folder;
  const std::filesystem::path database = folder.path() / "demo.db";
  const std::filesystem::path media = folder.path() / "media";
  std::string db = database.string(), dir = media.string();
  std::vector<char*> argv{const_cast<char*>(CHAINLINE_BACKEND_BINARY),
                          const_cast<char*>("seed-demo"),
                          const_cast<char*>("--db"),
                          db.data(),
                          const_cast<char*>("--media"),
                          dir.data(),
                          nullptr};
  for (int killAfterMs : {30, 120, 250, 400, -1}) {
    SCOPED_TRACE(killAfterMs);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    if (killAfterMs >= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
      ::kill(pid, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (killAfterMs < 0) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ExpectEveryListedFileWhole(database, media);
  }
  EXPECT_FALSE(AnyTempFile(media));
  auto opened = Database::Open(database);
  ASSERT_TRUE(opened);
  auto rows = AllMedia(*opened);
  ASSERT_TRUE(rows);
  EXPECT_GE(rows->size(), 20u);
}

}  // namespace
}  // namespace chainline_test
