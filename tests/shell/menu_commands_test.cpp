// Menu commands and presses on the program's windows: view presets, window
// sizes, typing into the control window's fields, the press that starts a
// drawing, and the figure coming back when a window behind is redrawn.
#include "shell/menu_commands.h"
#include "files/document_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "platform/display.h"
#include "platform/screen.h"
#include "shell/drawing.h"
#include "shell/main_loop.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "tests/support/input_steps.h"
#include "tests/support/pixel_rules.h"
#include "tests/support/shell_fixture.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/windows/window_manager.h"
#include "tools/figure_window.h"

namespace {

class MenuCommandTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    SetEventHandler(&shell.theEvent, HandleEvent);
  }
  // Waits for one event as the main loop does and handles it.
  void OneTurn() {
    WaitForEvent(0xFFFF, shell.theEvent);
    HandleEvent();
  }
};

TEST_F(MenuCommandTest, ViewPresetsSetTheAnglesAndMarkTheDocument) {
  struct Case {
    int item;
    double y, x;
  };
  const Case cases[] = {{kSideViewItem, 4.7123889795, 0.0},
                        {kTopViewItem, 0.0, 4.7123889795},
                        {kFrontViewItem, 0.0, 0.0}};
  document.autoRedraw = 0;
  for (const Case& c : cases) {
    document.viewAngleZ = 1.0;
    TakeDocumentAsSaved();
    HandleViewChoice(c.item);
    EXPECT_EQ(document.viewAngleY, c.y) << c.item;
    EXPECT_EQ(document.viewAngleX, c.x) << c.item;
    EXPECT_EQ(document.viewAngleZ, 0.0) << c.item;
    EXPECT_TRUE(DocumentUnsaved()) << c.item;
  }
  // Twice: the start marker hides and shows, the check mark follows.
  HandleViewChoice(kHideStartMarkerItem);
  EXPECT_EQ(document.hideStartMarker, 1);
  EXPECT_TRUE(FindMenuItem(shell.viewMenu, kHideStartMarkerItem)->checked);
  HandleViewChoice(kHideStartMarkerItem);
  EXPECT_EQ(document.hideStartMarker, 0);
  EXPECT_FALSE(FindMenuItem(shell.viewMenu, kHideStartMarkerItem)->checked);
}

TEST_F(MenuCommandTest, WindowSizesResizeEraseAndCheck) {
  struct Case {
    int item;
    int width, height;
    int left;
  };
  // 640 x 400 takes the screen's whole width: 640 columns, outline included.
  // The sizes after it come back to the window's own place.
  const Case cases[] = {{kSize320x200Item, 320, 200, 10},
                        {kSize320x320Item, 320, 320, 10},
                        {kSize640x400Item, 639, 400, 0},
                        {kSize320x200Item, 320, 200, 10},
                        {kSize400x400Item, 400, 400, 10}};
  for (const Case& c : cases) {
    HandleSizeChoice(c.item);
    const Rectangle& r = drawing.drawingWindow->bounds;
    EXPECT_EQ(r.left, c.left) << c.item;
    EXPECT_EQ(r.right - r.left, c.width) << c.item;
    EXPECT_EQ(r.bottom - r.top, c.height) << c.item;
    EXPECT_EQ(WindowSizeIndex(), c.item - kSize320x200Item) << c.item;
    for (int i = kSize320x200Item; i <= kSize640x400Item; ++i) {
      EXPECT_EQ(FindMenuItem(shell.sizeMenu, i)->checked != 0, i == c.item) << c.item << "/" << i;
    }
  }
  // Back at 400 x 400 the control window, uncovered again, is whole.
  EXPECT_EQ(
      screen.pixels[shell.controlDialog->bounds.bottom - 4][shell.controlDialog->bounds.left + 4],
      11);
}

TEST_F(MenuCommandTest, ASizeChoiceLeavesTheScreenAsIfDrawnAfresh) {
  // The screen as start-up leaves it, the drawing window at 400 x 400.
  std::vector<uint8_t> start(&screen.pixels[0][0], &screen.pixels[0][0] + sizeof screen.pixels);
  const Rectangle first = drawing.drawingWindow->bounds;
  Box firstArea{first.left, first.top - 15, first.right, first.bottom};
  document.autoRedraw = 0;
  for (int item : {kSize640x400Item, kSize320x200Item, kSize320x320Item, kSize400x400Item,
                   kSize640x400Item, kSize320x320Item}) {
    HandleSizeChoice(item);
    const Rectangle& r = drawing.drawingWindow->bounds;
    ASSERT_GE(r.left, 0) << item;
    ASSERT_LE(r.right, kScreenWidth - 1) << item;
    Box window{r.left, r.top, r.right, r.bottom};
    Box titleBar{r.left, r.top - 15, r.right, r.top - 1};
    // The window: black outline, the drawing's white inside; outside it
    // the desktop where the first window stood and the start screen
    // elsewhere (menu bar, control window with its black default outline).
    EXPECT_EQ(Mismatches([&](int x, int y) {
                if (InBox(titleBar, x, y)) return static_cast<int>(screen.pixels[y][x]);
                if (OnBorder(window, x, y)) return 0;
                if (InBox(window, x, y)) return 15;
                if (InBox(firstArea, x, y)) return 3;
                return static_cast<int>(start[y * kScreenWidth + x]);
              }),
              "")
        << "after size item " << item;
  }
}

