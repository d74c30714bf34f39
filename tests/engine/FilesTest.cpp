/*
 * Exercises the file helpers on real files in a temporary folder, and the lookup of the default
 * per-user folders through environment variables. The write tests put a known state in place, call
 * one helper, then compare the content through Text and the whole folder listing through Names, so
 * a damaged file and a stray temporary file both show. Failures come from real conditions (a
 * missing folder, a read-only one, a folder in the way, a size limit), and whatever was there
 * before must survive them. Tests that change permissions, limits or variables have to put them
 * back, since later tests share the process.
 */
#include "engine/Files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/ScopedEnv.h"
#include "engine/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FilesTest : public chainline_test::TempFolderTest {
 protected:
  // GoogleTest also calls this when an ASSERT has ended the test early, so a folder made read-only
  // is unlocked even then. The add option only sets the owner's bits and leaves the others as they
  // are.
  void TearDown() override {
    // Made writable again so the folder can be removed.
    fs::permissions(folder(), fs::perms::owner_all, fs::perm_options::add);
  }
  // Every name in the folder, so stray temporary files show up.
  std::vector<std::string> Names() const {
    // Directory iteration has no defined order, so the names are sorted to compare equal with a
    // fixed list. Folders are listed as well as files.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // The stream is a temporary, so the content is flushed and the file closed when the statement
  // ends. An existing file is truncated; the parent folder must already exist.
  static void Put(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
  }
  // The file's content, or the read error, for comparisons.
  static std::string Text(const fs::path& file) {
    // A failed read becomes a bracketed text, so a comparison fails with the reason in its output
    // instead of dereferencing a result that holds no text.
    auto text = files::ReadText(file);
    return text ? *text : "(unreadable: " + text.message() + ")";
  }
};

TEST_F(FilesTest, WriteAndReadRoundTripAnyBytes) {
  // The length is given because the constructor would otherwise stop at the zero byte: 4 + 1 + 4 +
  // 1 + 4 + 3 = 17 bytes.
  const std::string binary("line\nzero\0byte\xff\r\n", 17);
  const std::string big(200000, 'x');  // more than one read buffer
  // All three go to the same path, so the first write creates the file and the next two replace
  // it.
  for (const std::string& content : {std::string(), binary, big}) {
    Status written = files::WriteAtomically(folder() / "data.bin", content);
    ASSERT_TRUE(written) << written.message();
    EXPECT_EQ(Text(folder() / "data.bin"), content);
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"data.bin"});
}

TEST_F(FilesTest, WriteReplacesTheOldFileAndKeepsItsPermissions) {
  const fs::path file = folder() / "save.json";
  // Longer than the new content: a write in place that did not truncate would leave a tail of it
  // behind.
  Put(file, "old and longer content");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  ASSERT_TRUE(files::WriteAtomically(file, "new"));
  EXPECT_EQ(Text(file), "new");
  // Mode 0640 has to be carried over to the file that takes the old one's place.
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(), std::vector<std::string>{"save.json"});
}

TEST_F(FilesTest, TempFileLeftByACrashIsNeverRead) {
  // A crash between writing the temporary file and renaming it leaves both behind.
  const fs::path file = folder() / "save.json";
  Put(file, "{\"old\":1}");
  // Named as the helpers name their temporary files, with half a document inside. Neither the read
  // nor the next write of save.json may pick it up or alter it.
  Put(folder() / ".save.json.Ab12Cd", "{\"torn");

  EXPECT_EQ(Text(file), "{\"old\":1}");
  ASSERT_TRUE(files::WriteAtomically(file, "{\"new\":2}"));
  EXPECT_EQ(Text(file), "{\"new\":2}");
  EXPECT_EQ(Text(folder() / ".save.json.Ab12Cd"), "{\"torn");
}

