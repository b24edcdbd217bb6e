// The menu bar's layout, pulling menus down and tracking them, check marks,
// enabled states and command keys.
#include "toolkit/menus/menu_manager.h"

#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/input_script.h"
#include "platform/screen.h"
#include "tests/support/input_steps.h"
#include "tests/support/toolkit_fixture.h"
#include "toolkit/graphics/colour_roles.h"
#include "toolkit/graphics/events.h"

namespace {

const char kResources[] =
    "PICT\n999|0|0|2|2|\n01\n10\n"
    "MENU\n400|2|Apple|\n About|A|\n Help|H|\n"
    "MENU\n401|5|File|\n Open...|O|\n Quit|Q|\n Again|O|\n Lower|q|\n Help too|H|\n"
    "MBAR\n2|400|401|\n";

class MenuTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    LoadResources(kResources);
    PaintMenuBar();
  }
  // The middle row of item i (from 0) of the File menu.
  static int ItemRow(int i) { return 20 + i * 14 + 6; }
  // Over a patterned screen, the steps from a press on a title choose
  // expected, use every step, and leave the screen as it was.
  void ChooseOnAPattern(const std::vector<ScriptStep>& steps, MenuChoice expected) {
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x)
        screen.pixels[y][x] = static_cast<uint8_t>(x % 7);
    }
    PaintMenuBar();
    std::vector<uint8_t> before(&screen.pixels[0][0], &screen.pixels[0][0] + 640 * 480);
    Play(steps);
    EXPECT_EQ(TrackMenuBar(steps[0].h, steps[0].v), expected);
    EXPECT_FALSE(InputScriptHasSteps());
    std::vector<uint8_t> after(&screen.pixels[0][0], &screen.pixels[0][0] + 640 * 480);
    EXPECT_EQ(after, before) << "the screen under the menu comes back";
  }
};

TEST_F(MenuTest, BarLaysTitlesOutByTheTextFont) {
  Menu* apple = FindMenuByID(400);
  Menu* file = FindMenuByID(401);
  EXPECT_EQ(apple->titleRect.left, 0);
  EXPECT_EQ(apple->titleRect.right, 45);
  EXPECT_EQ(file->titleRect.left, 45);
  EXPECT_EQ(file->titleRect.right, 84);
  EXPECT_EQ(file->pullDown.left, 49);
  // Picture 999 stands at (8, 1)-(26, 19), outlined in black; no title text.
  EXPECT_EQ(screen.pixels[1][8], 0);
  EXPECT_EQ(screen.pixels[19][26], 0);
  EXPECT_EQ(screen.pixels[10][30], 9) << "menu bar colour right of the picture";
  EXPECT_EQ(CountColor(27, 0, 44, 20, 0), 0) << "no text after the picture";
  EXPECT_GT(CountColor(49, 4, 84, 19, 0), 10) << "the File title";
}

TEST_F(MenuTest, APressRightOfTheTitlesChoosesNothingAndDrawsNothing) {
  uint32_t before = screen.changeCount;
  Play({PressAt(0, 300, 10), ReleaseAt(5, 300, 10)});
  EXPECT_EQ(TrackMenuBar(300, 10), 0u);
  EXPECT_EQ(screen.changeCount, before);
}