TEST_F(MenuCommandTest, WithAutomaticRedrawASizeChoiceDrawsTheFigureAtTheNewSize) {
  document.autoRedraw = 1;
  uint64_t before = interpreter.segmentCount;
  HandleSizeChoice(kSize320x200Item);
  EXPECT_EQ(interpreter.segmentCount - before, 63u) << "levels 1 to 3 drawn again";
  const Rectangle& r = drawing.drawingWindow->bounds;
  EXPECT_EQ(r.right - r.left, 320);
  EXPECT_GT(CountColor(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, 0), 200)
      << "the Koch outline in black";
  EXPECT_EQ(CountColor(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, 11), 0)
      << "no window colour inside";
}

TEST_F(MenuCommandTest, TheDefaultOutlineStaysBlackWhateverThePenWasLeftIn) {
  DrawDocument();  // leaves the pen at colour 9 after the axes and the marker
  SetDrawColor(9);
  shell.theEvent.kind = Update;
  shell.theEvent.window = drawing.drawingWindow;
  HandleEvent();
  Rectangle button{};
  LookUpDialogItem(shell.controlDialog, kDrawButton, nullptr, nullptr, &button);
  const Rectangle& d = shell.controlDialog->bounds;
  Box outline{d.left + button.left - 3, d.top + button.top - 3, d.left + button.right + 3,
              d.top + button.bottom + 3};
  EXPECT_EQ(
      Mismatches(outline,
                 [&](int x, int y) { return OnBorder(outline, x, y) ? 0 : screen.pixels[y][x]; }),
      "");
}

TEST_F(MenuCommandTest, AtTheWidestSizePressesOverTheControlWindowGoToTheDrawingWindow) {
  HandleSizeChoice(kSize640x400Item);
  auto drawButton = DialogItemSpot(shell.controlDialog, kDrawButton);
  uint64_t before = interpreter.segmentCount;
  Play(ClickOn(drawButton, 10));
  OneTurn();
  EXPECT_EQ(interpreter.segmentCount, before) << "the covered Draw button did not draw";
}

// Two dialogs, one above the other, come and go: the drawing window is in
// front again, although the two-step front history no longer reaches it.
TEST_F(MenuCommandTest, AtTheWidestSizeTheDrawingWindowStaysInFrontAfterNestedDialogs) {
  HandleSizeChoice(kSize640x400Item);
  PresentWindow(shell.alertDialog);
  PresentWindow(shell.yesNoDialog);
  DismissWindow(shell.yesNoDialog);
  DismissWindow(shell.alertDialog);
  auto drawButton = DialogItemSpot(shell.controlDialog, kDrawButton);
  uint64_t before = interpreter.segmentCount;
  Play(ClickOn(drawButton, 10));
  OneTurn();
  EXPECT_EQ(interpreter.segmentCount, before) << "the covered Draw button did not draw";
}

