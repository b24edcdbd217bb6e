// Scrolling lists in a dialog: rows, the scroll bar, selection and clicks.
#include "toolkit/lists/list_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen.h"
#include "tests/support/input_steps.h"
#include "tests/support/pixel_rules.h"
#include "tests/support/toolkit_fixture.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/text.h"
#include "toolkit/windows/window_manager.h"

namespace {

// A dialog with a list item 124 high: ten rows of 12 pixels inside its frame.
const char kResources[] =
    "DLOG\n700|4|700|100|100|300|400|Files|\n"
    "DITL\n700|2|\n4|170|200|190|280|OK|\n12|20|20|144|215||\n";

class ListTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    LoadResources(kResources);
    dialog = GetDialogByNumber(700);
    OpenDialog(dialog);
    NewListInItem(dialog, 2, &list);
  }
  void AddRows(int count) {
    for (int i = 1; i <= count; ++i)
      AppendListRow(("row " + std::to_string(i)).c_str(), list);
  }
  ListRecord& record() { return **list; }
  Point Local(int h, int v) { return Point{static_cast<int16_t>(v), static_cast<int16_t>(h)}; }
  DlogRecord* dialog = nullptr;
  ListHandle list = nullptr;
};

TEST_F(ListTest, AListInAnItemLeavesRoomForTheScrollBar) {
  EXPECT_EQ(record().view.left, 20);
  EXPECT_EQ(record().view.right, 200);
  EXPECT_EQ(record().topRow, 1);
  EXPECT_EQ(record().bottomRow, 10);
  EXPECT_EQ(record().thumb, -1.0f);
  EXPECT_EQ(record().selectedRow, -1);
  EXPECT_EQ(GetListSelection(list), -2);
  EXPECT_EQ(listManager.lastList, list);
}

TEST_F(ListTest, RowsThatFitShowNoThumbAndArrowsDoNothing) {
  AddRows(5);
  EXPECT_EQ(record().thumb, -1.0f);
  ListClick(Local(205, 25), 0, list);  // down arrow box is at the bottom; this is the up arrow
  ListClick(Local(205, 135), 0, list);
  EXPECT_EQ(record().topRow, 1);
  char cell[kRowTextSize];
  LGetCell(cell, ListCell{3, 0}, list);
  EXPECT_STREQ(cell, "row 3");
}

TEST_F(ListTest, TheRowThatDoesNotFitTurnsTheScrollBarOn) {
  AddRows(10);
  EXPECT_EQ(record().thumb, -1.0f);
  AddRows(1);
  EXPECT_EQ(record().rowCount, 11);
  EXPECT_EQ(record().thumb, 0.0f) << "at the top";
}

TEST_F(ListTest, ScrollingStopsAtBothEnds) {
  AddRows(25);
  ScrollListDown(list, 100);
  EXPECT_EQ(record().bottomRow, 25);
  EXPECT_EQ(record().topRow, 16);
  EXPECT_EQ(record().thumb, 1.0f);
  ScrollListUp(list, 100);
  EXPECT_EQ(record().topRow, 1);
  EXPECT_EQ(record().thumb, 0.0f);
}

TEST_F(ListTest, ClicksSelectTheRowDrawnUnderThePointer) {
  AddRows(25);
  struct Case {
    const char* label;
    int v;
    int selection;  // GetListSelection: row - 1
  };
  // Rows are drawn 2 pixels below the view's top, 12 pixels each.
  const Case cases[] = {
      {"margin above the first row", 20, 0}, {"first row", 25, 0},
      {"last pixel of row 1", 33, 0},        {"first pixel of row 2", 34, 1},
      {"last visible row", 139, 9},          {"margin below the last row", 143, 9},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(ListClick(Local(60, c.v), 0, list)) << c.label;
    EXPECT_EQ(GetListSelection(list), c.selection) << c.label;
  }
  EXPECT_FALSE(ListClick(Local(10, 60), 0, list)) << "left of the list";
}

TEST_F(ListTest, APageIsSevenOfTenRowsAndSelectionComesBackInverted) {
  AddRows(30);
  SelectListRow(0, list);  // 0 means the first row
  EXPECT_EQ(GetListSelection(list), 0);
  // The track below the thumb pages down by bottom - top - 2 rows.
  EXPECT_FALSE(ListClick(Local(205, 100), 0, list));
  EXPECT_EQ(record().topRow, 8);
  // Back up by single rows: the first row is visible and inverted again.
  for (int i = 0; i < 7; ++i)
    ListClick(Local(205, 22), 0, list);
  EXPECT_EQ(record().topRow, 1);
  ASSERT_NE(record().savedPixels, nullptr);
  int x = dialog->bounds.left + 60, y = dialog->bounds.top + 20 + 6;
  EXPECT_NE(screen.pixels[y][x], 11) << "the selected row is shown inverted";
}

