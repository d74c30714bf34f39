// What a hostile client tries: wrong or borrowed signatures, SQL in every field, paths out of the
// media folder (encoded too), broken and oversized forms. Each is refused and changes nothing.
#include <sys/stat.h>

#include <fstream>

#include "BackendFixture.h"
#include "backend/Exchanges.h"

namespace chainline_test {
namespace {

using SecurityTest = BackendTest;

// A refused form is still answered with status 200, so the tests tell refusals apart by body text.
// kInvalid answers a form that cannot be accepted as written, kMismatch a well-formed one whose
// signature does not hold.
const std::string kInvalid(backend::kRefusedRequest);
const std::string kMismatch(backend::kRefusedSignature);

// Takes the form by value, so the caller's form stays good and each case differs from it in one
// field. A name the form lacks changes nothing, and the request would then go out as a valid one.
Fields With(Fields form, const std::string& name, const std::string& value) {
  for (auto& [key, old] : form)
    if (key == name) old = value;
  return form;
}

Fields Without(Fields form, const std::string& name) {
  std::erase_if(form, [&](const auto& field) { return field.first == name; });
  return form;
}

TEST_F(SecurityTest, OnlyTheProjectsOwnSignatureOnItsPlatformIsAccepted) {
  // A signature that is real but belongs to another project. Sent with our own project id, it
  // shows that the pair is checked and not just whether the signature exists.
  const std::string otherProjects = "QBY-pebble-drift-5d0b7e2a91c34f68a1e2";  // project 2001's
  struct Case {
    const char* what;
    Fields form;
    std::string expected;
  };
  // The first case drops one character and adds another, so the length stays right and only the
  // content is wrong. Project 4242 is a proper number with no project behind it and gets the same
  // reply as a wrong signature, while -1 is already refused as a value.
  const std::vector<Case> cases{
      {"wrong signature", ProjectForm("Google", kSignature.substr(1) + "Q"), kMismatch},
      {"empty signature", ProjectForm("Google", ""), kMismatch},
      {"another project's signature", ProjectForm("Google", otherProjects), kMismatch},
      {"signature in other letter case", ProjectForm("Google", "qby" + kSignature.substr(3)),
       kMismatch},
      {"unknown project", With(ProjectForm(), "ProjectId", "4242"), kMismatch},
      {"project -1", With(ProjectForm(), "ProjectId", "-1"), kInvalid},
      {"unknown platform", ProjectForm("Windows"), kInvalid},
      {"platform in other letter case", ProjectForm("google"), kInvalid},
      {"no signature", Without(ProjectForm(), "Signature"), kInvalid},
      {"no project id", Without(ProjectForm(), "ProjectId"), kInvalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& path : {kProjectPath, kPlacementsPath, kMediationPath})
      EXPECT_EQ(Post(path, c.form).body, c.expected) << path;
  }
  // The media list names no requester: only a signature some project of the platform holds.
  EXPECT_EQ(Post(kMediaListPath, With(MediaListForm({"2001"}), "Signature", "x")).body, kMismatch);
  EXPECT_EQ(Post(kMediaListPath, With(MediaListForm({"2001"}), "Platform", "UDP")).body,
            R"({"Data":[]})");  // this game is on UDP too, but no campaign runs there
}

TEST_F(SecurityTest, SqlInEveryFieldIsOnlyEverAValue) {
  // The texts aim at different places a value could land in a statement: bare after a comparison,
  // inside single or double quotes, and inside a parenthesised list, which the last one closes
  // before its UNION.
  const std::vector<std::string> attacks{
      "1027 OR 1=1", "' OR '1'='1",   "1027; DROP TABLE projects; --",
      "Google' --",  "\" OR \"\"=\"", "1027) UNION SELECT signature_hash FROM projects --",
  };
  struct Exchange {
    std::string path;
    Fields form;
  };
  const std::vector<Exchange> exchanges{{kProjectPath, ProjectForm()},
                                        {kPlacementsPath, PlacementsForm()},
                                        {kMediationPath, MediationForm()},
                                        {kPromotedPath, PromotedForm()},
                                        {kMediaListPath, MediaListForm({"2001", "2002"})}};
  // Taken before the first altered request and compared with the same request at the end. A change
  // to the rows this list reads would make the two differ.
  const std::string before = Post(kMediaListPath, MediaListForm({"2001", "2002"})).body;
  for (const Exchange& exchange : exchanges) {
    // With works on a copy, so each request carries one altered field among good ones and a
    // refusal can only come from that field. Six texts in two shapes make 12 requests per field.
    for (const auto& [field, value] : exchange.form) {
      for (const std::string& attack : attacks) {
        // The second shape keeps the valid value in front, as in Google' OR '1'='1. It catches a
        // check that reads only the start of a value, such as a number parser that stops at the
        // first non-digit.
        for (const std::string& sent : {attack, value + attack}) {
          HttpReply reply = Post(exchange.path, With(exchange.form, field, sent));
          SCOPED_TRACE(exchange.path + " " + field + "=" + sent + " -> " + reply.body);
          // A value that is not exactly the expected one never reaches a successful reply...
          bool refused = reply.body == kInvalid || reply.body == kMismatch;
          // ...except the version text, which the backend does not read.
          EXPECT_TRUE(refused || field == "Version");
        }
      }
    }
  }
  // Every table is still there, with every row.
  EXPECT_EQ(Post(kMediaListPath, MediaListForm({"2001", "2002"})).body, before);
  EXPECT_EQ(Post(kPlacementsPath, PlacementsForm()).body.substr(0, 9), R"({"Data":[)");
}

TEST_F(SecurityTest, MediaLinksNeverLeaveTheMediaFolder) {
  std::filesystem::create_directories(media() / "2001");
  std::ofstream(media() / "2001" / "icon.png") << "icon";
  std::ofstream(folder() / "secret.txt") << "outside";
  // One link leads to a folder, one to a file outside and one to a file inside the media folder.
  // The last is refused as well, so the rule depends on being a link and not on where it points.
  std::filesystem::create_directory_symlink(folder(), media() / "2001" / "up");
  std::filesystem::create_symlink(folder() / "secret.txt", media() / "2001" / "link.png");
  std::filesystem::create_symlink(media() / "2001" / "icon.png", media() / "2001" / "alias.png");
  // Opening a pipe for reading normally blocks until a writer comes, so a server that treated it
  // as a plain file could hang. The result is asserted because a pipe that was never made would
  // also give 404 and prove nothing.
  ASSERT_EQ(::mkfifo((media() / "2001" / "pipe.mp4").c_str(), 0600), 0);
  struct Case {
    const char* target;
    int status;
  };
  // The first case is the control: it shows that the folder is served, so the refusals after it
  // mean something. A target whose text breaks the rules gets 400, even one like 2001//icon.png
  // that would stay inside the folder; a well-formed one that leads to no regular file gets 404.
  const std::vector<Case> cases{
      {"/torvelads/ads/2001/icon.png", 200},
      {"/torvelads/ads/../secret.txt", 400},
      {"/torvelads/ads/2001/../../secret.txt", 400},
      {"/torvelads/ads/%2e%2e/secret.txt", 400},
      {"/torvelads/ads/%2E%2E%2Fsecret.txt", 400},
      {"/torvelads/ads/..%2fsecret.txt", 400},
      {"/torvelads/ads/%252e%252e/secret.txt", 400},  // encoded twice: a literal '%' is refused
      {"/torvelads/ads/%2fetc%2fpasswd", 400},
      {"/torvelads/ads//etc/passwd", 400},
      {"/torvelads/ads/2001//icon.png", 400},
      {"/torvelads/ads/2001/./icon.png", 400},
      {"/torvelads/ads/2001\\..\\..\\secret.txt", 400},
      {"/torvelads/ads/2001/icon.png%00.mp4", 400},
      {"/torvelads/ads/2001/icon.png?x=1", 400},
      {"/torvelads/ads/2001/up/secret.txt", 404},  // a symbolic link is never followed
      {"/torvelads/ads/2001/link.png", 404},
      {"/torvelads/ads/2001/alias.png", 404},
      {"/torvelads/ads/2001/pipe.mp4", 404},
      {"/torvelads/ads/2001", 404},
      {"/torvelads/ads/", 400},
  };
  for (const Case& c : cases) {
    HttpReply reply = Get(c.target);
    EXPECT_EQ(reply.status, c.status) << c.target;
    EXPECT_EQ(reply.body.find("outside"), std::string::npos) << c.target;
  }
}

TEST_F(SecurityTest, BrokenAndOversizedFormsAreRefusedCleanly) {
  const std::string good = FormBody(ProjectForm());
  struct Case {
    const char* what;
    std::string request;
    int status;
    std::string body;
  };
  // Faults in the form itself are answered with status 200 and kInvalid; an oversized body, a
  // broken request line and an unknown route have statuses of their own. The id 4294968323 is 2^32
  // + 1027, so a parser that kept only the low 32 bits would read it as 1027.
  const std::vector<Case> cases{
      {"not a form", PostRequest(kProjectPath, R"({"ProjectId":1027})", "application/json"), 200,
       kInvalid},
      {"broken escape", PostRequest(kProjectPath, good + "&Version=%zz"), 200, kInvalid},
      {"cut escape", PostRequest(kProjectPath, good + "&x=%4"), 200, kInvalid},
      {"field twice", PostRequest(kProjectPath, good + "&ProjectId=1027"), 200, kInvalid},
      {"field without value", PostRequest(kProjectPath, good + "&Signature"), 200, kInvalid},
      {"nameless field", PostRequest(kProjectPath, good + "&=1"), 200, kInvalid},
      {"NUL in a value", PostRequest(kProjectPath, good + "&Extra=a%00b"), 200, kInvalid},
      {"line break in a value",
       PostRequest(kProjectPath, FormBody(With(ProjectForm(), "Signature", kSignature + "\n"))),
       200, kInvalid},
      {"too long a value", PostRequest(kProjectPath, good + "&Extra=" + std::string(300, 'a')), 200,
       kInvalid},
      {"too many fields",
       PostRequest(kProjectPath,
                   [&] {
                     std::string body = good;
                     // The names f0 to f69 all differ, so the form is refused for its number of
                     // fields and not for a repeated name.
                     for (int i = 0; i < 70; ++i) body += "&f" + std::to_string(i) + "=1";
                     return body;
                   }()),
       200, kInvalid},
      {"oversized body", PostRequest(kProjectPath, good + "&Pad=" + std::string(20000, 'a')), 413,
       "Invalid request: form too large"},
      {"project id with letters",
       PostRequest(kProjectPath, FormBody(With(ProjectForm(), "ProjectId", "1027abc"))), 200,
       kInvalid},
      {"project id beyond 32 bits",
       PostRequest(kProjectPath, FormBody(With(ProjectForm(), "ProjectId", "4294968323"))), 200,
       kInvalid},
      {"count larger than the ids sent",
       PostRequest(kMediaListPath, FormBody(With(MediaListForm({"2001"}), "Count", "2"))), 200,
       kInvalid},
      {"count beyond the limit",
       PostRequest(kMediaListPath, FormBody(With(MediaListForm({}), "Count", "101"))), 200,
       kInvalid},
      {"unknown brand", PostRequest(kPromotedPath, FormBody(With(PromotedForm(), "Brand", "Acme"))),
       200, kInvalid},
      {"garbage request line", "BLAH\r\n\r\n", 400, "Invalid request"},
      {"GET of an exchange", GetRequest(kProjectPath), 404, "Not Found"},
      {"a look-alike path", PostRequest("/varn/fetchprojectXphp", good), 404, "Not Found"},
  };
  for (const Case& c : cases) {
    HttpReply reply = SendRaw(server_->port(), c.request);
    EXPECT_EQ(reply.status, c.status) << c.what;
    EXPECT_EQ(reply.body, c.body) << c.what;
  }
  // The server still answers.
  EXPECT_EQ(Post(kProjectPath, ProjectForm()).body.substr(0, 11), R"({"TestAds":)");
}

TEST_F(SecurityTest, NoSignatureReachesTheLog) {
  const std::string wrong = "QBY-not-the-signature-0000000000000000000";
  Post(kProjectPath, ProjectForm("Google", wrong));
  Post(kPlacementsPath, With(PlacementsForm(), "ProjectId", "4242"));
  Post(kMediaListPath, With(MediaListForm({"2001"}), "Signature", wrong));
  SendRaw(server_->port(), PostRequest(kProjectPath, FormBody(ProjectForm()) + "&ProjectId=1"));
  std::vector<std::string> lines = LogLines();
  // Without this the loop below would also pass on an empty log.
  EXPECT_GE(lines.size(), 4u);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find(kSignature), std::string::npos) << line;
    EXPECT_EQ(line.find(wrong), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace chainline_test