// Alt+C keeps the control window over the widest drawing window, through
// drawings and size changes; again, and the drawing is in front as before.
TEST_F(MenuCommandTest, AtTheWidestSizeControlsInFrontBringsTheControlWindowBack) {
  HandleSizeChoice(kSize640x400Item);
  const Rectangle c = shell.controlDialog->bounds;
  Box controls{c.left, c.top - 18, c.right, c.bottom};
  auto drawButton = DialogItemSpot(shell.controlDialog, kDrawButton);
  auto levelUp = DialogItemSpot(shell.controlDialog, kLevelUpButton);
  auto shown = [&] {
    return std::vector<uint8_t>(&screen.pixels[0][0], &screen.pixels[0][0] + 640 * 480);
  };
  auto sameIn = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, const Box& box) {
    return Mismatches(box, [&](int x, int y) {
             return a[y * kScreenWidth + x] == b[y * kScreenWidth + x] ? screen.pixels[y][x] : -1;
           }) == "";
  };
  // What the control window looks like, drawn at a size where nothing covers it.
  HandleSizeChoice(kSize400x400Item);
  const std::vector<uint8_t> uncovered = shown();
  HandleSizeChoice(kSize640x400Item);
  ASSERT_FALSE(sameIn(shown(), uncovered, controls)) << "covered at 640 x 400";

  Play({ExtendedKey(1, 0x2E, true)});  // Alt+C
  OneTurn();
  EXPECT_TRUE(FindMenuItem(shell.optionsMenu, kControlsInFrontItem)->checked);
  EXPECT_TRUE(sameIn(shown(), uncovered, controls)) << "the control window shows whole";
  uint64_t before = interpreter.segmentCount;
  const int level = document.level;
  std::vector<ScriptStep> steps = ClickOn(levelUp, 10);
  for (const ScriptStep& s : ClickOn(drawButton, 20))
    steps.push_back(s);
  Play(steps);
  OneTurn();
  OneTurn();
  EXPECT_EQ(document.level, level + 1) << "its level button works";
  EXPECT_GT(interpreter.segmentCount, before) << "its Draw button draws";
  Rectangle levelField{};
  LookUpDialogItem(shell.controlDialog, kLevelField, nullptr, nullptr, &levelField);
  Box field{c.left + levelField.left, c.top + levelField.top, c.left + levelField.right,
            c.top + levelField.bottom};
  const std::vector<uint8_t> afterDrawing = shown();
  EXPECT_TRUE(sameIn(afterDrawing, uncovered,
                     Box{controls.left, controls.top, controls.right, field.top - 1}))
      << "the drawing left the control window in front";
  HandleSizeChoice(kSize320x200Item);
  HandleSizeChoice(kSize640x400Item);
  EXPECT_TRUE(sameIn(shown(), afterDrawing, controls)) << "and a size change too";

  // Off again: the drawing window and its figure in front, the buttons covered.
  SetControlsInFront(false);
  EXPECT_FALSE(FindMenuItem(shell.optionsMenu, kControlsInFrontItem)->checked);
  EXPECT_FALSE(sameIn(shown(), afterDrawing, controls));
  before = interpreter.segmentCount;
  Play(ClickOn(drawButton, 10));
  OneTurn();
  EXPECT_EQ(interpreter.segmentCount, before) << "the covered Draw button did not draw";
}

TEST_F(MenuCommandTest, ThePressOnDrawDoesNotStopTheDrawing) {
  auto drawButton = DialogItemSpot(shell.controlDialog, kDrawButton);
  uint64_t before = interpreter.segmentCount;
  // Held a while: the drawing runs while the button is still down.
  Play({PressAt(10, drawButton.h, drawButton.v), ReleaseAt(40, drawButton.h, drawButton.v)});
  OneTurn();
  EXPECT_EQ(interpreter.segmentCount - before, 63u) << "all three levels, no stop question";
  EXPECT_FALSE(shell.stopDialog->visible);
}

TEST_F(MenuCommandTest, TypingIntoTheLevelFieldThenDrawing) {
  auto levelField = DialogItemSpot(shell.controlDialog, kLevelField);
  std::vector<ScriptStep> steps = ClickOn(levelField, 10);
  for (int i = 0; i < 4; ++i)
    steps.push_back(TypeKey(20 + i, '\b'));
  steps.push_back(TypeKey(30, '2'));
  steps.push_back(TypeKey(31, '\r'));
  steps.push_back(ExtendedKey(40, 0x22, true));  // Alt+G
  Play(steps);
  uint64_t before = interpreter.segmentCount;
  OneTurn();  // the press edits the field in place; Return ends the edit and draws
  EXPECT_EQ(document.level, 2);
  EXPECT_EQ(interpreter.segmentCount - before, 15u) << "levels 1 and 2";
  OneTurn();  // Alt+G draws what the field says
  EXPECT_EQ(document.level, 2);
  EXPECT_EQ(interpreter.segmentCount - before, 30u) << "levels 1 and 2 again";
}

// What the put-file dialog showed as its title when it waited for input.
std::string putFileTitleSeen;

TEST_F(MenuCommandTest, SaveAsAndExportAskForTheirNamesUnderTitlesOfTheirOwn) {
  struct Case {
    int item;  // of the File menu
    const char* title;
  };
  const Case cases[] = {{kSaveAsItem, "Save File"}, {kExportItem, "Export Objects"}};
  for (const Case& c : cases) {
    putFileTitleSeen.clear();
    Play({});
    // Once the dialog waits, note its title and cancel it with Escape.
    inputScript.onExhausted = [] {
      if (!dialogManager.putFileDialog->visible) throw ScriptExhausted();
      putFileTitleSeen = dialogManager.putFileDialog->title;
      PushKey(27, 0, 0);
    };
    HandleFileChoice(c.item);
    EXPECT_EQ(putFileTitleSeen, c.title) << c.item;
    EXPECT_FALSE(dialogManager.putFileDialog->visible);
    EXPECT_STREQ(dialogManager.putFileDialog->title, "Save File") << "as the resource file has it";
  }
}

