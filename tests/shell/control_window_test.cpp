// The control window's items: each change with its limits, the view-angle
// wrap, the redraw rule, the step buttons repeating while held, the initial
// string's dialog, and how an edit of the level or turn-angle field ends.
#include "shell/control_window.h"
#include "files/document_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/document.h"
#include "engine/interpreter.h"
#include "shell/drawing.h"
#include "shell/main_loop.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "tests/support/input_steps.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/user_steps.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/events.h"
#include "toolkit/windows/window_manager.h"

namespace {

class ControlWindowTest : public ShellTest {
 protected:
  // Writes the document's level and turn angle into their fields. Tests that assign these values
  // directly call it before acting, because a drawing reads the fields back and old text would
  // replace the assigned value.
  void ShowValues() {
    SetItemTextByNumber(shell.controlDialog, kLevelField, FormatInt(document.level));
    ShowTurnAngle(document.turnAngle);
  }
  // Segments of one drawing of the current document.
  uint64_t SegmentsOfOneDrawing() {
    // The counter keeps running across drawings, so one drawing is measured as a difference.
    uint64_t before = interpreter.segmentCount;
    DrawDocument();
    return interpreter.segmentCount - before;
  }
};

// The document values that the control window's items step, used for both the start and the
// expected end of a case.
struct Values {
  int16_t level;
  float turnAngle;
  double viewAngleY;
  double viewAngleX;
  float zoom;
};

// One item handled a number of times in a row from given values. The texts shown are padded on the
// left to three characters, as in "  3" and " 60", while longer ones such as "10001" and "23.5"
// stand in full.
struct ItemCase {
  const char* label;
  int item;
  int presses;
  Values start;
  Values expected;
  const char* levelShown;  // item 5 afterwards
  const char* angleShown;  // item 10 afterwards
};

// Compares exactly, floating-point values included. That is sound here because it is applied to
// the table's own constants, never to values computed by a step.
bool operator==(const Values& a, const Values& b) {
  return a.level == b.level && a.turnAngle == b.turnAngle && a.viewAngleY == b.viewAngleY &&
         a.viewAngleX == b.viewAngleX && a.zoom == b.zoom;
}

// Default step 0.2617992; a full turn is kFullTurn.
const ItemCase kItemCases[] = {
    {"level 0 down stays 0", 7, 1, {0, 60, 1, 1, 300}, {0, 60, 1, 1, 300}, "  0", " 60"},
    {"level down", 7, 1, {3, 60, 1, 1, 300}, {2, 60, 1, 1, 300}, "  2", " 60"},
    {"level up", 8, 1, {3, 60, 1, 1, 300}, {4, 60, 1, 1, 300}, "  4", " 60"},
    {"level up beyond 10000", 8, 1, {10000, 60, 1, 1, 300}, {10001, 60, 1, 1, 300}, "10001", " 60"},
    {"angle 0.5 down gives 0", 9, 1, {3, 0.5f, 1, 1, 300}, {3, 0, 1, 1, 300}, "  3", "  0"},
    {"angle down", 9, 1, {3, 60, 1, 1, 300}, {3, 59, 1, 1, 300}, "  3", " 59"},
    {"angle 359.5 up gives 360", 11, 1, {3, 359.5f, 1, 1, 300}, {3, 360, 1, 1, 300}, "  3", "360"},
    {"angle 359.5 up twice stays 360",
     11,
     2,
     {3, 359.5f, 1, 1, 300},
     {3, 360, 1, 1, 300},
     "  3",
     "360"},
    {"angle 22.5 up shows 23.5",
     11,
     1,
     {3, 22.5f, 1, 1, 300},
     {3, 23.5f, 1, 1, 300},
     "  3",
     "23.5"},
    {"angle field only marks", 10, 1, {3, 60, 1, 1, 300}, {3, 60, 1, 1, 300}, "  3", " 60"},
    {"view Y down wraps below 0",
     14,
     1,
     {3, 60, 0, 1, 300},
     {3, 60, 6.021386106, 1, 300},
     "  3",
     " 60"},
    {"view Y up wraps above a turn",
     13,
     1,
     {3, 60, 6.2, 1, 300},
     {3, 60, 0.178613894, 1, 300},
     "  3",
     " 60"},
    {"view X down wraps", 15, 1, {3, 60, 1, 0, 300}, {3, 60, 1, 6.021386106, 300}, "  3", " 60"},
    {"view X up", 16, 1, {3, 60, 1, 1, 300}, {3, 60, 1, 1.2617992, 300}, "  3", " 60"},
    {"diagonal 20: Y down, X down",
     20,
     1,
     {3, 60, 0.1, 0.1, 300},
     {3, 60, 6.121386106, 6.121386106, 300},
     "  3",
     " 60"},
    {"diagonal 21: Y down, X up",
     21,
     1,
     {3, 60, 1, 6.2, 300},
     {3, 60, 0.7382008, 0.178613894, 300},
     "  3",
     " 60"},
    {"diagonal 22: Y up, X up",
     22,
     1,
     {3, 60, 6.2, 1, 300},
     {3, 60, 0.178613894, 1.2617992, 300},
     "  3",
     " 60"},
    {"diagonal 23: Y up, X down",
     23,
     1,
     {3, 60, 1, 0.1, 300},
     {3, 60, 1.2617992, 6.121386106, 300},
     "  3",
     " 60"},
    {"zoom in", 18, 1, {3, 60, 1, 1, 300}, {3, 60, 1, 1, 350}, "  3", " 60"},
    {"zoom in stops at 7000", 18, 1, {3, 60, 1, 1, 6990}, {3, 60, 1, 1, 7000}, "  3", " 60"},
    {"zoom out stops at 50", 19, 1, {3, 60, 1, 1, 60}, {3, 60, 1, 1, 50}, "  3", " 60"},
    {"item 3 has no action", 3, 1, {3, 60, 1, 1, 300}, {3, 60, 1, 1, 300}, "  3", " 60"},
    {"item 4 has no action", 4, 1, {3, 60, 1, 1, 300}, {3, 60, 1, 1, 300}, "  3", " 60"},
    {"level field has no action", 5, 1, {3, 60, 1, 1, 300}, {3, 60, 1, 1, 300}, "  3", " 60"},
    {"item 6 has no action", 6, 1, {3, 60, 1, 1, 300}, {3, 60, 1, 1, 300}, "  3", " 60"},
    {"item 12 has no action", 12, 1, {3, 60, 1, 1, 300}, {3, 60, 1, 1, 300}, "  3", " 60"},
    {"item 17 has no action", 17, 1, {3, 60, 1, 1, 300}, {3, 60, 1, 1, 300}, "  3", " 60"},
    {"a number beyond the list", 24, 1, {3, 60, 1, 1, 300}, {3, 60, 1, 1, 300}, "  3", " 60"},
};

// Runs each row from its own start, so the cases do not build on one another. A view angle that
// leaves the turn comes back by a full turn: 0 - 0.2617992 + 6.283185306 = 6.021386106, and 6.2 +
// 0.2617992 - 6.283185306 = 0.178613894. Turn angle and zoom stop at their limits instead: 359.5 +
// 1 gives 360, and 6990 + 50 gives 7000.
TEST_F(ControlWindowTest, EachItemChangesItsValueWithinItsLimits) {
  for (const ItemCase& c : kItemCases) {
    SCOPED_TRACE(c.label);
    document.level = c.start.level;
    document.turnAngle = c.start.turnAngle;
    document.viewAngleY = c.start.viewAngleY;
    document.viewAngleX = c.start.viewAngleX;
    document.zoom = c.start.zoom;
    ShowValues();
    // Taken after the start values are set, so that a difference found later can come from the
    // presses alone.
    TakeDocumentAsSaved();
    for (int i = 0; i < c.presses; ++i)
      HandleControlItem(c.item);
    EXPECT_EQ(document.level, c.expected.level);
    EXPECT_EQ(document.turnAngle, c.expected.turnAngle);
    // The view angles get a tolerance because adding the step and wrapping round off; the other
    // values are expected exactly.
    EXPECT_NEAR(document.viewAngleY, c.expected.viewAngleY, 1e-9);
    EXPECT_NEAR(document.viewAngleX, c.expected.viewAngleX, 1e-9);
    EXPECT_EQ(document.zoom, c.expected.zoom);
    EXPECT_EQ(ItemText(shell.controlDialog, kLevelField), c.levelShown);
    EXPECT_EQ(ItemText(shell.controlDialog, kTurnAngleField), c.angleShown);
    // Unsaved exactly when a value ended other than it started.
    EXPECT_EQ(DocumentUnsaved(), !(c.expected == c.start));
  }
}

TEST_F(ControlWindowTest, TurnAngleShownIsReadBackBeforeADrawing) {
  // 22.5 up is 23.5, and the field holds all of it, so the drawing uses 23.5.
  document.turnAngle = 22.5f;
  // The field must start in step with the document, or the reading below would pick up an older
  // text.
  ShowValues();
  HandleControlItem(11);
  // Item 1 draws and thereby reads the field. Had the field shown a rounded 23 or 24, the
  // document's angle would change here without any edit by the user.
  HandleControlItem(1);
  EXPECT_EQ(document.turnAngle, 23.5f);
}

// An item, the auto redraw setting it is handled under, and how many whole drawings it should
// cause.
struct RedrawCase {
  const char* label;
  int item;
  uint8_t autoRedraw;
  int drawings;
};

const RedrawCase kRedrawCases[] = {
    {"Draw button draws once", 1, 0, 1},
    {"Draw button with auto redraw still once", 1, 1, 1},
    {"level field never redraws", 5, 1, 0},
    {"an item without action redraws", 3, 1, 1},
    {"level up redraws", 8, 1, 1},
    {"zoom in redraws", 18, 1, 1},
    {"a number beyond the list redraws", 30, 1, 1},
    {"level up without auto redraw", 8, 0, 0},
    {"view turn without auto redraw", 13, 0, 0},
};

// Counts drawings by the segments they add. Item 1 draws once whatever the setting, item 5 never
// does, and the other items follow auto redraw, even numbers that have no action, such as 3 and
// 30.
TEST_F(ControlWindowTest, RedrawFollowsAutoRedrawExceptForItemsOneAndFive) {
  for (const RedrawCase& c : kRedrawCases) {
    SCOPED_TRACE(c.label);
    // Set again for each case, since the level up rows leave the document at 3.
    document.level = 2;
    ShowValues();
    document.autoRedraw = c.autoRedraw;
    uint64_t before = interpreter.segmentCount;
    HandleControlItem(c.item);
    uint64_t drawn = interpreter.segmentCount - before;
    document.autoRedraw = 0;
    // One drawing of the document as the item left it (level up draws level 3).
    uint64_t one = SegmentsOfOneDrawing();
    // With a drawing of no segments, any number of drawings would add up to 0 and the comparison
    // below would prove nothing.
    ASSERT_GT(one, 0u);
    EXPECT_EQ(drawn, c.drawings * one);
  }
}

// A turn-angle button held from time 0 until releaseAt, with the angle before and after.
struct RepeatCase {
  const char* label;
  uint8_t autoRepeat;
  int item;
  float start;
  uint32_t releaseAt;  // virtual milliseconds after the press
  float expected;
};

// The first step at the press, repeats at 400, 450, 500 ... ms while held.
const RepeatCase kRepeatCases[] = {
    {"released before 0.4 s: one step", 1, 11, 100, 390, 101},
    {"first repeat at 0.4 s", 1, 11, 100, 420, 102},
    {"second repeat 50 ms later", 1, 11, 100, 460, 103},
    {"held one second: repeats at 400..1000 ms", 1, 11, 100, 1020, 114},
    {"down repeats the same way", 1, 9, 100, 1020, 86},
    {"up stops at 360 while held", 1, 11, 355, 1020, 360},
    {"down stops at 0 while held", 1, 9, 5, 1020, 0},
    {"no auto repeat: one step however long", 0, 11, 100, 1020, 101},
};

// Held for 1020 ms, a button steps once at the press and 13 times from 400 to 1000 ms, 14 steps in
// all: 100 becomes 114 going up and 86 going down. From 355 the same hold reaches 360 after five
// steps and stays there.
TEST_F(ControlWindowTest, TurnAngleButtonsRepeatWhileHeld) {
  for (const RepeatCase& c : kRepeatCases) {
    SCOPED_TRACE(c.label);
    shell.autoRepeat = c.autoRepeat;
    document.turnAngle = c.start;
    ShowValues();
    ScreenSpot button = DialogItemSpot(shell.controlDialog, c.item);
    // The input is laid out before the call, because HandleControlItem itself takes it while it
    // waits for the release.
    Play({PressAt(0, button.h, button.v), ReleaseAt(c.releaseAt, button.h, button.v)});
    HandleControlItem(c.item);
    EXPECT_EQ(document.turnAngle, c.expected);
    EXPECT_EQ(ItemText(shell.controlDialog, kTurnAngleField), FormatTurnAngle(c.expected));
    // With auto repeat the call must last until the release; without it, the time the call takes
    // is left open.
    if (c.autoRepeat == 1) {
      EXPECT_FALSE(InputScriptHasSteps()) << "held until the release";
      EXPECT_GE(inputScript.nowMillis, c.releaseAt);
      // The clock is the script's virtual one, so this narrow bound does not depend on the speed
      // of the machine.
      EXPECT_LT(inputScript.nowMillis, c.releaseAt + 5) << "stops soon after the release";
    }
  }
}

// Measures a single step of each button first and then expects a long hold to give 14 of them, so
// the table needs no step sizes or directions.
TEST_F(ControlWindowTest, EveryStepButtonRepeatsWhileHeld) {
  struct Case {
    const char* label;
    int item;
    // A plain function pointer is enough: the lambdas below capture nothing, since the document is
    // a global.
    double (*value)();  // what the button steps
  };
  auto level = [] { return static_cast<double>(document.level); };
  auto viewY = [] { return document.viewAngleY; };
  auto viewX = [] { return document.viewAngleX; };
  auto zoom = [] { return static_cast<double>(document.zoom); };
  const Case cases[] = {
      {"level up", kLevelUpButton, level},
      {"level down", kLevelDownButton, level},
      {"rotate right", kRotateRightButton, viewY},
      {"rotate left", kRotateLeftButton, viewY},
      {"rotate up", kRotateUpButton, viewX},
      {"rotate right down", kRotateRightDownButton, viewX},
      {"zoom in", kZoomInButton, zoom},
      {"zoom out", kZoomOutButton, zoom},
  };
  document.autoRedraw = 0;
  for (const Case& c : cases) {
    // Values with room for 14 steps either way, with no wrap or limit.
    auto start = [] {
      document.level = 20;
      document.viewAngleY = 3.0;
      document.viewAngleX = 3.0;
      document.zoom = 1000.0f;
      document.zoomStep = 10.0f;
    };
    ScreenSpot button = DialogItemSpot(shell.controlDialog, c.item);
    // Starts from the same values each time, holds the button for the given virtual time and
    // returns the signed change, which is negative for the buttons that step down.
    auto pressFor = [&](uint32_t held) {
      start();
      const double before = c.value();
      Play({PressAt(0, button.h, button.v), ReleaseAt(held, button.h, button.v)});
      HandleControlItem(c.item);
      return c.value() - before;
    };
    shell.autoRepeat = 1;
    // A release at 10 ms comes well before the first repeat at 400 ms, so this is exactly one
    // step.
    const double one = pressFor(10);
    // A button that did nothing would otherwise pass below, as 14 times 0 is 0.
    ASSERT_NE(one, 0.0) << c.label;
    // The step at the press, then repeats at 400, 450, ... 1000 ms (the
    // view angles wrapped round once).
    EXPECT_NEAR(std::remainder(pressFor(1020) - 14 * one, kFullTurn), 0.0, 1e-4) << c.label;
    shell.autoRepeat = 0;
    EXPECT_NEAR(pressFor(1020), one, 1e-9) << "no auto repeat, " << c.label;
  }
}

TEST_F(ControlWindowTest, InitialStringConfirmedIsShownAndKept) {
  // The field takes the typing at once; one Return confirms.
  std::vector<ScriptStep> steps;
  // Seven backspaces remove the seven characters of the starting string D--D--D.
  for (int i = 0; i < 7; ++i)
    steps.push_back(TypeKey(20, '\b'));
  for (char c : std::string("D+D\r"))
    steps.push_back(TypeKey(30, c));
  Play(steps);
  TakeDocumentAsSaved();
  // Item 2 runs the whole dialog inside this call, so the keys have to be in the script beforehand
  // and be used up when it returns.
  HandleControlItem(2);
  EXPECT_FALSE(InputScriptHasSteps());
  EXPECT_STREQ(document.ruleTable[kSlotInitial], "D+D");
  EXPECT_EQ(ItemText(shell.controlDialog, kInitialStringBox), "D+D");
  // The dialog is hidden when it closes, not thrown away, so its prompt can still be read.
  EXPECT_EQ(ItemText(shell.stringDialog, 4), "Enter the Initial string");
  EXPECT_TRUE(DocumentUnsaved());
  EXPECT_FALSE(shell.stringDialog->visible);
}

// The typed X must stay in the dialog's field: neither the document nor the box in the control
// window may take it over, and the document must not count as changed.
TEST_F(ControlWindowTest, InitialStringCancelledLeavesItAndTheDocumentSaved) {
  // Typed into the field, then Escape there cancels.
  Play({TypeKey(20, 'X'), TypeKey(100, '\x1b')});
  TakeDocumentAsSaved();
  HandleControlItem(2);
  EXPECT_FALSE(InputScriptHasSteps());
  EXPECT_STREQ(document.ruleTable[kSlotInitial], "D--D--D");
  EXPECT_EQ(ItemText(shell.controlDialog, kInitialStringBox), "D--D--D");
  EXPECT_FALSE(DocumentUnsaved()) << "nothing changed";
}

// ---- ending an edit of the level or turn-angle field -----------------------------

// What follows the typing: a step list from a time on.
using Ending = std::vector<ScriptStep> (*)(uint32_t at);

// A press and release in the middle of a control-window item.
std::vector<ScriptStep> ClickControl(int item, uint32_t at) {
  return ClickOn(DialogItemSpot(shell.controlDialog, item), at);
}

std::vector<ScriptStep> PressReturn(uint32_t at) {
  return {TypeKey(at, '\r')};
}
// The item number is a template argument because an Ending is a plain function pointer that takes
// the time alone; a lambda capturing the number would not convert to one.
template <int kItem>
std::vector<ScriptStep> PressItem(uint32_t at) {
  return ClickControl(kItem, at);
}
// The turn-angle field, "45" and Return.
std::vector<ScriptStep> OnToTheAngleField(uint32_t at) {
  std::vector<ScriptStep> steps = ClickControl(10, at);
  // The field shows three characters, " 60", so six backspaces clear it. The click, the deletions
  // and the digits get rising times, which keeps them in that order.
  for (int i = 0; i < 6; ++i)
    steps.push_back(TypeKey(at + 10, '\b'));
  for (char c : std::string("45\r"))
    steps.push_back(TypeKey(at + 20, c));
  return steps;
}
// View > Hide Axes with the mouse.
std::vector<ScriptStep> HideAxesFromTheMenu(uint32_t at) {
  return ChooseFromMenu("View", "Hide Axes", at);
}

// An edit of one field, the way it is ended, and what holds afterwards in the document and on the
// screen.
struct EditEndCase {
  const char* label;
  int field;
  const char* typed;  // replaces the field's text
  uint8_t autoRedraw;
  Ending ending;
  int16_t level;  // afterwards, level 3 and angle 60 before
  float turnAngle;
  const char* levelShown;
  const char* angleShown;
  int drawings;  // of the document as it is afterwards
  uint8_t hideAxes;
};

// The endings differ in what the closing press does besides ending the edit. Level up after typing
// 4 gives 5, so the typed value is taken before the button steps. Typing stops at 10000, although
// the level up button goes on to 10001; 99999 would not fit the int16_t level, so it has to be
// limited before it is stored.
const EditEndCase kEditEndCases[] = {
    {"Return after a level draws it", 5, "4", 0, PressReturn, 4, 60, "  4", " 60", 1, 0},
    {"Return after a turn angle draws it", 10, "45", 0, PressReturn, 3, 45, "  3", " 45", 1, 0},
    {"Return with auto redraw draws once", 10, "45", 1, PressReturn, 3, 45, "  3", " 45", 1, 0},
    {"a press on Draw ends the edit and draws", 5, "2", 0, PressItem<1>, 2, 60, "  2", " 60", 1, 0},
    {"a press on Draw with auto redraw draws once", 10, "45", 1, PressItem<1>, 3, 45, "  3", " 45",
     1, 0},
    {"level up steps from the typed level", 5, "4", 0, PressItem<8>, 5, 60, "  5", " 60", 0, 0},
    {"turn angle up steps from the typed angle", 10, "45", 0, PressItem<11>, 3, 46, "  3", " 46", 0,
     0},
    {"a press on the other field edits that one", 5, "4", 0, OnToTheAngleField, 4, 45, "  4", " 45",
     1, 0},
    {"a press on a label only ends the edit", 5, "4", 0, PressItem<4>, 4, 60, "  4", " 60", 0, 0},
    {"a press on the menu bar opens the menu", 5, "4", 0, HideAxesFromTheMenu, 4, 60, "  4", " 60",
     0, 1},
    {"with auto redraw the menu still opens, and its choice draws", 10, "45", 1,
     HideAxesFromTheMenu, 3, 45, "  3", " 45", 1, 1},
    {"with auto redraw level up draws once, from the typed level", 5, "4", 1, PressItem<8>, 5, 60,
     "  5", " 60", 1, 0},
    {"a level above 10000 gives 10000", 5, "99999", 0, PressItem<4>, 10000, 60, "10000", " 60", 0,
     0},
    {"letters leave the level", 5, "abc", 0, PressItem<4>, 3, 60, "  3", " 60", 0, 0},
    {"a turn angle above 360 gives 360", 10, "99999", 0, PressItem<6>, 3, 360, "  3", "360", 0, 0},
    {"letters leave the turn angle", 10, "x", 0, PressItem<6>, 3, 60, "  3", " 60", 0, 0},
};

// Each case clicks into a field, clears it, types, and ends the edit in its own way. The script is
// then played through a single turn of the event loop, and texts, values and drawings are
// compared.
TEST_F(ControlWindowTest, AnEditOfTheLevelOrTurnAngleEndsByReturnOrAPressThatThenActs) {
  SetEventHandler(&shell.theEvent, HandleEvent);
  for (const EditEndCase& c : kEditEndCases) {
    SCOPED_TRACE(c.label);
    ResetDocument();
    document.level = 3;
    document.turnAngle = 60;
    document.hideAxes = 0;
    document.autoRedraw = c.autoRedraw;
    // Without auto repeat a press on a step button is one step, however the release is timed.
    shell.autoRepeat = 0;
    ShowValues();
    // The times set the order: the click at 10, the deletions at 20, the typing at 30 and the
    // ending from 40 on.
    std::vector<ScriptStep> steps = ClickOn(DialogItemSpot(shell.controlDialog, c.field), 10);
    for (int i = 0; i < 6; ++i)
      steps.push_back(TypeKey(20, '\b'));
    for (const char* t = c.typed; *t != '\0'; ++t)
      steps.push_back(TypeKey(30, *t));
    for (const ScriptStep& step : c.ending(40))
      steps.push_back(step);
    Play(steps);
    uint64_t before = interpreter.segmentCount;
    try {
      // One wait and one handling must cover everything: the press that opens the edit, the
      // typing, and the press that ends it together with the action that press stands for.
      WaitForEvent(0xFFFF, shell.theEvent);
      HandleEvent();
    } catch (const ScriptExhausted&) {
      // Running out of input means that the edit was still waiting for more. The case fails and
      // the loop goes on with the next one, as the checks below would have nothing finished to
      // look at.
      ADD_FAILURE() << "the edit did not end";
      continue;
    }
    uint64_t drawn = interpreter.segmentCount - before;
    EXPECT_FALSE(InputScriptHasSteps()) << "every step taken in one turn of the loop";
    EXPECT_EQ(ItemText(shell.controlDialog, kLevelField), c.levelShown);
    EXPECT_EQ(ItemText(shell.controlDialog, kTurnAngleField), c.angleShown);
    EXPECT_EQ(document.hideAxes, c.hideAxes);
    // Takes the level and angle from the fields into the document. It comes after the checks of
    // the texts, so those see what the edit itself left, and before the comparison drawing, which
    // needs the final values.
    ReadControlValues();
    EXPECT_EQ(document.level, c.level);
    EXPECT_EQ(document.turnAngle, c.turnAngle);
    if (c.drawings == 0) {
      EXPECT_EQ(drawn, 0u);
    } else {
      document.autoRedraw = 0;
      // Drawn with the values as they ended. A drawing made from the old level therefore gives a
      // different count wherever the two levels differ in segments, so this checks what was drawn
      // as well as how often.
      uint64_t one = SegmentsOfOneDrawing();
      ASSERT_GT(one, 0u);
      EXPECT_EQ(drawn, c.drawings * one);
    }
  }
}

}  // namespace
