/*
 * One VisitActions method serves two uses of ActionVisitor: built with a name it picks out that
 * action to be called, built without one it lists the names.
 */
#include "engine/Actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

struct Panel {
  void Open() { calls.push_back("open"); }
  std::vector<std::string> calls;
};
struct MenuPanel : Panel {
  void Close() { calls.push_back("close"); }
  void VisitActions(ActionVisitor& a) {
    a.Action("Open", this, &MenuPanel::Open);  // inherited from Panel
    a.Action("Close", this, &MenuPanel::Close);
    a.Action("Open", [this] { calls.push_back("second open"); });  // the first of a name wins
    a.Action("Both", [this] {
      Open();
      Close();
    });
  }
};

TEST(ActionsTest, FindsActionsByNameAndListsThem) {
  MenuPanel panel;
  for (const char* name : {"Open", "Close", "Both"}) {
    ActionVisitor finder(name);
    panel.VisitActions(finder);
    ASSERT_TRUE(finder.Found()) << name;
    // Found() gives the callable itself; the second pair of parentheses runs it.
    finder.Found()();
  }
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"open", "close", "open", "close"}));

  ActionVisitor missing("Nope");
  panel.VisitActions(missing);
  EXPECT_FALSE(missing.Found());

  ActionVisitor lister;
  panel.VisitActions(lister);
  // Listing keeps the repeated "Open", in the order visited, although a search by name stops at
  // the first.
  EXPECT_EQ(lister.Names(), (std::vector<std::string>{"Open", "Close", "Open", "Both"}));
}

}  // namespace
}  // namespace engine