TEST_F(MenuCommandTest, TheFigureComesBackWhenTheDrawingWindowIsRedrawn) {
  DrawDocument();
  const Rectangle& r = drawing.drawingWindow->bounds;
  std::vector<uint8_t> figure;
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x)
      figure.push_back(screen.pixels[y][x]);
  }
  // A dialog over the figure whose saved background was lost on the way.
  PresentWindow(shell.numberDialog);
  DrawDialogItems(shell.numberDialog);
  PresentWindow(shell.zoomDialog);
  DismissWindow(shell.numberDialog);
  std::vector<uint8_t> after;
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x)
      after.push_back(screen.pixels[y][x]);
  }
  int differing = 0;
  for (size_t i = 0; i < figure.size(); ++i)
    differing += figure[i] != after[i];
  // Only where the zoom dialog still stands may the window differ.
  const Rectangle& zoom = shell.zoomDialog->bounds;
  int covered = (std::min<int>(zoom.right, r.right) - std::max<int>(zoom.left, r.left) + 1) *
                (std::min<int>(zoom.bottom, r.bottom) - std::max<int>(zoom.top - 15, r.top) + 1);
  EXPECT_LE(differing, std::max(covered, 0));
}

}  // namespace

TEST_F(MenuCommandTest, WithAutoRedrawTheGeneratorAndDivisorDialogsRedraw) {
  struct Case {
    const char* label;
    void (*choose)(int item);
    int item;
    char key;  // Return confirms, Escape cancels
    uint8_t autoRedraw;
    bool drawn;
  };
  const Case cases[] = {
      {"D generator confirmed", HandleGeneratorChoice, kLowerDGeneratorItem + 1, '\r', 1, true},
      {"D generator cancelled", HandleGeneratorChoice, kLowerDGeneratorItem + 1, 27, 1, false},
      {"T generator confirmed", HandleGeneratorChoice, kTGeneratorItem, '\r', 1, true},
      {"divisor confirmed", HandleDivisorChoice, kDivisor1Item, '\r', 1, true},
      {"divisor #3 confirmed", HandleDivisorChoice, kDivisor3Item, '\r', 1, true},
      {"divisor cancelled", HandleDivisorChoice, kDivisor1Item, 27, 1, false},
      {"divisor without auto redraw", HandleDivisorChoice, kDivisor2Item, '\r', 0, false},
  };
  SetItemTextByNumber(shell.controlDialog, kLevelField, "2");
  for (const Case& c : cases) {
    document.autoRedraw = c.autoRedraw;
    Play({TypeKey(10, c.key)});
    const uint64_t before = interpreter.segmentCount;
    c.choose(c.item);
    EXPECT_FALSE(InputScriptHasSteps()) << c.label;
    EXPECT_EQ(interpreter.segmentCount > before, c.drawn) << c.label;
  }
}

TEST_F(MenuCommandTest, LevelZeroClearsTheWindowOfTheOldFigure) {
  document.autoRedraw = 0;
  document.hideStartMarker = 1;
  const Rectangle& r = drawing.drawingWindow->bounds;
  Play({});
  DrawDocument();
  ASSERT_GT(CountColor(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, 0), 100);
  SetItemTextByNumber(shell.controlDialog, kLevelField, "0");
  DrawDocument();
  EXPECT_EQ(CountColor(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, 0), 0)
      << "an empty drawing, the axes only";
  EXPECT_GT(CountColor(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, 4), 0) << "x axis";
}

// The tools draw in a window of their own; it stands where the program's
// drawing window stands after the same size choice.
TEST_F(MenuCommandTest, TheToolsDrawingWindowStandsWhereTheProgramsDoes) {
  WindowHead* programs = drawing.drawingWindow;
  for (int item = kSize320x200Item; item <= kSize640x400Item; ++item) {
    HandleSizeChoice(item);
    const Rectangle placed = programs->bounds;
    OpenFigureWindow(item - kSize320x200Item);
    const Rectangle& tools = figureWindow.bounds;
    EXPECT_EQ(tools.left, placed.left) << item;
    EXPECT_EQ(tools.top, placed.top) << item;
    EXPECT_EQ(tools.right, placed.right) << item;
    EXPECT_EQ(tools.bottom, placed.bottom) << item;
    drawing.drawingWindow = programs;
  }
}
