// The game's transport against small servers on 127.0.0.1 that answer, fail, stall, drip, cut
// off and redirect: every request ends, by its reply or its limits, and frames keep running.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/TempRuntime.h"
#include "engine/web/CurlTransport.h"
#include "engine/web/LoopbackServer.h"
#include "engine/web/WebClient.h"
#include "engine/web/WebTestLoop.h"

namespace engine::web {
namespace {

using chainline_test::FramesUntilDone;
using chainline_test::LoopbackServer;

// Each test gets a fresh runtime with CurlTransport provided as its WebTransport, and its own
// loopback server whose routes each misbehave in one way. Fetch sends a request and runs the
// runtime's frames until the call is done, so the transfer and the frame loop advance together as
// they do in the game. Later tests add download files, a shared byte budget and a check on the
// body, and look at the folder afterwards as well as at the response. The routes are registered
// before the server starts, and the server stops before the runtime is torn down.
class CurlTransportTest : public chainline_test::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    rt().services().Provide<WebTransport>(std::make_unique<CurlTransport>());
    Serve();
    ASSERT_TRUE(server_.Start());
  }
  void TearDown() override {
    // The handlers capture this and use server_, so they must have ended before the fixture's
    // members go. Stopping comes first, while the runtime still exists too.
    server_.Stop();
    RuntimeTest::TearDown();
  }
  std::string Url(const std::string& path) const { return server_.Url(path); }
  WebResponse Fetch(WebRequest request) {
    WebCall call = Send(std::move(request));
    FramesUntilDone(rt(), call);
    EXPECT_TRUE(call.Done());
    // Response() is read only from a finished call. One that never finishes fails the expectation
    // above and yields an empty response, so the test goes on to report instead of reading a reply
    // that is not there.
    return call.Done() ? call.Response() : WebResponse{};
  }

 private:
  void Serve() {
    auto& s = server_.server();
    s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    // Echoes three parts split by "|": the content type, the raw body and the decoded fields.
    // httplib keeps the fields sorted by name, so Platform comes before ProjectId here although
    // the form sends it last.
    s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      std::string fields;
      for (const auto& [name, value] : req.params) fields += name + "=" + value + ";";
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body + "|" + fields,
                      "text/plain");
    });
    s.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("server broke", "text/plain");
    });
    s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      server_.Hold(30);
      res.set_content("late", "text/plain");
    });
    // Bytes keep arriving one at a time, so a limit that started again with each byte would not
    // end this transfer. The limit has to cover the whole request.
    s.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
        server_.Hold(0.05);
        return !server_.Released() && sink.write("x", 1);
      });
    });
    s.Get("/truncate", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(100, "text/plain",
                               [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 // The offset counts the bytes already sent: the first call, at 0,
                                 // writes ten; the second, at 10, returns false, which drops the
                                 // connection with 90 bytes still owed.
                                 if (offset > 0) return false;  // promised 100, sends 10
                                 sink.write("0123456789", 10);
                                 return true;
                               });
    });
    // done() is never called, so the body ends only when the client hangs up and the write fails,
    // or when the server is released.
    s.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
        const std::string chunk(16 * 1024, 'e');
        return !server_.Released() && sink.write(chunk.data(), chunk.size());
      });
    });
    // This reply states its length of 4096 in the header, whereas /bigchunked states none, so
    // there the cap can only be noticed by counting what arrives.
    s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4096, 'b'), "text/plain");
    });
    s.Get("/bigchunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& s) {
        // Eight pieces of 1024 bytes, then a proper end: the reply is whole, so a client that
        // refuses it does so for its size and not because it was cut.
        if (offset >= 8192) {
          s.done();
          return true;
        }
        return s.write(std::string(1024, 'c').data(), 1024);
      });
    });
    s.Get("/loop",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    s.Get("/toftp", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("ftp://127.0.0.1/file");
    });
    s.Get("/moved",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
  }

  LoopbackServer server_;
};

