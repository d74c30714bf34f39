// Which writes reach the disk: a data folder on a disk gets its file and folder fsynced, so a
// player's save survives a power loss; a folder in memory (where balance races keep their
// throwaway saves) gets no fsync at all, since nothing there outlives the power anyway.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Files.h"

namespace {
std::atomic<int> g_fsyncs{0};
}  // namespace

// Counts the calls the file helpers make, then does the real thing.
extern "C" int fsync(int fd) {
  g_fsyncs.fetch_add(1);
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace engine {
namespace {

namespace fs = std::filesystem;

// A fresh folder under `base`, removed afterwards.
class FolderUnder {
 public:
  explicit FolderUnder(const fs::path& base) {
    std::string pattern = (base / "chainline-sync-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~FolderUnder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct Place {
  const char* name;
  fs::path base;
  bool inMemory;
};

TEST(FileSyncTest, WritesOnADiskAreSyncedAndWritesInMemoryAreNot) {
  // The build folder lies on a disk where the tests run; /dev/shm is the system's folder in memory.
  for (const Place& place :
       {Place{"disk", fs::current_path(), false}, Place{"memory", "/dev/shm", true}}) {
    SCOPED_TRACE(place.name);
    FolderUnder folder(place.base);
    if (folder.path().empty() || files::InMemory(folder.path()) != place.inMemory) {
      ADD_FAILURE() << "no " << place.name << " folder under " << place.base << " here";
      continue;
    }
    const fs::path save = folder.path() / "SavedGame.json";

    g_fsyncs = 0;
    ASSERT_TRUE(files::WriteAtomically(save, "{\"Coins\": 50}\n"));
    // The file before its rename and the folder after it.
    EXPECT_EQ(g_fsyncs.load(), place.inMemory ? 0 : 2);
    EXPECT_EQ(*files::ReadText(save), "{\"Coins\": 50}\n");

    g_fsyncs = 0;
    auto temp = files::CreateTempFileFor(save);
    ASSERT_TRUE(temp);
    {
      std::FILE* f = std::fopen(temp->c_str(), "w");
      std::fputs("streamed", f);
      std::fclose(f);
    }
    ASSERT_TRUE(files::CommitTempFile(*temp, save));
    EXPECT_EQ(g_fsyncs.load(), place.inMemory ? 0 : 2);
    EXPECT_EQ(*files::ReadText(save), "streamed");
  }
}

}  // namespace
}  // namespace engine