// A list 168 high, fourteen times the row height, as the file dialogs' list.
class ListFrameTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    LoadResources(
        "DLOG\n701|4|701|100|100|300|400|Files|\n"
        "DITL\n701|1|\n12|10|20|178|215||\n");
    dialog = GetDialogByNumber(701);
    OpenDialog(dialog);
    NewListInItem(dialog, 1, &list);
  }
  DlogRecord* dialog = nullptr;
  ListHandle list = nullptr;
};

TEST_F(ListFrameTest, TheListDrawsOnlyInsideItsFrameAndAScrollLeavesNothingBehind) {
  const Rectangle v = (*list)->view;
  const int left = dialog->bounds.left, top = dialog->bounds.top;
  Box inside{left + v.left + 2, top + v.top + 2, left + v.right - 2, top + v.bottom - 2};
  Box scrollBar{left + v.right, top + v.top, left + v.right + 15, top + v.bottom};
  std::vector<uint8_t> before(&screen.pixels[0][0], &screen.pixels[0][0] + sizeof screen.pixels);
  // Everything but the inside of the frame and the scroll bar stays as the
  // dialog and the empty list drew it: frame, the view's edge, the dialog.
  auto check = [&](const char* step) {
    EXPECT_EQ(Mismatches([&](int x, int y) {
                if (InBox(inside, x, y) || InBox(scrollBar, x, y)) return int{screen.pixels[y][x]};
                return int{before[y * kScreenWidth + x]};
              }),
              "")
        << step;
  };
  for (int i = 1; i <= 25; ++i)
    AppendListRow(("a row name much wider than the list " + std::to_string(i)).c_str(), list);
  check("rows added");
  SelectListRow((*list)->bottomRow, list);
  check("last visible row selected");
  ScrollListDown(list, 1);
  check("one row down");
  ScrollListDown(list, 7);
  check("a page down");
  ScrollListDown(list, 100);
  SelectListRow((*list)->bottomRow, list);
  check("at the end, last row selected");
  ScrollListUp(list, 100);
  check("back at the top");
  SelectListRow(1, list);
  check("the first row selected");
  ScrollListDown(list, 3);
  check("the selected first row scrolled away");
}

