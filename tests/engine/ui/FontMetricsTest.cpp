// The shipped font measured without drawing: widths, line breaks and where a block of text lands
// in its rectangle, as the renderer lays text out.
#include "engine/ui/FontMetrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/TempFolder.h"

namespace engine {
namespace {

class FontMetricsTest : public chainline_test::TempFolderTest {
 protected:
  void SetUp() override {
    auto loaded = FontMetrics::Load(std::string(CHAINLINE_BUILD_ASSETS) + "/Fonts/DejaVuSans.ttf");
    // A failed load ends SetUp here, and gtest then skips the test body, so no test measures with
    // an empty font_.
    ASSERT_TRUE(loaded) << loaded.message();
    font_ = *loaded;
  }
  // BreakLines reports each line as a begin and an exclusive end within text; the pieces are cut
  // out here so that tests can compare plain strings.
  std::vector<std::string> Lines(const std::string& text, float size, float width) {
    std::vector<TextLine> lines;
    font_.BreakLines(text, size, width, lines);
    std::vector<std::string> out;
    for (const TextLine& line : lines)
      out.push_back(text.substr(line.begin, line.end - line.begin));
    return out;
  }
  FontMetrics font_;
};

TEST_F(FontMetricsTest, AFileThatIsNoFontIsNamed) {
  auto missing = FontMetrics::Load(folder() / "none.ttf");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.message().find("none.ttf"), std::string::npos);
  // Asserted, so that the second load fails over the file's content and not over its absence,
  // which is covered above.
  ASSERT_TRUE(files::WriteAtomically(folder() / "bad.ttf", "not a font"));
  auto bad = FontMetrics::Load(folder() / "bad.ttf");
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.message().find("bad.ttf"), std::string::npos);
}

TEST_F(FontMetricsTest, WidthsScaleWithTheSizeAndUnknownCharactersMeasureAsQuestionMarks) {
  const float small = font_.LineWidth("GOT IT", 20);
  // A floor above zero: were every width 0, the doubling check below would hold as well.
  EXPECT_GT(small, 40);
  EXPECT_NEAR(font_.LineWidth("GOT IT", 40), 2 * small, 0.01);
  EXPECT_LT(font_.LineWidth("iiii", 40), font_.LineWidth("WWWW", 40));
  // Three UTF-8 bytes make one character, so the width must be that of one question mark, not
  // three.
  EXPECT_FLOAT_EQ(font_.LineWidth("\xe2\x98\x83", 40), font_.LineWidth("?", 40)) << "a snowman";
  EXPECT_FLOAT_EQ(font_.LineWidth("\xc3\xa9", 40), font_.Advance(U'\u00e9') * 40 / 64)
      << "Latin-1 has its own glyphs";
}

TEST_F(FontMetricsTest, LinesBreakAtNewlinesAndWrapAtSpacesAsTheRendererDrawsThem) {
  using Names = std::vector<std::string>;
  // Measured rather than written down: one unit more than the first three words need leaves no
  // room for "TO", whatever the glyph widths.
  const float one = font_.LineWidth("LIFT YOUR FINGER", 40);
  EXPECT_EQ(Lines("LIFT YOUR FINGER TO BRAKE", 40, one + 1),
            (Names{"LIFT YOUR FINGER", "TO BRAKE"}));
  EXPECT_EQ(Lines("Coins go.\nThis cannot be undone.", 40, 0),
            (Names{"Coins go.", "This cannot be undone."}))
      << "no wrapping without a width";
  EXPECT_EQ(Lines("Unbreakable", 40, 10), (Names{"Unbreakable"})) << "a word wider keeps its line";
  EXPECT_EQ(Lines("a  b", 40, font_.LineWidth("a", 40) + 1), (Names{"a", "b"}))
      << "the spaces at a wrap are dropped";
}

TEST_F(FontMetricsTest, ATextBoxLandsInItsRectangleByTheAlignment) {
  const Rect rect{100, 200, 400, 100};
  const float width = font_.LineWidth("PLAY", 30);
  // LineHeight is given at the base size, so it scales by 30 / kBasePixels.
  const float height = font_.LineHeight() * 30 / FontMetrics::kBasePixels;
  const Rect centred = font_.TextBox("PLAY", 30, rect, TextAlignment::MiddleCenter);
  // The free space is split evenly: a text 80 wide would start at 100 + (400 - 80) / 2 = 260.
  EXPECT_NEAR(centred.x, 100 + (400 - width) / 2, 0.01);
  EXPECT_NEAR(centred.y, 200 + (100 - height) / 2, 0.01);
  EXPECT_NEAR(centred.width, width, 0.01);
  EXPECT_NEAR(centred.height, height, 0.01);
  const Rect corner = font_.TextBox("PLAY\nNOW", 30, rect, TextAlignment::UpperRight);
  // The right edge is 100 + 400 = 500 and the upper one 200 + 100 = 300: y grows upwards, so a
  // second line extends the box down from 300.
  EXPECT_NEAR(corner.x + corner.width, 500, 0.01);
  EXPECT_NEAR(corner.y + corner.height, 300, 0.01);
  EXPECT_NEAR(corner.height, 2 * height, 0.01);
}

}  // namespace
}  // namespace engine
