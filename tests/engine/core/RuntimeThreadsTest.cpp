// Runtimes on two threads never cross: each thread sees its own runtime, its own single instances
// and its own routines' clock; reaching a runtime where there is none fails in every build.
#include <gtest/gtest.h>

#include <barrier>
#include <memory>
#include <stdexcept>
#include <thread>

#include "engine/Instance.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"
#include "engine/TempFolder.h"

namespace engine {
namespace {

class Tally : public SingleInstance<Tally> {
 public:
  int count = 0;
  Runtime* seenAtCreation = nullptr;
  Runtime& Owner() const { return OwnerRuntime(); }

 private:
  friend class SingleInstance<Tally>;
  void OnInstanceCreated() { seenAtCreation = &OwnerRuntime(); }
};

class RuntimeThreadsTest : public chainline_test::TempFolderTest {
 protected:
  std::unique_ptr<Runtime> MakeRuntime(const std::string& name, double frameSeconds) {
    RuntimeOptions options;
    options.dataDir = folder() / name / "data";
    options.assets = folder() / name / "assets";
    options.clock = std::make_unique<ManualClock>(frameSeconds);
    return std::make_unique<Runtime>(std::move(options));
  }
};

TEST_F(RuntimeThreadsTest, EachThreadReachesItsOwnRuntimeInstancesAndClock) {
  // Both runtimes are live at once, one per thread, from the first barrier to the second.
  std::barrier meet(2);
  struct Seen {
    Runtime* made = nullptr;
    Runtime* current = nullptr;
    Runtime* owner = nullptr;
    int count = 0;
    double waitedUntil = -1;
  };
  Seen seen[2];
  auto work = [&](int i, double frameSeconds) {
    auto runtime = MakeRuntime("r" + std::to_string(i), frameSeconds);
    seen[i].made = runtime.get();
    meet.arrive_and_wait();
    for (int n = 0; n <= i; ++n) ++Tally::Instance().count;
    seen[i].current = &Runtime::Current();
    seen[i].owner = &Tally::Instance().Owner();
    // A routine's wait is timed by the clock of the runtime that resumes it.
    auto wait = [](Runtime& rt, double* at) -> Routine {
      co_await WaitSeconds{0.5};
      *at = rt.time().GameTime();
    };
    runtime->routines().Start(wait(*runtime, &seen[i].waitedUntil), nullptr);
    for (int frame = 0; frame < 120 && seen[i].waitedUntil < 0; ++frame) runtime->Frame();
    seen[i].count = Tally::Instance().count;
    meet.arrive_and_wait();
  };
  std::thread a(work, 0, 0.1);
  std::thread b(work, 1, 0.05);
  a.join();
  b.join();

  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].current, seen[i].made);
    EXPECT_EQ(seen[i].owner, seen[i].made);
    EXPECT_EQ(seen[i].count, i + 1);  // the other thread's increments went to its own instance
  }
  EXPECT_NE(seen[0].made, seen[1].made);
  // Half a second of each runtime's own game time: five 0.1 s frames, ten 0.05 s frames.
  EXPECT_NEAR(seen[0].waitedUntil, 0.5, 1e-9);
  EXPECT_NEAR(seen[1].waitedUntil, 0.5, 1e-9);
}

TEST_F(RuntimeThreadsTest, ReachingARuntimeThatIsNotThereFailsInEveryBuild) {
  EXPECT_FALSE(Runtime::HasCurrent());
  EXPECT_THROW(Runtime::Current(), std::logic_error);
  EXPECT_THROW(Tally::Instance(), std::logic_error);

  auto runtime = MakeRuntime("one", 1.0 / 60);
  // A second runtime on the same thread would take over the first one's objects.
  EXPECT_THROW(MakeRuntime("two", 1.0 / 60), std::logic_error);
  EXPECT_EQ(&Runtime::Current(), runtime.get());  // the refused one changed nothing
  std::thread([] {
    EXPECT_FALSE(Runtime::HasCurrent());
    EXPECT_THROW(Tally::Instance(), std::logic_error);
  }).join();

  Tally copy = Tally::Instance();  // a value copied out belongs to no runtime
  EXPECT_THROW(copy.Owner(), std::logic_error);
  Tally::Instance() = copy;  // and one given a copied value keeps its own
  EXPECT_EQ(&Tally::Instance().Owner(), runtime.get());
  runtime.reset();
  EXPECT_FALSE(Runtime::HasCurrent());
}

}  // namespace
}  // namespace engine
