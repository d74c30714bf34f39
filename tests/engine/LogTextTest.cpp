// Outside text made fit for one log line: what is escaped, what is kept, and where it is cut.
#include "engine/LogText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

TEST(LogTextTest, EscapesWhatCouldBreakALineOrDriveATerminal) {
  struct Case {
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {"plain text", "plain text"},
      {"a\r\nb\tc", "a\\r\\nb\\tc"},
      {"nul\0here"s, "nul\\0here"},
      {"\x1b[2Jwiped", "\\x1b[2Jwiped"},
      {"del\x7f", "del\\x7f"},
      {"back\\slash", "back\\\\slash"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},  // UTF-8 is kept
      {"bad \xff\xfe byte", "bad \\xff\\xfe byte"},
      {"cut \xe2\x82", "cut \\xe2\\x82"},    // a sequence missing its end
      {"over \xc0\xaf", "over \\xc0\\xaf"},  // an overlong slash
      {"csi \xc2\x9b"
       "31m",
       "csi \\u009b31m"},  // C1 control
      {"rtl \xe2\x80\xae"
       "gpj.exe",
       "rtl \\u202egpj.exe"},
      {"line\xe2\x80\xa8sep", "line\\u2028sep"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::LogSafe(c.in), c.out) << c.out;
}

TEST(LogTextTest, CutsAtTheLimitNeverInsideAnEscapeOrACharacterAndSaysHowMuchIsLeft) {
  EXPECT_EQ(engine::LogSafe(std::string(10, 'x'), 10), std::string(10, 'x'));
  EXPECT_EQ(engine::LogSafe(std::string(12, 'x'), 10),
            std::string(10, 'x') + " [2 more bytes not shown]");
  // The escape needs two characters and only one is left of the 9, so it is dropped whole. The
  // next case does the same with a two-byte character.
  EXPECT_EQ(engine::LogSafe("abcdefgh\n", 9), "abcdefgh [1 more bytes not shown]");
  EXPECT_EQ(engine::LogSafe("abcdefgh\xc3\xa9", 9), "abcdefgh [2 more bytes not shown]");
  const std::string flood(100000, '\0');
  // The limit counts output, not input: 150 zero bytes at two characters each are shown, and
  // 100000 - 150 = 99850 are left. The extra 40 is room for the notice.
  const std::string logged = engine::LogSafe(flood);
  EXPECT_LE(logged.size(), engine::kLoggedTextBytes + 40);
  EXPECT_NE(logged.find("[99850 more bytes not shown]"), std::string::npos) << logged;
}

TEST(LogTextTest, AWholeLineKeepsItsEscapesAndLosesItsControlBytes) {
  // LogSafeLine leaves backslashes alone, unlike LogSafe, so parts escaped earlier can be put into
  // a line.
  const std::string quoted = engine::LogSafe("a\nb");
  EXPECT_EQ(engine::LogSafeLine("Reply: " + quoted), "Reply: a\\nb") << "not escaped twice";
  EXPECT_EQ(engine::LogSafeLine("raw\r\nline"), "raw\\r\\nline");
  EXPECT_EQ(engine::LogSafeLine(std::string(5000, 'y')).size(), 5000u) << "never cut";
}

}  // namespace