// What a killed download or save leaves behind is recognised by its name and removed; nothing
// else in the folder is touched.
TEST_F(FilesTest, LeftoverTempFilesAreRecognisedAndRemoved) {
  auto temp = files::CreateTempFileFor(folder() / "icon.png");
  ASSERT_TRUE(temp);
  // A temporary name is a dot, a non-empty file name, another dot and six letters or digits. The
  // rejected names each break one part: no second dot, five characters, a hyphen, no leading dot,
  // or nothing between the two dots.
  const std::vector<std::pair<std::string, bool>> names = {
      {temp->filename().string(), true},
      {".save.json.Ab12Cd", true},
      {".x.000000", true},
      {"icon.png", false},
      {".hidden", false},
      {".icon.png.Ab12C", false},
      {".icon.png.Ab-2Cd", false},
      {"icon.png.Ab12Cd", false},
      {"..Ab12Cd", false},
  };
  for (const auto& [name, isTemp] : names) {
    EXPECT_EQ(files::IsTempFileName(name), isTemp) << name;
    // A name that is already on disk, as the one made by CreateTempFileFor may be, is not written
    // again.
    if (!fs::exists(folder() / name)) Put(folder() / name, "x");
  }
  // The name matches but it is a folder, so it must neither be removed nor counted: the 3 are the
  // three names marked true above.
  fs::create_directories(folder() / ".dir.Ab12Cd");
  EXPECT_EQ(files::RemoveLeftoverTempFiles(folder()), 3);
  std::vector<std::string> kept;
  for (const auto& [name, isTemp] : names)
    if (!isTemp) kept.push_back(name);
  kept.push_back(".dir.Ab12Cd");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Names(), kept);
  // A folder that does not exist counts as having nothing to remove.
  EXPECT_EQ(files::RemoveLeftoverTempFiles(folder() / "missing"), 0);
}

TEST_F(FilesTest, WriteIntoMissingFolderFailsNamingThePath) {
  const fs::path file = folder() / "no" / "such" / "save.json";
  Status written = files::WriteAtomically(file, "x");
  ASSERT_FALSE(written);
  const std::string& error = written.message();
  // The message must name the file the caller asked for, not just some temporary path, and carry
  // the system's own reason.
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_NE(error.find(std::strerror(ENOENT)), std::string::npos) << error;
  EXPECT_FALSE(files::Exists(file));
}

TEST_F(FilesTest, WriteIntoReadOnlyFolderFailsAndKeepsTheOldFile) {
  // Root could create the temporary file in spite of the mode, and the write would succeed.
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  const fs::path file = folder() / "save.json";
  Put(file, "old");
  // Read and search stay allowed, so Names and Text still work below; without write permission no
  // entry can be created in the folder.
  fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);

  Status written = files::WriteAtomically(file, "new");
  ASSERT_FALSE(written);
  const std::string& error = written.message();
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_NE(error.find(std::strerror(EACCES)), std::string::npos) << error;
  EXPECT_EQ(Text(file), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"save.json"});
}

TEST_F(FilesTest, FailedRenameRemovesTheTempFile) {
  // A folder in the way makes the rename fail after the temporary file was fully written.
  const fs::path target = folder() / "save.json";
  // Renaming a file onto a folder is refused by the system, so the failure comes at the last step.
  fs::create_directory(target);
  Put(target / "inside", "kept");

  Status written = files::WriteAtomically(target, "new");
  ASSERT_FALSE(written);
  const std::string& error = written.message();
  EXPECT_NE(error.find(target.string()), std::string::npos) << error;
  // Only the folder itself may be listed; a temporary file not cleaned up would be a second name.
  EXPECT_EQ(Names(), std::vector<std::string>{"save.json"});
  EXPECT_EQ(Text(target / "inside"), "kept");
}

TEST_F(FilesTest, WriteCutShortKeepsTheOldFile) {
  // A file size limit makes write() fail part way, as a full disk would.
  const fs::path file = folder() / "save.json";
  Put(file, "old");
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Only the soft limit is lowered; an unprivileged process could not raise the hard one again.
  // With 4096 bytes allowed, the 100000 byte write below starts and then fails.
  small.rlim_cur = 4096;
  // Going past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write return an error instead.
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The status is kept and checked only after the limit and the handler are restored, because a
  // failing ASSERT returns from the test at once.
  Status written = files::WriteAtomically(file, std::string(100000, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, old_handler);

  ASSERT_FALSE(written);
  const std::string& error = written.message();
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_EQ(Text(file), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"save.json"});
}

// The missing flag lets a caller tell an absent file from one that is there but cannot be read.
TEST_F(FilesTest, ReadTextFailsForMissingFilesAndFoldersNamingThem) {
  auto missing = files::ReadText(folder() / "missing");
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().missing);
  EXPECT_NE(missing.message().find((folder() / "missing").string()), std::string::npos);
  auto unreadable = files::ReadText(folder());
  ASSERT_FALSE(unreadable);
  EXPECT_FALSE(unreadable.error().missing);  // something is there, but not a readable file
  EXPECT_NE(unreadable.message().find(std::strerror(EISDIR)), std::string::npos);
}

