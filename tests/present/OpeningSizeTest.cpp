// The size the window opens at: the command line's, else the one kept from the last launch when
// it still fits, else the default within the display.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "present/Window.h"

namespace {

using Size = engine::KeptWindow::Size;

// Each row is one call of OpeningSize, with 1280x720 as the options' own size. A kept 1600x1200 on
// a 1920x1080 display is refused because 1200 exceeds 1080, and 1280x720 opens. A kept 1200x700 on
// 1024x640 is refused too, but there the default is itself cut to 1024x640.
TEST(OpeningSizeTest, TheKeptSizeIsUsedOnlyWhenNothingWasAskedAndItFits) {
  struct Case {
    const char* what;
    bool asked;
    std::optional<Size> kept;
    // Empty when the display's size is unknown: no upper limit applies then, so 3000x2000 is
    // expected to open as kept.
    std::optional<Size> display;
    Size opens;
    const char* why;  // part of the reason a kept size was refused, "" when none
  };
  const Case cases[] = {
      {"nothing kept", false, std::nullopt, Size{1920, 1080}, {1280, 720}, ""},
      {"kept and fits", false, Size{1600, 900}, Size{1920, 1080}, {1600, 900}, ""},
      {"the whole display", false, Size{1920, 1080}, Size{1920, 1080}, {1920, 1080}, ""},
      {"asked for wins", true, Size{1600, 900}, Size{1920, 1080}, {1280, 720}, ""},
      {"below the minimum",
       false,
       Size{640, 480},
       Size{1920, 1080},
       {1280, 720},
       "640x480 is smaller than 800x600"},
      {"too tall for the display",
       false,
       Size{1600, 1200},
       Size{1920, 1080},
       {1280, 720},
       "larger than the display (1920x1080)"},
      {"display unknown", false, Size{3000, 2000}, std::nullopt, {3000, 2000}, ""},
      {"the default on a small display", false, std::nullopt, Size{1024, 600}, {1024, 600}, ""},
      {"never below the minimum", false, std::nullopt, Size{640, 480}, {800, 600}, ""},
      {"refused for a small display",
       false,
       Size{1200, 700},
       Size{1024, 640},
       {1024, 640},
       "larger than the display (1024x640); opening at 1024x640"},
      {"asked for beyond the display", true, std::nullopt, Size{1024, 600}, {1280, 720}, ""},
  };
  for (const Case& c : cases) {
    // These numbers stand for the asked size or for the default, and sizeAsked tells which. As
    // asked they stay 1280x720 even on 1024x600, as the default they shrink.
    present::WindowOptions options{.title = "t", .width = 1280, .height = 720};
    options.sizeAsked = c.asked;
    options.keptSize = c.kept;
    std::string why;
    EXPECT_EQ(present::OpeningSize(options, c.display, &why), c.opens) << c.what;
    // An empty expectation demands that no reason was written at all.
    if (*c.why)
      EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
    else
      EXPECT_EQ(why, "") << c.what;
  }
}

}  // namespace
