// `chainline --autoplay` as a person runs it: the process, its output and its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/Files.h"
#include "game/GameTest.h"

namespace {

namespace fs = std::filesystem;

// A status of -1 means that the process could not be started or did not exit normally.
struct Finished {
  int status = -1;
  std::string out;
  std::string err;
};

// popen reads one stream only, so standard output comes through the pipe and standard error goes
// to a file. `scratch` must already exist, because the shell opens that file before the program
// runs.
Finished RunChainline(const std::string& arguments, const fs::path& scratch) {
  const fs::path err = scratch / "stderr.txt";
  const std::string command =
      std::string(CHAINLINE_BINARY) + " " + arguments + " 2>" + err.string();
  Finished run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  // fread adds no terminator, so exactly `n` bytes are appended; 0 ends the loop.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    run.out.append(buffer, n);
  const int status = ::pclose(pipe);
  // pclose returns a wait status, which holds an exit code only if WIFEXITED says so.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (auto text = engine::files::ReadText(err)) run.err = *text;
  return run;
}

TEST(AutoplayCommandTest, ASaveThatCannotBeWrittenEndsAutoplayWithAnError) {
  const fs::path scratch = chainline_test::FreshFolder("chainline-autoplay");
  // A data folder below a plain file: nothing can be made there, not even by root.
  ASSERT_TRUE(engine::files::WriteAtomically(scratch / "blocker", ""));
  const fs::path data = scratch / "blocker" / "data";
  Finished run =
      RunChainline("--headless --autoplay --races 2 --data-dir " + data.string(), scratch);
  EXPECT_NE(run.status, 0);
  // The failure has to come before the first race is reported, although two were asked for.
  EXPECT_EQ(run.out.find("race "), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("chainline: Cannot save progress: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find((data / "SavedGame.json").string()), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("successfully created"), std::string::npos) << run.err;
  fs::remove_all(scratch);
}

}  // namespace