TEST_F(CurlTransportTest, GetAndPostCarryTheRequestAndTheReply) {
  WebResponse got = Fetch(WebRequest::Get(Url("/hello")));
  EXPECT_EQ(got.result, WebResult::Success) << got.error;
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.text, "hello");

  WebForm form;
  form.Add("ProjectId", "1027").Add("Signature", "a b&c=d+e").Add("Platform", "UDP");
  WebResponse posted = Fetch(WebRequest::Post(Url("/echo"), form));
  EXPECT_EQ(posted.result, WebResult::Success) << posted.error;
  // The raw body keeps the order of Add and escapes space, &, = and + as %20, %26, %3D and %2B.
  // Unescaped, the & would split the signature into two fields and the + would be decoded as a
  // space.
  EXPECT_EQ(posted.text,
            "application/x-www-form-urlencoded|ProjectId=1027&Signature=a%20b%26c%3Dd%2Be&"
            "Platform=UDP|Platform=UDP;ProjectId=1027;Signature=a b&c=d+e;");

  WebResponse moved = Fetch(WebRequest::Get(Url("/moved")));
  EXPECT_EQ(moved.text, "hello") << "a redirect within the limit is followed";
}

TEST_F(CurlTransportTest, FailuresOfTheWireTheServerAndTheReplyAreToldApart) {
  // A template: each case copies it and fills in its own address. The cap of 1024 lies below both
  // large bodies (4096 and 8192) but above those of /fail and /truncate, so these two fail for
  // their own reasons.
  WebRequest shortLimits = WebRequest::Get("");
  shortLimits.limits.timeoutSeconds = 0.4;
  shortLimits.limits.maxBodyBytes = 1024;
  shortLimits.limits.maxRedirects = 3;
  struct Case {
    std::string path;
    WebResult result;
    std::string errorHas;
  };
  const std::vector<Case> cases = {
      {"/fail", WebResult::ProtocolError, "HTTP/1.1 500 Internal Server Error"},
      {"/stall", WebResult::ConnectionError, "timed out"},
      {"/drip", WebResult::ConnectionError, "timed out"},
      {"/truncate", WebResult::ConnectionError, "transfer closed"},
      {"/big", WebResult::DataProcessingError, "larger than 1024 bytes"},
      {"/bigchunked", WebResult::DataProcessingError, "larger than 1024 bytes"},
      {"/loop", WebResult::ConnectionError, "redirects"},
      {"/toftp", WebResult::ConnectionError, "ftp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WebRequest request = shortLimits;
    request.url = Url(c.path);
    WebCall call = Send(request);
    const std::int64_t frames = FramesUntilDone(rt(), call);
    ASSERT_TRUE(call.Done());
    const WebResponse& r = call.Response();
    EXPECT_EQ(r.result, c.result) << WebResultName(r.result) << ": " << r.error;
    EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
    if (c.errorHas == "timed out") {
      // A transport that waited inside a call would time out just as well, but with hardly a frame
      // run. The count tells the two apart.
      EXPECT_GT(frames, 20) << "the frames went on meanwhile";
    }
  }
  WebResponse failed = Fetch(WebRequest::Get(Url("/fail")));
  EXPECT_EQ(failed.text, "server broke") << "an HTTP error keeps its body";
  EXPECT_EQ(failed.status, 500);
}

TEST_F(CurlTransportTest, ARefusedConnectionIsAConnectionError) {
  // Starting and stopping a server yields an address where nothing listens any more, without a
  // fixed port that something else might be using.
  LoopbackServer closed;
  ASSERT_TRUE(closed.Start());
  const std::string url = closed.Url("/hello");
  closed.Stop();
  WebResponse r = Fetch(WebRequest::Get(url));
  EXPECT_EQ(r.result, WebResult::ConnectionError);
  EXPECT_EQ(r.status, 0);
  // Leaves out the first letter so that both "Connect" and "connect" match.
  EXPECT_NE(r.error.find("onnect"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace engine::web

namespace engine::web {
namespace {

// Sorted because a directory is listed in no particular order. Comparing the whole list also
// catches a leftover temporary file, whatever its name.
std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(folder))
    names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A download replaces its file only with a whole, successful reply within its cap; whatever
// else happens the old file stays and no temporary file is left behind.
TEST_F(CurlTransportTest, DownloadsReplaceTheirFileOnlyWhenComplete) {
  struct Case {
    std::string path;
    std::size_t cap;
    WebResult result;
    std::string content;  // of the file afterwards
  };
  const std::string old = "old content";
  // Only the last case exceeds its cap, 8192 bytes against 4096. /fail does deliver a complete
  // body, but an error page must not end up as the file's content.
  const std::vector<Case> cases = {
      {"/big", 8192, WebResult::Success, std::string(4096, 'b')},
      {"/fail", 8192, WebResult::ProtocolError, old},
      {"/truncate", 8192, WebResult::ConnectionError, old},
      {"/bigchunked", 4096, WebResult::DataProcessingError, old},
  };
  const std::filesystem::path folder = this->folder() / "downloads";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "media.bin";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Written anew for each case, since the successful first one leaves 4096 times 'b' behind and
    // the later ones compare with the old text.
    ASSERT_TRUE(files::WriteAtomically(file, old));
    WebResponse got = Fetch(WebRequest::Download(Url(c.path), file.string(), c.cap));
    EXPECT_EQ(got.result, c.result) << got.error;
    EXPECT_TRUE(got.text.empty());
    auto content = files::ReadText(file);
    ASSERT_TRUE(content);
    EXPECT_EQ(*content, c.content);
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"media.bin"}));
  }
}

// Transfers that share a budget stop together at its end: an endless body takes what is left
// and no more, and what a failed transfer received is spent too.
TEST_F(CurlTransportTest, ASharedBudgetStopsAnEndlessBodyAtItsEnd) {
  const std::filesystem::path folder = this->folder() / "budget";
  std::filesystem::create_directories(folder);
  auto budget = std::make_shared<ByteBudget>(ByteBudget{50'000, "test budget"});
  WebRequest small = WebRequest::Download(Url("/big"), (folder / "small").string(), 1 << 20);
  small.budgets = {budget};
  const WebResponse first = Fetch(small);
  EXPECT_EQ(first.result, WebResult::Success);
  EXPECT_EQ(first.bytesReceived, 4096u);
  EXPECT_EQ(budget->remaining, 50'000u - 4096u);

  // The cap of 16 MiB is far above the 45,904 bytes left in the budget, so it must be the budget
  // that ends this transfer.
  WebRequest endless =
      WebRequest::Download(Url("/endless"), (folder / "endless").string(), 1 << 24);
  endless.budgets = {budget};
  const WebResponse cut = Fetch(endless);
  EXPECT_EQ(cut.result, WebResult::DataProcessingError);
  EXPECT_NE(cut.error.find("the test budget is used up"), std::string::npos) << cut.error;
  EXPECT_EQ(cut.budgetUsedUp, "test budget");
  // Every byte is accounted for once: taken by the first transfer, taken by the second or still in
  // the budget.
  EXPECT_EQ(first.bytesReceived + cut.bytesReceived + budget->remaining, 50'000u);
  // curl hands over at most 16 KiB at a time by default, so less than that is left when a piece
  // does not fit. With full pieces, two of 16,384 fit into 45,904 and 13,136 remain.
  EXPECT_LT(budget->remaining, 16u * 1024u) << "stopped at the first chunk that did not fit";
  EXPECT_FALSE(std::filesystem::exists(folder / "endless"));
  EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"small"}));
}

TEST_F(CurlTransportTest, ADownloadsCheckSeesTheWholeBodyAndARefusalKeepsTheOldFile) {
  const std::filesystem::path folder = this->folder() / "checked";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "media.bin";
  ASSERT_TRUE(files::WriteAtomically(file, "old"));
  std::size_t seen = 0;
  WebRequest download = WebRequest::Download(Url("/big"), file.string(), 1 << 20);
  // The size is taken inside the check, as the body's own path is of no use once the refusal has
  // removed it. The message given to Fail arrives unchanged as the response's error.
  download.check = [&](const std::filesystem::path& body) -> Status {
    seen = std::filesystem::file_size(body);
    EXPECT_NE(body, file) << "checked before it replaces the file";
    return Fail("not what was asked for");
  };
  const WebResponse refused = Fetch(download);
  EXPECT_EQ(seen, 4096u);
  EXPECT_EQ(refused.result, WebResult::DataProcessingError);
  EXPECT_EQ(refused.error, "not what was asked for");
  EXPECT_EQ(files::ReadText(file).value(), "old");
  EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"media.bin"}));

  // The same request again with a check that accepts: now the file is replaced, so it was the
  // refusal alone that kept the old one.
  download.check = [](const std::filesystem::path&) { return Ok(); };
  EXPECT_EQ(Fetch(download).result, WebResult::Success);
  EXPECT_EQ(files::ReadText(file).value(), std::string(4096, 'b'));
}

}  // namespace
}  // namespace engine::web
