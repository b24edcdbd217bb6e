// Presenting and dismissing windows, saved backgrounds, update events, hit
// testing and sizing.
#include "toolkit/windows/window_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "platform/screen.h"
#include "tests/support/pixel_rules.h"
#include "tests/support/toolkit_fixture.h"
#include "toolkit/dialogs/dialog_manager.h"

namespace {

// Two windows that overlap, a wide one, a dialog with two items.
const char kResources[] =
    "WIND\n601|100|100|200|300|Ten chars!|\n"
    "WIND\n602|150|200|300|400|Second|\n"
    "WIND\n603|200|10|460|310|Wide|\n"
    "WIND\n604|200|10|460|284|Narrow|\n"
    "DLOG\n700|4|700|250|350|350|550|Dialog|\n"
    "DITL\n700|2|\n4|10|10|30|80|OK|\n1|40|10|60|150|Text|\n";

class WindowManagerTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    LoadResources(kResources);
  }
  WindowHead* Win(int number) { return FindWindowByID(number); }
};

TEST_F(WindowManagerTest, PresentDrawsFrameAndTitleAndDismissPutsTheScreenBack) {
  WindowHead* w = Win(601);
  PresentWindow(w);
  EXPECT_TRUE(w->visible);
  EXPECT_EQ(windowManager.frontWindow, w);
  // Content colour 11 inside, outline 0, title bar colour 8 above.
  EXPECT_EQ(screen.pixels[150][200], 11);
  EXPECT_EQ(screen.pixels[100][150], 0);
  EXPECT_EQ(screen.pixels[150][100], 0);
  EXPECT_EQ(screen.pixels[92][102], 8);
  EXPECT_EQ(screen.pixels[85][150], 0) << "the title bar's top edge";
  DismissWindow(w);
  EXPECT_FALSE(w->visible);
  EXPECT_EQ(CountColor(0, 0, 639, 479, 3), 640 * 480) << "the desktop is back";
  EXPECT_TRUE(recordedUpdates.empty());
}

TEST_F(WindowManagerTest, TitleIsCentredByTheTextFontMetrics) {
  WindowHead* w = Win(601);
  PresentWindow(w);
  // 10 characters between left 100 and right 300 start at 200 - 5 x 6 = 170:
  // nothing of the title lies left of x 170.
  int leftmostInk = 640;
  for (int y = 86; y < 100; ++y) {
    for (int x = 101; x < 300; ++x) {
      if (screen.pixels[y][x] == 0) leftmostInk = std::min(leftmostInk, x);
    }
  }
  EXPECT_GE(leftmostInk, 170);
  EXPECT_LE(leftmostInk, 172);
}

