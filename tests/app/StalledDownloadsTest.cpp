// Headless autoplay against a backend whose media replies stall, drip a byte a second or never
// end: the exchanges pass through to the reference backend, the downloads go wrong, and the run
// still ends in its healthy time plus the exchanges' timeouts, printing every race.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "backend/DemoBackend.h"
#include "backend/DemoData.h"
#include "backend/Server.h"
#include "engine/Files.h"
#include "engine/web/LoopbackServer.h"
#include "engine/web/WebRequest.h"
#include "game/GameTest.h"

namespace {

namespace fs = std::filesystem;

// Chosen once per MediaFront and acted on in Answer: Served lets media through like other
// requests, while the other three keep a media reply from completing normally, by silence, by a
// trickle or by a flood.
enum class MediaReplies { Served, Stalled, Dripping, Endless };

// Passes every request on to the backend, except the media, which it answers as `media` says.
class MediaFront {
 public:
  MediaFront(std::string backend, MediaReplies media) : client_(backend), media_(media) {
    client_.set_read_timeout(60, 0);
    auto& s = server_.server();
    // Stalled replies hold a worker each: enough workers that the exchanges never queue.
    s.new_task_queue = [] { return new httplib::ThreadPool(64); };
    // httplib takes the first route that matches, so the media pattern has to be registered before
    // the catch-all GET, which would otherwise pass media through. Its group captures the path
    // after /torvelads/ads/, and Answer counts by it.
    s.Get(R"(/torvelads/ads/(.+))",
          [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
    s.Get(R"(.*)", [this](const httplib::Request& req, httplib::Response& res) { Pass(req, res); });
    s.Post(R"(.*)",
           [this](const httplib::Request& req, httplib::Response& res) { Pass(req, res); });
  }
  bool Start() { return server_.Start(); }
  void Stop() { server_.Stop(); }
  std::string Url() const { return server_.Url(); }
  // How often each media file was asked for.
  std::map<std::string, int> Asked() {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  void Pass(const httplib::Request& req, httplib::Response& res) {
    httplib::Result reply =
        req.method == "POST"
            ? client_.Post(req.path.c_str(), req.body, req.get_header_value("Content-Type").c_str())
            : client_.Get(req.path.c_str());
    // An empty result means no HTTP reply arrived, for example after the 60 s read timeout. Error
    // statuses from the backend are replies too and are copied on below.
    if (!reply) {
      res.status = 502;
      return;
    }
    res.status = reply->status;
    res.set_content(reply->body, reply->get_header_value("Content-Type").c_str());
  }
  void Answer(const httplib::Request& req, httplib::Response& res) {
    {
      // The lock covers the counting alone. Held through the switch, one stalled reply would block
      // the other media requests and Asked() for as long as it waits.
      std::lock_guard lock(mutex_);
      ++asked_[req.matches[1]];
    }
    switch (media_) {
      case MediaReplies::Served:
        return Pass(req, res);
      case MediaReplies::Stalled:
        server_.Hold(600);
        res.status = 503;
        return;
      case MediaReplies::Dripping:
        // httplib calls the provider again until it returns false or marks the sink done. This one
        // never marks it done, so the body has no regular end and grows by a byte per call.
        res.set_chunked_content_provider("image/png", [this](std::size_t, httplib::DataSink& sink) {
          server_.Hold(1);
          return !server_.Released() && sink.write("x", 1);
        });
        return;
      case MediaReplies::Endless:
        res.set_chunked_content_provider("image/png", [this](std::size_t, httplib::DataSink& sink) {
          // Each call offers 65536 bytes without a pause, so a limit on silence alone would not
          // end this download.
          const std::string chunk(64 * 1024, '\x5a');
          return !server_.Released() && sink.write(chunk.data(), chunk.size());
        });
        return;
    }
  }

  chainline_test::LoopbackServer server_;
  httplib::Client client_;
  MediaReplies media_;
  std::mutex mutex_;
  std::map<std::string, int> asked_;
};

struct Outcome {
  bool ended = false;  // by itself, before the deadline
  double seconds = 0;
  std::string out;
};

class StalledDownloadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = chainline_test::FreshFolder("chainline-stalled-media");
    ASSERT_TRUE(backend::WriteDemoMedia(folder_ / "media"));
    backend_ = chainline_test::StartDemoBackend(folder_ / "backend.db", folder_ / "media");
    ASSERT_TRUE(backend_);
  }
  void TearDown() override {
    // The backend goes first, since its database and media lie in the folder removed next.
    backend_.reset();
    fs::remove_all(folder_);
  }

  // Two races of headless autoplay against `front`, killed at the deadline.
  Outcome Autoplay(MediaFront& front, const std::string& name, double deadlineSeconds) {
    const fs::path out = folder_ / (name + ".out");
    // Unsetting the display variables keeps the run independent of a desktop session. The deadline
    // is cut to whole seconds, 47.8 becomes 47, and a KILL gives a non-zero exit status. The data
    // folder carries the run's name, so files stored by the healthy run cannot serve a later one.
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout -s KILL " +
        std::to_string(static_cast<int>(deadlineSeconds)) + " '" + CHAINLINE_BINARY +
        "' --headless --autoplay --races 2 --backend " + front.Url() + " --data-dir '" +
        (folder_ / name).string() + "' >'" + out.string() + "' 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    Outcome run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // True only for a normal exit with status 0: a crash, an error exit and a kill at the deadline
    // all count as not ended.
    run.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    engine::Result<std::string> text = engine::files::ReadText(out);
    run.out = text ? *text : "";
    return run;
  }
  static int Races(const Outcome& run) {
    int races = 0;
    // Counts "race " only at the start of the text or of a line: "race 1", newline, "the race 2"
    // gives 1. Testing at == 0 first keeps the look at the previous character inside the text.
    for (std::size_t at = run.out.find("race "); at != std::string::npos;
         at = run.out.find("race ", at + 1))
      races += at == 0 || run.out[at - 1] == '\n';
    return races;
  }
  static std::string RaceLines(const Outcome& run) {
    std::string lines;
    std::size_t from = 0;
    while (from < run.out.size()) {
      // find gives npos for a last line without a newline, and min turns that into the text's end;
      // from then becomes size + 1 and the loop stops.
      const std::size_t end = std::min(run.out.find('\n', from), run.out.size());
      const std::string line = run.out.substr(from, end - from);
      if (line.starts_with("race ")) lines += line + "\n";
      from = end + 1;
    }
    return lines;
  }
  std::string BackendUrl() const { return backend_->BaseUrl(); }

 private:
  fs::path folder_;
  std::unique_ptr<backend::Server> backend_;
};

// Before, each frame waited for every transfer: one stalled download froze the game for its two
// minutes and every retry started the next freeze.
TEST_F(StalledDownloadsTest, BadMediaRepliesNeverHoldTheRace) {
  const double exchangeTimeout = engine::web::WebLimits{}.timeoutSeconds;
  MediaFront healthy(BackendUrl(), MediaReplies::Served);
  ASSERT_TRUE(healthy.Start());
  const Outcome reference = Autoplay(healthy, "healthy", 300);
  ASSERT_TRUE(reference.ended) << reference.out;
  ASSERT_EQ(Races(reference), 2) << reference.out;
  healthy.Stop();

  // A bad run gets the healthy run's time plus a single exchange timeout: 20 s and a timeout of 10
  // s would allow 30 s.
  const double deadline = reference.seconds + exchangeTimeout;
  for (auto [media, name] :
       {std::pair{MediaReplies::Stalled, "stalled"}, std::pair{MediaReplies::Dripping, "dripping"},
        std::pair{MediaReplies::Endless, "endless"}}) {
    SCOPED_TRACE(name);
    MediaFront front(BackendUrl(), media);
    ASSERT_TRUE(front.Start());
    // The kill comes later than the limit checked below, so a run that is slightly late can still
    // finish and show its output.
    const Outcome run = Autoplay(front, name, deadline + 5);
    EXPECT_TRUE(run.ended) << "killed after " << run.seconds << " s\n" << run.out;
    EXPECT_LE(run.seconds, deadline) << run.out;
    EXPECT_EQ(Races(run), 2) << run.out;
    EXPECT_EQ(RaceLines(run), RaceLines(reference)) << "bad media do not change the races";
    const std::map<std::string, int> asked = front.Asked();
    // Without this, a run that asked for no media would pass the loop below with nothing checked.
    EXPECT_FALSE(asked.empty()) << "the media were asked for";
    for (const auto& [file, times] : asked)
      EXPECT_LE(times, 5) << file << " fetched again and again";
    front.Stop();
  }
}

}  // namespace
