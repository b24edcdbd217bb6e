// The program's drawing: step mode showing the turtle, the turn angle's
// text, and error alerts that end the program or not by number.
#include <gtest/gtest.h>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "shell/alerts.h"
#include "shell/drawing.h"
#include "shell/shell.h"
#include "tests/support/input_steps.h"
#include "tests/support/shell_fixture.h"
#include "toolkit/dialogs/dialog_items.h"

namespace {

class ProgramDrawingTest : public ShellTest {};

TEST_F(ProgramDrawingTest, StepModeShowsTheTurtleAfterEverySymbol) {
  document.stepMode = 1;
  document.level = 1;
  SetItemTextByNumber(shell.controlDialog, 5, "1");
  // Level 1 of "D--D--D": seven symbols, seven presses of the space bar.
  std::vector<ScriptStep> spaces;
  for (int i = 0; i < 6; ++i)
    spaces.push_back(TypeKey(10 + 10 * i, ' '));
  Play(spaces);
  // The last space is not typed: stop there, at the seventh symbol, with a
  // look at the window first.
  PushKey(' ', 0, 0);
  DrawDocument();
  EXPECT_EQ(interpreter.segmentCount, 3u);
  EXPECT_EQ(ItemText(shell.stepWindow, 20), "  1") << "the level being drawn";
  EXPECT_EQ(ItemText(shell.stepWindow, 10), " D") << "the symbol just carried out";
  EXPECT_EQ(ItemText(shell.stepWindow, 13), "-100") << "x back at the start";
  EXPECT_EQ(ItemText(shell.stepWindow, 12), "-50") << "y";
  EXPECT_EQ(ItemText(shell.stepWindow, 16), "210") << "heading after two turns of -60 from 330";
  EXPECT_FALSE(shell.stepWindow->visible) << "hidden when the drawing ends";
}

TEST_F(ProgramDrawingTest, StepWindowShowsValuesRounded) {
  struct Case {
    float value;
    const char* shown;
  };
  const Case cases[] = {{-49.9999f, "-50"}, {49.5f, " 50"},    {-0.4f, "  0"},  {359.9999f, "360"},
                        {12.4f, " 12"},     {-100.0f, "-100"}, {1e9f, "32767"}, {-1e9f, "-32768"}};
  for (const Case& c : cases) {
    interpreter.turtle = TurtleState{c.value, c.value, c.value, c.value, c.value, c.value};
    PushKey(' ', 0, 0);
    ShowStepInfo('D');
    for (int item : {13, 12, 5, 14, 15, 16})
      EXPECT_EQ(ItemText(shell.stepWindow, item), c.shown) << c.value << " item " << item;
  }
}

TEST_F(ProgramDrawingTest, TurnAngleTextReadsBackTheSameAngle) {
  struct Case {
    float angle;
    const char* shown;
  };
  // 360 / 7 as a float reads back from five decimals already.
  const Case cases[] = {{60.0f, " 60"}, {22.5f, "22.5"}, {51.428571f, "51.42857"},
                        {0.0f, "  0"},  {360.0f, "360"}, {0.1f, "0.1"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(FormatTurnAngle(c.angle), c.shown) << c.angle;
    ShowTurnAngle(c.angle);
    document.turnAngle = -1;
    ReadControlValues();
    EXPECT_EQ(document.turnAngle, c.angle) << "drawn and saved as shown";
  }
}

TEST_F(ProgramDrawingTest, AlertsEndTheProgramByNumber) {
  struct Case {
    int16_t number;
    const char* message;
    bool ends;
  };
  const Case cases[] = {
      {1, "Out of Memory  --  Try closing some windows and give more memory to the application",
       true},
      {9, "File not found Error", true},
      {10, "Cannot save preferences file", true},
      {11, "Cannot find preferences file", false},
      {12, "Error: Help File not found", false},
      {20, "Cannot save file", false},
      {21, "Cannot open file", false},
      {0, "Unknown Error number", true},
      {-3, "Unknown Error number", true},
      {13, "Unknown Error number", true},
  };
  for (const Case& c : cases) {
    shell.quitRequested = 0;
    Play({TypeKey(5, 27)});  // Escape closes it as well as Return
    ReportError(c.number, "test");
    EXPECT_EQ(ItemText(shell.alertDialog, 3), c.message) << c.number;
    EXPECT_EQ(shell.quitRequested, c.ends ? 1 : 0) << c.number;
    EXPECT_FALSE(shell.alertDialog->visible) << c.number;
  }
}

}  // namespace
