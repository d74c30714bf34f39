// The web client on the scripted transport and the manual clock: forms, when responses arrive,
// how each kind of failure reads, timeouts, cancelling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/TempRuntime.h"
#include "engine/web/ScriptedTransport.h"
#include "engine/web/WebClient.h"

namespace engine::web {
namespace {

using chainline_test::RuntimeTest;

// Runs whole web requests with no network and no wall time. A test scripts replies by address on a
// ScriptedTransport, opens a call with Get, Post or Send, then runs frames, since outcomes arrive
// only in a frame's web step. Frames are the clock, 1/60 s each, which makes delays and timeouts
// exact to the frame. A WebCall holds on to its transfer, so the scope of the call decides what
// stays in flight. Form encoding is checked apart, without a runtime.
TEST(WebFormTest, FieldsKeepTheirOrderAndValuesArePercentEncoded) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> fields;
    std::string encoded;
  };
  // A space becomes %20 and not +, so a literal + has to become %2B. Text is escaped byte by byte
  // in UTF-8: Ü is two bytes and gives %C3%9C. The marks - . _ ~ stay as they are. The b, a pair
  // would come out swapped if fields were sorted.
  const std::vector<Case> cases = {
      {{{"ProjectId", "1027"}, {"Signature", "QBY-a.b_c~d"}},
       "ProjectId=1027&Signature=QBY-a.b_c~d"},
      {{{"b", "2"}, {"a", "1"}}, "b=2&a=1"},
      {{{"Text", "a b+c&d=e"}}, "Text=a%20b%2Bc%26d%3De"},
      {{{"Name", "Ünï/?#%"}}, "Name=%C3%9Cn%C3%AF%2F%3F%23%25"},
      {{{"Empty", ""}, {"x y", "1"}}, "Empty=&x%20y=1"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    WebForm form;
    for (const auto& [name, value] : c.fields) form.Add(name, value);
    EXPECT_EQ(form.Encode(), c.encoded);
  }
}

class WebClientTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // Needs the runtime that RuntimeTest::SetUp makes, so it comes second. Ownership of the
    // transport moves into the services; script_ only borrows it and is valid while that runtime
    // lives.
    script_ = &rt().services().Provide<WebTransport>(std::make_unique<ScriptedTransport>());
  }
  ScriptedTransport& script() { return *script_; }

 private:
  ScriptedTransport* script_ = nullptr;
};

// The address is taken by value because the coroutine outlives the caller's argument, and call is
// a local so that it lives across the wait. The vector is only pointed to and must outlive the
// routine. An entry reads like "Success hello@3": result, text, frame of resumption.
Routine FetchInto(std::string url, std::vector<std::string>* seen) {
  WebCall call = Get(url);
  const WebResponse& response = co_await call;
  seen->push_back(std::string(WebResultName(response.result)) + " " + response.text + "@" +
                  std::to_string(Runtime::Current().time().FrameCount()));
}

// Reads whether the call was done when its Update ran, i.e. after the web step.
class DoneInUpdate : public Component {
 public:
  WebCall* call = nullptr;
  // Gains an entry in each frame that finds the call done, so front() is the first such frame.
  std::vector<std::int64_t> doneFrames;
  void Update() override {
    if (call && call->Done()) doneFrames.push_back(time().FrameCount());
  }
};