TEST_F(FilesTest, ExistsRemoveAndCreateDirectories) {
  const fs::path nested = folder() / "a" / "b" / "c";
  EXPECT_FALSE(files::Exists(nested));
  EXPECT_TRUE(files::CreateDirectories(nested));
  EXPECT_TRUE(files::CreateDirectories(nested));  // already there
  EXPECT_TRUE(files::Exists(nested));

  const fs::path file = nested / "f";
  Put(file, "x");
  EXPECT_FALSE(files::CreateDirectories(file));  // a file is in the way
  // Remove is not recursive: folder a still holds b, so it must refuse.
  EXPECT_FALSE(files::Remove(folder() / "a"));   // not empty
  EXPECT_TRUE(files::Remove(file));
  EXPECT_FALSE(files::Exists(file));
  EXPECT_TRUE(files::Remove(file));  // nothing left to remove still counts as gone

  // The link's target does not exist, so a check that follows links would report nothing to
  // remove. The link itself must go, which is why is_symlink is asked here and not Exists.
  fs::create_symlink(folder() / "nowhere", folder() / "dangling");
  EXPECT_TRUE(files::Remove(folder() / "dangling"));
  EXPECT_FALSE(fs::is_symlink(folder() / "dangling"));
}

TEST_F(FilesTest, MoveAsideReplacesAnOlderCopy) {
  const fs::path file = folder() / "store.json";
  Put(file, "second bad");
  Put(folder() / "store.json.corrupt", "first bad");

  // Without a suffix argument the copy gets .corrupt. It takes the place of the older one, so one
  // bad copy is kept and not a growing series.
  EXPECT_EQ(files::MoveAside(file).value(), folder() / "store.json.corrupt");
  EXPECT_EQ(Text(folder() / "store.json.corrupt"), "second bad");
  EXPECT_FALSE(files::Exists(file));

  Put(file, "other");
  EXPECT_EQ(files::MoveAside(file, ".bak").value(), folder() / "store.json.bak");
  auto nothing = files::MoveAside(file);  // nothing to move
  ASSERT_FALSE(nothing);
  EXPECT_NE(nothing.message().find(file.string()), std::string::npos);
}

using chainline_test::ScopedEnv;

// Data, cache and state each follow their own variable, then fall back below $HOME.
TEST_F(FilesTest, DefaultFoldersFollowXdgThenHome) {
  using Folder = fs::path (*)(std::string_view);
  // Pairs a folder function with the variable it follows and the path expected when that variable
  // is not used. The paths are spelled out for the HOME value set below, so the two must change
  // together.
  struct Kind {
    const char* variable;
    Folder folder;
    fs::path underHome;
  };
  const Kind kinds[] = {
      {"XDG_DATA_HOME", files::DefaultDataFolder, "/home/racer/.local/share/somegame"},
      {"XDG_CACHE_HOME", files::DefaultCacheFolder, "/home/racer/.cache/somegame"},
      {"XDG_STATE_HOME", files::DefaultStateFolder, "/home/racer/.local/state/somegame"},
  };
  struct Case {
    const char* xdg;
    bool followed;
  };
  // Only an absolute path is followed. An empty, unset or relative value gives the folder under
  // HOME.
  const Case cases[] = {{"/xdg/here", true}, {"", false}, {nullptr, false}, {"relative/x", false}};
  ScopedEnv home("HOME", "/home/racer");
  // Another kind's variable never moves a folder.
  ScopedEnv data("XDG_DATA_HOME", nullptr), cache("XDG_CACHE_HOME", nullptr),
      state("XDG_STATE_HOME", nullptr);
  for (const Kind& k : kinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(k.variable) + "=" + (c.xdg ? c.xdg : "(unset)"));
      // Set inside the loop body, so one case's value lasts for that case only, over the unset
      // state made above.
      ScopedEnv xdg(k.variable, c.xdg);
      EXPECT_EQ(k.folder("somegame"), c.followed ? "/xdg/here/somegame" : k.underHome);
      for (const Kind& other : kinds) {
        // Function pointers identify the kinds: the one under test is skipped, and the other two
        // must still give their HOME paths while its variable is set.
        if (other.folder != k.folder) {
          EXPECT_EQ(other.folder("somegame"), other.underHome);
        }
      }
    }
  }
}

}  // namespace
}  // namespace engine