TEST_F(MenuTest, TrackingChoosesWhereTheButtonComesUp) {
  struct Case {
    const char* label;
    std::vector<ScriptStep> steps;
    MenuChoice expected;
  };
  const Case cases[] = {
      {"second item",
       {PressAt(0, 60, 10), MoveTo(5, 60, ItemRow(1)), ReleaseAt(9, 60, ItemRow(1))},
       MakeMenuChoice(401, 2)},
      {"sideways out keeps the item",
       {PressAt(0, 60, 10), MoveTo(5, 60, ItemRow(0)), MoveTo(9, 400, ItemRow(3)),
        ReleaseAt(12, 400, ItemRow(3))},
       MakeMenuChoice(401, 1)},
      {"below the last item",
       {PressAt(0, 60, 10), MoveTo(5, 60, ItemRow(1)), MoveTo(7, 60, 200), ReleaseAt(9, 60, 200)},
       0},
      {"the gap between items",
       {PressAt(0, 60, 10), MoveTo(5, 60, ItemRow(0)), MoveTo(7, 60, 33), ReleaseAt(9, 60, 33)},
       0},
      {"down into the menu and back onto the bar",
       {PressAt(0, 60, 10), MoveTo(5, 60, ItemRow(1)), MoveTo(7, 60, 10), ReleaseAt(9, 60, 10)},
       0},
      {"a click on the title, then one elsewhere",
       {PressAt(0, 60, 10), ReleaseAt(9, 60, 10), PressAt(20, 400, 300), ReleaseAt(21, 400, 300)},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ChooseOnAPattern(c.steps, c.expected);
  }
}

TEST_F(MenuTest, AClickOnATitleLeavesTheMenuDownForAClickOnAnItem) {
  // Apple's title is 0..45 (its items at x 4..), File's 45..84.
  struct Case {
    const char* label;
    std::vector<ScriptStep> steps;
    MenuChoice expected;
  };
  const Case cases[] = {
      {"a click on an item",
       {PressAt(0, 60, 10), ReleaseAt(5, 60, 10), PressAt(20, 60, ItemRow(1)),
        ReleaseAt(21, 60, ItemRow(1))},
       MakeMenuChoice(401, 2)},
      {"a quick click on an item",
       {PressAt(0, 60, 10), ReleaseAt(1, 60, 10), PressAt(20, 60, ItemRow(3)),
        ReleaseAt(20, 60, ItemRow(3))},
       MakeMenuChoice(401, 4)},
      {"the pointer lights an item, a click chooses it",
       {PressAt(0, 60, 10), ReleaseAt(5, 62, 12), MoveTo(10, 60, ItemRow(0)),
        PressAt(20, 60, ItemRow(0)), ReleaseAt(21, 60, ItemRow(0))},
       MakeMenuChoice(401, 1)},
      {"Escape closes it", {PressAt(0, 60, 10), ReleaseAt(5, 60, 10), TypeKey(20, '\x1b')}, 0},
      {"a click on its title closes it",
       {PressAt(0, 60, 10), ReleaseAt(5, 60, 10), PressAt(20, 60, 10), ReleaseAt(21, 60, 10)},
       0},
      {"a click on the gap between items",
       {PressAt(0, 60, 10), ReleaseAt(5, 60, 10), PressAt(20, 60, 33), ReleaseAt(21, 60, 33)},
       0},
      {"moving along the bar changes the menu",
       {PressAt(0, 60, 10), ReleaseAt(5, 60, 10), MoveTo(10, 20, 10), PressAt(20, 20, ItemRow(1)),
        ReleaseAt(21, 20, ItemRow(1))},
       MakeMenuChoice(400, 2)},
      {"a click on another title leaves that one down",
       {PressAt(0, 60, 10), ReleaseAt(5, 60, 10), PressAt(20, 20, 10), ReleaseAt(21, 20, 10),
        PressAt(30, 20, ItemRow(0)), ReleaseAt(31, 20, ItemRow(0))},
       MakeMenuChoice(400, 1)},
      {"held, along the bar and down",
       {PressAt(0, 20, 10), MoveTo(5, 20, ItemRow(1)), MoveTo(8, 20, 10), MoveTo(10, 60, 10),
        MoveTo(12, 60, ItemRow(4)), ReleaseAt(15, 60, ItemRow(4))},
       MakeMenuChoice(401, 5)},
      {"held, moved within the title and let go",
       {PressAt(0, 50, 10), MoveTo(3, 80, 15), ReleaseAt(5, 80, 15), PressAt(20, 60, ItemRow(2)),
        ReleaseAt(21, 60, ItemRow(2))},
       MakeMenuChoice(401, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ChooseOnAPattern(c.steps, c.expected);
  }
}

// What the screen showed when the menu first waited with no input left;
// one Escape then, not one at every later look for keys, which would never
// let the menu's key loop run dry.
std::vector<uint8_t> waitingScreen;
int waitsAfterEscape = 0;
void TakeWaitingScreenAndTypeEscape() {
  if (!waitingScreen.empty()) {
    // A menu that never takes the Escape ends the test instead of hanging it.
    if (++waitsAfterEscape == 100000) {
      ADD_FAILURE() << "the menu did not close on Escape";
      display.input.closeRequested = true;
    }
    return;
  }
  waitingScreen.assign(&screen.pixels[0][0], &screen.pixels[0][0] + 640 * 480);
  PushKey(kKeyEscape, 0, 0);
}

TEST_F(MenuTest, TheOpenMenusTitleIsLitAndItsItemUnderThePointer) {
  std::vector<uint8_t> before(&screen.pixels[0][0], &screen.pixels[0][0] + 640 * 480);
  Play({PressAt(0, 60, 10), ReleaseAt(5, 60, 10), MoveTo(10, 60, ItemRow(1))});
  inputScript.onExhausted = TakeWaitingScreenAndTypeEscape;
  waitingScreen.clear();
  waitsAfterEscape = 0;
  EXPECT_EQ(TrackMenuBar(60, 10), 0u);
  ASSERT_FALSE(waitingScreen.empty());
  auto was = [&](int x, int y) { return int{before[y * kScreenWidth + x]}; };
  auto shown = [&](int x, int y) { return int{waitingScreen[y * kScreenWidth + x]}; };
  // File's title, 45..83 across the bar's rows, inverted; Apple's as it was.
  for (int y = 0; y < kMenuBarHeight; ++y) {
    for (int x = 0; x < 100; ++x) {
      int expected = x >= 45 && x <= 83 ? 15 - was(x, y) : was(x, y);
      ASSERT_EQ(shown(x, y), expected) << x << "," << y;
    }
  }
  // The second item's strip is lit, the first's is not.
  Menu* file = FindMenuByID(401);
  int x = file->pullDown.left + 2;
  EXPECT_EQ(shown(x, ItemRow(1)), 15 - kMenuColor);
  EXPECT_EQ(shown(x, ItemRow(0)), kMenuColor);
}

TEST_F(MenuTest, DisabledItemsAreGreyAndNeverChosenByTracking) {
  Menu* file = FindMenuByID(401);
  DisableMenuEntry(file, 2);
  Play({PressAt(0, 60, 10), MoveTo(5, 60, ItemRow(1)), ReleaseAt(9, 60, ItemRow(1))});
  EXPECT_EQ(TrackMenuBar(60, 10), 0u);
  // Command keys do not look at the enabled flag.
  EXPECT_EQ(FindCommandKey('Q'), MakeMenuChoice(401, 2));
  EnableMenuEntry(file, 2);
  EXPECT_TRUE(FindMenuItem(file, 2)->enabled);
}

TEST_F(MenuTest, OnlyEnabledItemsLightUpUnderThePointer) {
  // The pointer passes over item 2 and leaves the menu by the bar, so that
  // nothing is chosen; screen changes beyond those of a pass over no item
  // are the highlight going on and off.
  auto changesOfAPassOver = [&](int y) {
    Play({PressAt(0, 60, 10), MoveTo(5, 60, y), MoveTo(9, 60, 10), ReleaseAt(12, 60, 10)});
    uint32_t before = screen.changeCount;
    EXPECT_EQ(TrackMenuBar(60, 10), 0u);
    return screen.changeCount - before;
  };
  uint32_t overNothing = changesOfAPassOver(33);  // the gap between items 1 and 2
  EXPECT_GT(changesOfAPassOver(ItemRow(1)), overNothing) << "an enabled item lights up";
  DisableMenuEntry(FindMenuByID(401), 2);
  EXPECT_EQ(changesOfAPassOver(ItemRow(1)), overNothing) << "a disabled one does not";
}

TEST_F(MenuTest, CommandKeys) {
  struct Case {
    char key;
    MenuChoice expected;
  };
  const Case cases[] = {
      {'O', MakeMenuChoice(401, 3)},  // two in one menu: the later
      {'H', MakeMenuChoice(400, 2)},  // two menus: the earlier
      {'q', MakeMenuChoice(401, 4)},  // case matters
      {'Q', MakeMenuChoice(401, 2)}, {'Z', 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindCommandKey(c.key), c.expected) << c.key;
}

TEST_F(MenuTest, CheckMarksAndItemTexts) {
  Menu* file = FindMenuByID(401);
  SetMenuItemCheck(file, 1, true);
  EXPECT_TRUE(FindMenuItem(file, 1)->checked);
  char itemText[kMenuTextSize];
  CopyMenuItemText(file, 5, itemText);
  EXPECT_STREQ(itemText, "Help too");
  EXPECT_EQ(FindMenuItem(file, 0), FindMenuItem(file, 1)) << "numbers below 1 give the first";
  EXPECT_EXIT(FindMenuItem(file, 6), ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(LowWord(MakeMenuChoice(407, 3)), 407);
  EXPECT_EQ(HighWord(MakeMenuChoice(407, 3)), 3);
}

}  // namespace