TEST_F(WebClientTest, ARoutineWaitsForItsRequestAndResumesInTheFrameItsReplyArrives) {
  script().Script("http://probe.test/", ScriptedReply::Text("hello").After(0.05));
  std::vector<std::string> seen;
  rt().routines().Start(FetchInto("http://probe.test/", &seen), nullptr);
  // Start runs the routine up to its first co_await at once, so the request is sent before any
  // frame has run.
  ASSERT_EQ(script().Sent().size(), 1u);
  EXPECT_EQ(script().Sent()[0].method, WebMethod::Get);

  WebCall watched = Get("http://probe.test/");
  auto& obj = rt().objects().CreateObject("Watcher");
  auto& watcher = obj.AddComponent<DoneInUpdate>();
  // The watcher keeps a plain pointer to a local, so frames may run only while watched is in
  // scope.
  watcher.call = &watched;

  rt().RunFrames(2);  // 2/60 s < 0.05 s
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(watched.Done());
  rt().RunFrames(1);  // the third frame reaches 0.05 s: delivered in its web step
  EXPECT_EQ(seen, std::vector<std::string>{"Success hello@3"});
  ASSERT_FALSE(watcher.doneFrames.empty());
  EXPECT_EQ(watcher.doneFrames.front(), 3);
  EXPECT_EQ(WebClient::Instance().InFlight(), 0u);
}

TEST_F(WebClientTest, APostSendsItsFormInOrderAsUrlEncodedText) {
  WebForm form;
  form.Add("ProjectId", "7").Add("Signature", "a b").Add("Platform", "UDP");
  script().Script("https://backend.test/x.php", ScriptedReply::Text("ok"));
  WebCall call = Post("https://backend.test/x.php", form);
  rt().RunFrames(1);
  ASSERT_TRUE(call.Done());
  EXPECT_EQ(call.Response().text, "ok");
  ASSERT_EQ(script().Sent().size(), 1u);
  const WebRequest& sent = script().Sent()[0];
  EXPECT_EQ(sent.method, WebMethod::Post);
  EXPECT_EQ(sent.body, "ProjectId=7&Signature=a%20b&Platform=UDP");
  EXPECT_EQ(sent.contentType, "application/x-www-form-urlencoded");
}

TEST_F(WebClientTest, EachOutcomeIsToldApartWithItsText) {
  struct Case {
    const char* what;
    std::string url;
    ScriptedReply reply;
    WebResult result;
    long status;
    std::string text;
    std::string errorHas;
  };
  const std::vector<Case> cases = {
      {"success", "http://a.test/ok", ScriptedReply::Text("{}"), WebResult::Success, 200, "{}", ""},
      {"HTTP error keeps its body", "http://a.test/500", ScriptedReply::Text("oops", 500),
       WebResult::ProtocolError, 500, "oops", "500"},
      {"refused", "http://a.test/refused", ScriptedReply::Refused(), WebResult::ConnectionError, 0,
       "", "connect"},
      {"unscripted is refused", "http://a.test/nobody", ScriptedReply{}, WebResult::ConnectionError,
       0, "", "connect"},
      {"body over the cap", "http://a.test/big", ScriptedReply::Text(std::string(9 << 20, 'x')),
       WebResult::DataProcessingError, 200, "", "larger than"},
      {"not http", "ftp://a.test/file", ScriptedReply::Text("x"), WebResult::ConnectionError, 0, "",
       "Unsupported protocol"},
      {"file address", "file:///etc/passwd", ScriptedReply::Text("x"), WebResult::ConnectionError,
       0, "", "Unsupported protocol"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The nobody address is skipped so that the transport has no reply for it. The ftp and file
    // addresses do get a good reply, so their failure shows that they were turned down before the
    // transport was asked.
    if (c.url != "http://a.test/nobody") script().Script(c.url, c.reply);
    WebCall call = Get(c.url);
    EXPECT_FALSE(call.Done()) << "delivered only in a web step";
    rt().RunFrames(1);
    ASSERT_TRUE(call.Done());
    const WebResponse& r = call.Response();
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.text, c.text);
    if (c.errorHas.empty())
      EXPECT_TRUE(r.error.empty()) << r.error;
    else
      EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
    // Text() is stricter than the text field: the 500 reply keeps "oops" in the field, yet Text()
    // is an error.
    EXPECT_EQ(r.Text().ok(), c.result == WebResult::Success);
  }
  EXPECT_EQ(script().SentTo("ftp://a.test/file") + script().SentTo("file:///etc/passwd"), 0u)
      << "other schemes never reach the transport";
}

