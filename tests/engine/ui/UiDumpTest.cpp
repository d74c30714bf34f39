/*
 * Checks the JSON lines that UiDump writes about what the screen shows: which elements appear,
 * with what kind and rectangle, and when a new line is due. The dump is opened on the runtime, and
 * running frames is what makes it write, so the tests change the interface, run a frame and read
 * the file back. Rectangles in the output count y down from the top of the screen, while the
 * layout data counts it upward.
 */
#include "engine/ui/UiDump.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/TempRuntime.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// A 1280x720 canvas on the 1280x720 screen (canvas units are pixels): a menu panel with a play
// button and its label, a volume slider, a hidden picture and an empty text; a dialogue over it
// and an advert at the top left.
constexpr const char* kScreen = R"({"name": "UI", "children": [
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
   "children": [
    {"name": "Menu", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "UiRole", "role": "Panel"}], "children": [
      {"name": "Play", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, 100], "sizeDelta": [200, 100]},
        {"type": "Image"}, {"type": "Button"}],
       "children": [
        {"name": "Label", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "Say \"go\"\nnow"}]}]},
      {"name": "Volume", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [400, 40]},
        {"type": "Slider"}]},
      {"name": "Clear", "components": [
        {"type": "RectTransform", "sizeDelta": [10, 10]}, {"type": "Image", "color": [1, 1, 1, 0]}]},
      {"name": "Empty", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
      {"name": "Group", "components": [{"type": "RectTransform"}]}]},
    {"name": "Question", "active": false, "components": [
      {"type": "RectTransform", "sizeDelta": [400, 300]}, {"type": "UiRole", "role": "Dialogue"},
      {"type": "Image"}]},
    {"name": "Icon", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
       "anchoredPosition": [10.004, -20.5], "sizeDelta": [64, 64]},
      {"type": "UiRole", "role": "Advert"}, {"type": "RawImage"}]}]}]})";

constexpr const char* kFirstLine =
    R"({"t":0.017,"screen":[1280,720],"elements":[)"
    R"({"path":"UI(Clone)/Canvas/Menu","kind":"panel","rect":[0,0,1280,720]},)"
    R"({"path":"UI(Clone)/Canvas/Menu/Play","kind":"button","rect":[540,210,200,100]},)"
    R"({"path":"UI(Clone)/Canvas/Menu/Play/Label","kind":"text","rect":[540,210,200,100],)"
    R"("text":"Say \"go\"\nnow"},)"
    R"({"path":"UI(Clone)/Canvas/Menu/Volume","kind":"slider","rect":[440,540,400,40]},)"
    R"({"path":"UI(Clone)/Canvas/Icon","kind":"advert","rect":[10,20.5,64,64]}]})";

class UiDumpTest : public chainline_test::RuntimeTest {
 protected:
  // The dump is opened once the screen exists and before a frame has run, so the first frame
  // writes the first line.
  void SetUp() override {
    RuntimeTest::SetUp();
    PutResource("UI", kScreen);
    ui_ = rt().objects().Instantiate("UI");
    ASSERT_NE(ui_, nullptr);
    auto dump = UiDump::Open(rt(), File());
    ASSERT_TRUE(dump) << dump.message();
    dump_ = std::move(*dump);
  }
  void TearDown() override {
    // GoogleTest destroys the fixture's members after TearDown, which would keep the dump alive
    // through the base TearDown. It was opened on the runtime, so it is let go first.
    dump_.reset();
    RuntimeTest::TearDown();
  }
  std::filesystem::path File() const { return folder() / "ui.jsonl"; }
  std::vector<std::string> Lines() const {
    // Reads the whole file again on each call while the dump is still alive, so a line must have
    // reached the file by the end of its frame. A file that cannot be opened gives no lines.
    std::ifstream in(File());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  GameObject& At(const std::string& path) { return *ui_->Find(path); }

  GameObject* ui_ = nullptr;
  std::unique_ptr<UiDump> dump_;
};

TEST_F(UiDumpTest, OneLineListsTheVisibleElementsInDrawingOrder) {
  rt().Frame();
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0], kFirstLine);
}

TEST_F(UiDumpTest, ALineIsWrittenOnlyWhenWhatShowsOrWhereChanges) {
  rt().RunFrames(5);
  EXPECT_EQ(Lines().size(), 1u) << "nothing changed";

  At("Canvas/Menu/Play/Label").GetComponent<Text>()->text = "GO";
  rt().Frame();
  EXPECT_EQ(Lines().size(), 1u) << "a text alone writes no line";

  // Play's x becomes 540.001, which is still written as 540.
  At("Canvas/Menu/Play").GetComponent<RectTransform>()->anchoredPosition.x = 0.001f;
  rt().Frame();
  EXPECT_EQ(Lines().size(), 1u) << "too small a move to show in the line";

  struct Step {
    const char* what;
    std::function<void()> change;
    std::string expect;  // in the new line
  };
  // The steps build on each other and run in this order. The first one's line carries the text GO
  // set above, which wrote no line of its own. Label stretches over Play, so both rectangles move
  // from 540 to 550.
  const std::vector<Step> steps = {
      {"a move",
       [&] { At("Canvas/Menu/Play").GetComponent<RectTransform>()->anchoredPosition.x = 10; },
       R"("rect":[550,210,200,100]},{"path":"UI(Clone)/Canvas/Menu/Play/Label","kind":"text",)"
       R"("rect":[550,210,200,100],"text":"GO"})"},
      {"a dialogue opened", [&] { At("Canvas/Question").SetActive(true); },
       R"({"path":"UI(Clone)/Canvas/Question","kind":"dialogue","rect":[440,210,400,300]})"},
      {"a picture shown", [&] { At("Canvas/Menu/Clear").GetComponent<Image>()->color.a = 1; },
       R"({"path":"UI(Clone)/Canvas/Menu/Clear","kind":"image","rect":[635,355,10,10]})"},
      {"the screen resized", [&] { rt().screen().SetSize(2560, 1440); }, R"("screen":[2560,1440])"},
  };
  std::size_t lines = 1;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    rt().Frame();
    // Each step must add exactly one line. A mismatch ends the test here, before the last line is
    // read.
    ASSERT_EQ(Lines().size(), ++lines);
    EXPECT_NE(Lines().back().find(step.expect), std::string::npos) << Lines().back();
  }

  At("Canvas/Question").SetActive(false);
  rt().Frame();
  ASSERT_EQ(Lines().size(), ++lines);
  EXPECT_EQ(Lines().back().find("Question"), std::string::npos) << "closed: gone from the line";
}

TEST_F(UiDumpTest, AFileThatCannotBeWrittenIsNamed) {
  // The folder "missing" is not created, so the file cannot be opened for writing.
  const auto bad = folder() / "missing" / "ui.jsonl";
  auto dump = UiDump::Open(rt(), bad);
  ASSERT_FALSE(dump);
  EXPECT_NE(dump.message().find(bad.string()), std::string::npos) << dump.message();
}

}  // namespace
}  // namespace engine