TEST_F(ListTest, KeysMoveTheSelectionAndScrollItIntoView) {
  AddRows(25);  // ten rows show
  struct Case {
    const char* label;
    int scrolledTo;  // top row before the key
    int selected;    // row selected before, 0 for none
    int key;
    int selection;  // row selected after
    int top;        // top row after
  } cases[] = {
      {"down from nothing selects the first row", 1, 0, kScanDown, 1, 1},
      {"down within the view", 1, 3, kScanDown, 4, 1},
      {"down from the last row shown scrolls one", 1, 10, kScanDown, 11, 2},
      {"up from the top row shown scrolls one", 5, 5, kScanUp, 4, 4},
      {"up stays on the first row", 1, 1, kScanUp, 1, 1},
      {"down stays on the last row", 16, 25, kScanDown, 25, 16},
      {"a selection out of view comes back", 16, 2, kScanDown, 3, 3},
      {"page down", 1, 1, kScanPageDown, 10, 1},
      {"page down again", 1, 10, kScanPageDown, 19, 10},
      {"page up near the top", 3, 5, kScanPageUp, 1, 1},
      {"end", 1, 4, kScanEnd, 25, 16},
      {"home", 16, 20, kScanHome, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScrollListUp(list, 100);
    ScrollListDown(list, c.scrolledTo - 1);
    record().selectedRow = -1;
    if (c.selected > 0) {
      ScrollListToRow(c.selected, list);
      SelectListRow(c.selected, list);
      ScrollListUp(list, 100);
      ScrollListDown(list, c.scrolledTo - 1);
    }
    ASSERT_EQ(record().topRow, c.scrolledTo);
    EXPECT_TRUE(ListKey(c.key, list));
    EXPECT_EQ(record().selectedRow, c.selection);
    EXPECT_EQ(record().topRow, c.top);
    // The selection shows inverted where its row is drawn.
    int y = dialog->bounds.top + 20 + 2 + (c.selection - c.top) * 12 + 6;
    EXPECT_NE(screen.pixels[y][dialog->bounds.left + 150], 11);
  }
  EXPECT_FALSE(ListKey(kScanLeft, list)) << "not a key for lists";
  EXPECT_FALSE(ListKey(kScanDelete, list));
}

TEST_F(ListTest, TheWheelScrollsThreeRowsATurn) {
  AddRows(25);
  struct Case {
    int from;
    int turns;
    int top;
  } cases[] = {{1, -1, 4}, {1, -2, 7}, {7, 1, 4}, {4, 2, 1}, {10, -3, 16}, {1, 1, 1}};
  for (const Case& c : cases) {
    ScrollListUp(list, 100);
    ScrollListDown(list, c.from - 1);
    ListWheel(c.turns, list);
    EXPECT_EQ(record().topRow, c.top) << c.from << " " << c.turns;
  }
}

TEST_F(ListTest, DraggingTheThumbScrollsInProportionUntilTheRelease) {
  AddRows(60);  // 50 rows hidden
  const int h = dialog->bounds.left + 207;
  const int trackTop = dialog->bounds.top + 20 + 16;   // the thumb's highest top
  const int trackEnd = dialog->bounds.top + 144 - 31;  // and its lowest
  struct Case {
    const char* label;
    int moveTo;  // the thumb's top, on the screen
    int top;     // the top row then
  } cases[] = {
      {"to the end of the track", trackEnd, 51},   {"past the end", trackEnd + 40, 51},
      {"half way", (trackTop + trackEnd) / 2, 26}, {"back to the start", trackTop, 1},
      {"above the track", trackTop - 30, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScrollListUp(list, 100);
    const int grasp = 5;
    const int v = trackTop + grasp;  // on the thumb at the top
    Play({PressAt(1, h, v), MoveTo(20, h, (v + c.moveTo + grasp) / 2),
          MoveTo(40, h, c.moveTo + grasp), ReleaseAt(60, h, c.moveTo + grasp),
          MoveTo(80, h, trackTop + grasp)});
    EXPECT_FALSE(ListClick(Local(207, 20 + 16 + grasp), 0, list));
    EXPECT_EQ(record().topRow, c.top);
    EXPECT_EQ(record().bottomRow, c.top + 9);
  }
  // A press in the track that is not on the thumb still pages.
  ScrollListUp(list, 100);
  Play({PressAt(1, h, trackEnd), ReleaseAt(3, h, trackEnd)});
  ListClick(Local(207, 144 - 31), 0, list);
  EXPECT_EQ(record().topRow, 8);
}

TEST_F(ListTest, APositionBelowAShortListCanBeSelected) {
  AddRows(3);
  EXPECT_TRUE(ListClick(Local(60, 100), 0, list));
  EXPECT_EQ(GetListSelection(list), 6);
}

TEST_F(ListTest, RowsCanBeDeletedAndMissingRowsAreReported) {
  AddRows(4);
  LDelRow(2, list);
  EXPECT_EQ(record().rowCount, 3);
  char cell[kRowTextSize];
  LGetCell(cell, ListCell{2, 0}, list);
  EXPECT_STREQ(cell, "row 3");
  ::testing::internal::CaptureStdout();
  LGetCell(cell, ListCell{9, 0}, list);
  LSetCell("x", ListCell{9, 0}, list);
  std::string said = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("Can't find row in the list handle - LGetCell"), std::string::npos);
  EXPECT_NE(said.find("Can't find row in the list handle - LSetCell"), std::string::npos);
  EXPECT_EXIT(LDelRow(9, list), ::testing::ExitedWithCode(1), "");
  // The last row deleted, a new one goes right after the one before it.
  LDelRow(3, list);
  AppendListRow("new last", list);
  ASSERT_EQ(record().rowCount, 3);
  LGetCell(cell, ListCell{3, 0}, list);
  EXPECT_STREQ(cell, "new last");
  LGetCell(cell, ListCell{2, 0}, list);
  EXPECT_STREQ(cell, "row 3");
}

TEST_F(ListTest, DisposingEmptiesTheSlot) {
  AddRows(12);
  ListRecord** slot = list;
  DisposeList(list);
  EXPECT_EQ(*slot, nullptr);
  DisposeList(nullptr);
  ListHandle again = LNew(Rectangle{0, 0, 50, 50}, dialog);
  EXPECT_EQ(again, slot) << "the first empty slot is reused";
}

}  // namespace
