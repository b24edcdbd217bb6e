// Menu commands and presses on the program's windows: view presets, window
// sizes, typing into the control window's fields, the press that starts a
// drawing, and the figure coming back when a window behind is redrawn.
#include "shell/menu_commands.h"

#include <gtest/gtest.h>

#include "engine/document.h"
#include "engine/interpreter.h"
#include "platform/screen.h"
#include "shell/drawing.h"
#include "shell/main_loop.h"
#include "shell/shell.h"
#include "tests/support/input_steps.h"
#include "tests/support/shell_fixture.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/windows/window_manager.h"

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
  const Case cases[] = {{2, 4.7123889795, 0.0}, {3, 0.0, 4.7123889795}, {1, 0.0, 0.0}};
  document.autoRedraw = 0;
  for (const Case& c : cases) {
    document.viewAngleZ = 1.0;
    documentClean = 1;
    HandleViewChoice(c.item);
    EXPECT_EQ(document.viewAngleY, c.y) << c.item;
    EXPECT_EQ(document.viewAngleX, c.x) << c.item;
    EXPECT_EQ(document.viewAngleZ, 0.0) << c.item;
    EXPECT_EQ(documentClean, 0) << c.item;
  }
  // Item 6 twice: the start marker hides and shows, the check mark follows.
  HandleViewChoice(6);
  EXPECT_EQ(document.hideStartMarker, 1);
  EXPECT_TRUE(FindMenuItem(shell.viewMenu, 6)->checked);
  HandleViewChoice(6);
  EXPECT_EQ(document.hideStartMarker, 0);
  EXPECT_FALSE(FindMenuItem(shell.viewMenu, 6)->checked);
}

TEST_F(MenuCommandTest, WindowSizesResizeEraseAndCheck) {
  struct Case {
    int item;
    int width, height;
  };
  const Case cases[] = {{1, 320, 200}, {2, 320, 320}, {4, 640, 400}, {3, 400, 400}};
  for (const Case& c : cases) {
    HandleSizeChoice(c.item);
    const Rectangle& r = shell.drawingWindow->bounds;
    EXPECT_EQ(r.right - r.left, c.width) << c.item;
    EXPECT_EQ(r.bottom - r.top, c.height) << c.item;
    EXPECT_EQ(WindowSizeIndex(), c.item - 1) << c.item;
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(FindMenuItem(shell.sizeMenu, i)->checked != 0, i == c.item) << c.item << "/" << i;
    }
  }
  // Back at 400 x 400 the control window, uncovered again, is whole.
  EXPECT_EQ(
      screen.pixels[shell.controlDialog->bounds.bottom - 4][shell.controlDialog->bounds.left + 4],
      11);
}

TEST_F(MenuCommandTest, AtTheWidestSizePressesOverTheControlWindowGoToTheDrawingWindow) {
  HandleSizeChoice(4);
  auto drawButton = ItemSpot(shell.controlDialog, 1);
  uint64_t before = interpreter.segmentCount;
  Play({PressAt(10, drawButton.h, drawButton.v), ReleaseAt(11, drawButton.h, drawButton.v)});
  OneTurn();
  EXPECT_EQ(interpreter.segmentCount, before) << "the covered Draw button did not draw";
}

TEST_F(MenuCommandTest, ThePressOnDrawDoesNotStopTheDrawing) {
  auto drawButton = ItemSpot(shell.controlDialog, 1);
  uint64_t before = interpreter.segmentCount;
  // Held a while: the drawing runs while the button is still down.
  Play({PressAt(10, drawButton.h, drawButton.v), ReleaseAt(40, drawButton.h, drawButton.v)});
  OneTurn();
  EXPECT_EQ(interpreter.segmentCount - before, 63u) << "all three levels, no stop question";
  EXPECT_FALSE(shell.stopDialog->visible);
}

TEST_F(MenuCommandTest, TypingIntoTheLevelFieldThenDrawing) {
  auto levelField = ItemSpot(shell.controlDialog, 5);
  std::vector<ScriptStep> steps = {PressAt(10, levelField.h, levelField.v),
                                   ReleaseAt(11, levelField.h, levelField.v)};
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

TEST_F(MenuCommandTest, TheFigureComesBackWhenTheDrawingWindowIsRedrawn) {
  DrawDocument();
  const Rectangle& r = shell.drawingWindow->bounds;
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