TEST_F(WindowManagerTest, ALongTitleIsShortenedInsideItsBarAndLeavesNothingBehind) {
  WindowHead* w = Win(601);  // 200 pixels wide
  PresentWindow(w);
  const std::vector<uint8_t> before(&screen.pixels[0][0],
                                    &screen.pixels[0][0] + sizeof screen.pixels);
  const Box bar{w->bounds.left, w->bounds.top - kTitleBarHeight, w->bounds.right, w->bounds.top};
  struct Case {
    const char* label;
    std::string title;
  };
  const Case cases[] = {
      {"80 wide letters", std::string(80, 'W')},
      {"a long file name", "a-document-named-at-length-for-the-window-title.ls"},
      {"then a short one", "Ten chars!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DrawWindowTitle(*w, c.title.c_str());
    EXPECT_STREQ(w->title, c.title.c_str()) << "the window keeps its whole title";
    // Outside the bar the screen is as it was; inside, the title's ink keeps
    // the margins at both ends.
    EXPECT_EQ(Mismatches([&](int x, int y) {
                return InBox(bar, x, y) ? screen.pixels[y][x] : before[y * kScreenWidth + x];
              }),
              "");
    int leftmost = 640, rightmost = -1;
    for (int y = bar.top + 1; y < bar.bottom; ++y) {
      for (int x = bar.left + 1; x < bar.right; ++x) {
        if (screen.pixels[y][x] != 0) continue;
        leftmost = std::min(leftmost, x);
        rightmost = std::max(rightmost, x);
      }
    }
    EXPECT_GE(leftmost, bar.left + kTitleMargin);
    EXPECT_LE(rightmost, bar.right - kTitleMargin);
    if (c.title.size() > 20) {
      EXPECT_GT(rightmost - leftmost, (bar.right - bar.left) * 3 / 4) << "the bar is used";
    }
  }
  // The last title stands where a window presented with it draws it.
  const std::vector<uint8_t> last(&screen.pixels[0][0],
                                  &screen.pixels[0][0] + sizeof screen.pixels);
  DismissWindow(w);
  PresentWindow(w);
  EXPECT_EQ(Mismatches([&](int x, int y) { return last[y * kScreenWidth + x]; }), "");
}

TEST_F(WindowManagerTest, LargeWindowsAreSavedInTwoHalves) {
  // 300 wide and 260 high with the title bar: two halves; 274 wide: one image.
  PresentWindow(Win(603));
  EXPECT_EQ(windowManager.savedSingle, nullptr);
  ASSERT_NE(windowManager.savedLeftHalf, nullptr);
  ASSERT_NE(windowManager.savedRightHalf, nullptr);
  DismissWindow(Win(603));
  EXPECT_EQ(CountColor(0, 0, 639, 479, 3), 640 * 480);
  PresentWindow(Win(604));
  EXPECT_NE(windowManager.savedSingle, nullptr);
  EXPECT_EQ(windowManager.savedLeftHalf, nullptr);
  DismissWindow(Win(604));
  EXPECT_EQ(CountColor(0, 0, 639, 479, 3), 640 * 480);
}

TEST_F(WindowManagerTest, WithoutItsBackgroundTheWindowsBehindRedrawThroughUpdates) {
  WindowHead* first = Win(601);
  WindowHead* second = Win(602);
  DlogRecord* dialog = FindDialog(700);
  PresentWindow(first);
  PresentWindow(dialog);
  DrawDialogItems(dialog);
  PresentWindow(second);  // the saved background is now the second window's
  recordedUpdates.clear();
  DismissWindow(dialog);  // nothing saved for it: redraw behind
  EXPECT_NE(windowManager.savedSingle, nullptr) << "the second window's background is kept";
  // Windows first, in list order, then the previous front window.
  ASSERT_EQ(recordedUpdates.size(), 2u);
  EXPECT_EQ(recordedUpdates[0].kind, Update);
  EXPECT_EQ(recordedUpdates[0].windowNumber, 601);
  EXPECT_EQ(recordedUpdates[1].windowNumber, 602);
}

TEST_F(WindowManagerTest, DismissingAHiddenWindowChangesNothing) {
  PresentWindow(Win(601));
  WindowHead* front = windowManager.frontWindow;
  DismissWindow(Win(602));
  EXPECT_EQ(windowManager.frontWindow, front);
  EXPECT_TRUE(recordedUpdates.empty());
}

TEST_F(WindowManagerTest, FrontHistoryGoesBackOneStep) {
  PresentWindow(Win(601));
  PresentWindow(Win(602));
  PresentWindow(Win(604));
  DismissWindow(Win(604));
  EXPECT_EQ(windowManager.frontWindow, Win(602));
  DismissWindow(Win(602));
  EXPECT_EQ(windowManager.frontWindow, Win(602)) << "the history does not go further back";
}

TEST_F(WindowManagerTest, LocatesMenuBarContentAndNothing) {
  PresentWindow(Win(601));
  PresentWindow(Win(602));
  DlogRecord* dialog = FindDialog(700);
  PresentWindow(dialog);
  DrawDialogItems(dialog);
  struct Case {
    const char* label;
    int h, v;
    int part;
    int window;  // number, 0 for none
  };
  const Case cases[] = {
      {"row 19 is the bar, even over a window", 150, 19, partMenuBar, 0},
      {"row 20 is tested against windows", 5, 20, partNone, 0},
      {"inside the first window", 150, 120, partContent, 601},
      {"overlap: the window in front wins", 250, 180, partContent, 602},
      {"only the second window", 320, 250, partContent, 602},
      {"title bar", 150, 95, partNone, 0},
      {"dialog item", 365, 265, partContent, 700},
      {"dialog background over a window's content", 355, 285, partContent, 700},
      {"dialog background elsewhere", 520, 340, partContent, 700},
      {"right of the dialog", 560, 340, partNone, 0},
      {"right edge counts", 300, 130, partContent, 601},
  };
  for (const Case& c : cases) {
    WindowHead* found = nullptr;
    EXPECT_EQ(LocateWindowPart(c.h, c.v, &found), c.part) << c.label;
    EXPECT_EQ(found != nullptr ? found->number : 0, c.window) << c.label;
  }
}

// The front-to-back order follows every present and dismiss, further back
// than the two-step front history: after the dialog and then the second
// window go, the first window is found again where they overlapped it.
TEST_F(WindowManagerTest, LocatingFollowsTheOrderOfPresentingAndDismissing) {
  DlogRecord* dialog = FindDialog(700);
  auto at = [](int h, int v) {
    WindowHead* found = nullptr;
    return LocateWindowPart(h, v, &found) == partContent ? found->number : 0;
  };
  PresentWindow(Win(602));
  PresentWindow(Win(601));
  EXPECT_EQ(at(250, 180), 601) << "presented last";
  PresentWindow(dialog);
  EXPECT_EQ(at(355, 285), 700);
  PresentWindow(Win(602));
  EXPECT_EQ(at(250, 180), 602) << "presented again: in front once more";
  EXPECT_EQ(at(355, 285), 602);
  DismissWindow(dialog);
  DismissWindow(Win(602));
  EXPECT_EQ(at(250, 180), 601);
  EXPECT_EQ(at(355, 285), 0);
  // Shown without being presented: still found, behind the presented ones.
  Win(602)->visible = 1;
  EXPECT_EQ(at(250, 180), 601);
  EXPECT_EQ(at(350, 250), 602);
}

// Without the dialog manager's hooks a redraw would leave dialogs blank;
// the window manager stops instead and says where.
TEST_F(WindowManagerTest, AMissingDialogHookStopsWithFileAndLine) {
  DlogRecord* dialog = FindDialog(700);
  PresentWindow(Win(601));
  PresentWindow(dialog);
  ResetDialogManager();  // the hooks stay: only the window manager forgets them
  DismissWindow(dialog);
  PresentWindow(dialog);
  SetDialogHooks(nullptr, nullptr);
  EXPECT_DEATH(DismissWindow(dialog),
               "internal error at .*window_manager\\.cpp:[0-9]+: the setCurrentDialog hook is "
               "not registered");
}

TEST_F(WindowManagerTest, ResizeGivesTheUncoveredAreaBackToTheDesktopAndTheWindowsUnder) {
  WindowHead* under = Win(601);
  WindowHead* w = Win(602);
  PresentWindow(under);
  PresentWindow(w);
  ResizeWindow(w, 100, 50);
  EXPECT_EQ(w->bounds.right, 300);
  EXPECT_EQ(w->bounds.bottom, 200);
  EXPECT_TRUE(w->visible);
  // Every pixel as if the two windows had been presented at these sizes on
  // an empty desktop: no window colour left where 602 stood.
  std::vector<uint8_t> after(&screen.pixels[0][0], &screen.pixels[0][0] + sizeof screen.pixels);
  FillScreen(3);
  PresentWindow(under);
  PresentWindow(w);
  EXPECT_EQ(Mismatches([&](int x, int y) { return after[y * kScreenWidth + x]; }), "");
  MoveWindowTo(w, 20, 30);
  EXPECT_EQ(w->bounds.left, 20);
  EXPECT_EQ(w->bounds.top, 30);
  EXPECT_EQ(w->bounds.right, 120);
  EXPECT_EQ(w->bounds.bottom, 80);
}

TEST_F(WindowManagerTest, ResizeKeepsTheWindowWhollyOnTheScreen) {
  struct Case {
    int left, width, height;
    int wantLeft, wantRight, wantBottom;
  };
  const Case cases[] = {
      {200, 300, 100, 200, 500, 250},  // fits where it stands
      {600, 100, 100, 539, 639, 250},  // moves left just enough
      {10, 640, 100, 0, 639, 250},     // as wide as the screen: cut at the last column
      {10, 100, 400, 10, 110, 479},    // too tall: cut at the last row
  };
  for (const Case& c : cases) {
    FillScreen(3);
    WindowHead* w = Win(602);
    MoveWindowTo(w, c.left, 150);
    PresentWindow(w);
    ResizeWindow(w, c.width, c.height);
    const Rectangle& r = w->bounds;
    EXPECT_EQ(r.left, c.wantLeft) << c.left << "/" << c.width;
    EXPECT_EQ(r.right, c.wantRight) << c.left << "/" << c.width;
    EXPECT_EQ(r.bottom, c.wantBottom) << c.left << "/" << c.width;
    // The whole outline is on the screen and drawn.
    Box outline{r.left, r.top, r.right, r.bottom};
    EXPECT_EQ(
        Mismatches(outline,
                   [&](int x, int y) { return OnBorder(outline, x, y) ? 0 : screen.pixels[y][x]; }),
        "")
        << c.left << "/" << c.width;
    DismissWindow(w);
  }
}

TEST_F(WindowManagerTest, NoWindowsAtAllIsFatal) {
  ResetResources();
  EXPECT_EXIT(FindWindowByID(601), ::testing::ExitedWithCode(1), "");
}

}  // namespace