TEST_F(WebClientTest, AStalledOrLateReplyEndsByTheTotalTimeout) {
  WebRequest stalled = WebRequest::Get("http://slow.test/stall");
  stalled.limits.timeoutSeconds = 2;
  WebRequest late = WebRequest::Get("http://slow.test/late");
  // The reply is due at 3 s, past the 2 s limit, so it must end just as the stalled one does, with
  // its text never delivered.
  late.limits.timeoutSeconds = 2;
  script().Script(stalled.url, ScriptedReply::Stalled());
  script().Script(late.url, ScriptedReply::Text("too late").After(3));
  WebCall a = Send(stalled);
  WebCall b = Send(late);
  rt().RunFrames(119);
  EXPECT_FALSE(a.Done());
  EXPECT_FALSE(b.Done());
  rt().RunFrames(1);  // 120 frames of 1/60 s: 2 s
  ASSERT_TRUE(a.Done() && b.Done());
  for (const WebCall* call : {&a, &b}) {
    EXPECT_EQ(call->Response().result, WebResult::ConnectionError);
    EXPECT_NE(call->Response().error.find("timed out"), std::string::npos);
    EXPECT_TRUE(call->Response().text.empty());
  }
}

// On a stalled address this never gets past the wait. The call lives in the coroutine's frame, so
// freeing the routine destroys the call and cancels its transfer.
Routine WaitForever(std::string url) {
  WebCall call = Get(url);
  co_await call;
}

TEST_F(WebClientTest, DroppedCallsAndStoppedRoutinesCancelTheirTransfers) {
  script().Script("http://slow.test/", ScriptedReply::Stalled());
  { WebCall dropped = Get("http://slow.test/"); }
  // Serves only as a component to own the routine; its call stays null, so its Update does
  // nothing.
  auto& host = rt().objects().CreateObject("Host").AddComponent<DoneInUpdate>();
  host.StartRoutine(WaitForever("http://slow.test/"));
  rt().RunFrames(1);
  EXPECT_EQ(script().InFlight(), 1u) << "the dropped call is cancelled, the awaited one is not";
  rt().objects().Destroy(&host.gameObject());
  rt().RunFrames(3);  // destroyed, its routine freed, then the transfer dropped
  EXPECT_EQ(script().InFlight(), 0u);
  EXPECT_EQ(WebClient::Instance().InFlight(), 0u);
}

// The scripted transport spends budgets as the wire does, so the cache's tests see real limits.
TEST_F(WebClientTest, ScriptedRepliesSpendTheTightestBudget) {
  // Both requests draw on the same two budgets. The first takes 600 bytes, leaving 400 in the plan
  // and 100 on the disk. The second stops after 100 bytes, when the disk budget reaches 0, and the
  // plan ends at 300.
  auto plan = std::make_shared<ByteBudget>(ByteBudget{1000, "data plan"});
  auto disk = std::make_shared<ByteBudget>(ByteBudget{700, "room on the disk"});
  script().Script("http://media.test/a", ScriptedReply::Text(std::string(600, 'a')));
  script().Script("http://media.test/b", ScriptedReply::Text(std::string(600, 'b')));
  std::vector<WebResponse> got;
  for (const char* url : {"http://media.test/a", "http://media.test/b"}) {
    WebRequest request = WebRequest::Get(url);
    request.budgets = {plan, disk};
    WebCall call = Send(request);
    rt().RunFrames(1);
    ASSERT_TRUE(call.Done());
    // Copied, because the call goes at the end of each pass.
    got.push_back(call.Response());
  }
  EXPECT_EQ(got[0].result, WebResult::Success);
  EXPECT_EQ(got[1].result, WebResult::DataProcessingError);
  EXPECT_EQ(got[1].bytesReceived, 100u);
  EXPECT_NE(got[1].error.find("the room on the disk is used up"), std::string::npos);
  EXPECT_EQ(plan->remaining, 300u);
  EXPECT_EQ(disk->remaining, 0u);
}

}  // namespace
}  // namespace engine::web
