// The value-entry dialogs: string and number entry, the settings dialogs'
// step buttons with their limits, confirm and cancel, and the save level.
#include "shell/value_dialogs.h"
#include "files/document_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/interpreter.h"
#include "platform/display.h"
#include "platform/screen.h"
#include "shell/drawing.h"
#include "shell/shell.h"
#include "tests/support/input_steps.h"
#include "tests/support/shell_fixture.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"

namespace {

// Radians in one degree. The document holds its view angles in radians while the dialog shows
// degrees, so expected values are written as a number of degrees times this. It is cut short by
// about 5e-10, which over 360 degrees comes to some 2e-7 rad, inside the tightest tolerance used
// here, 1e-6.
constexpr double kDegree = 0.017453292;

// A dialog call does not return until the dialog is answered, so a test cannot act while it is
// open. Each test therefore builds the complete input as timed steps, hands it to Play, and only
// then makes the call that uses it up. Both helpers stop at Play, and the caller must open the
// same dialog next.
class ValueDialogsTest : public ShellTest {
 protected:
  // Presses of items of dialog, 10 ms apart, then Return (confirm) or Escape.
  void Script(DlogRecord* dialog, const std::vector<int>& presses, bool confirm) {
    // The dialog is put in place before any spot is worked out, because the clicks are aimed at
    // its items where they will be when it opens.
    CentreDialog(dialog);
    std::vector<ScriptStep> steps;
    // Presses {16, 16, 20} are timed at 10, 20 and 30, which leaves this at 40 and the closing key
    // at 50. With no presses the key comes at 20.
    uint32_t at = 10;
    for (int item : presses) {
      for (const ScriptStep& s : ClickOn(DialogItemSpot(dialog, item), at))
        steps.push_back(s);
      at += 10;
    }
    steps.push_back(TypeKey(at + 10, confirm ? '\r' : '\x1b'));
    Play(steps);
  }
  // Clicks field, replaces its text with typed, then Return or Escape
  // answers the dialog from the field.
  void TypeIntoField(DlogRecord* dialog, int field, const std::string& typed, bool confirm) {
    // As in Script, the dialog must be placed before the spot of the field is taken.
    CentreDialog(dialog);
    std::vector<ScriptStep> steps = ClickOn(DialogItemSpot(dialog, field), 10);
    // The click may leave the cursor anywhere in the text, and a backspace erases only what is
    // before the cursor, so End has to come first.
    steps.push_back(ExtendedKey(20, kScanEnd));
    // A fixed count that must be no less than the length of the text in the field. The longest
    // number shown here, "10000.000", takes 9 of the 20 and the rest fall on an empty field. A
    // start text over 20 characters would leave its front before the typed text.
    for (int i = 0; i < 20; ++i)
      steps.push_back(TypeKey(20, '\b'));
    // These keys and the closing one share a time, so their order in the list is what keeps the
    // characters in sequence and the answer last.
    for (char c : typed)
      steps.push_back(TypeKey(30, c));
    steps.push_back(TypeKey(30, confirm ? '\r' : '\x1b'));
    Play(steps);
  }
};

// ---- string and number entry --------------------------------------------------

TEST_F(ValueDialogsTest, EnterStringConfirmedGivesTheTypedText) {
  // Item 3 is the field that takes the typing; item 4 carries the prompt passed to EnterString.
  TypeIntoField(shell.stringDialog, 3, "LFR", true);
  // The rule's own buffer is passed in and is both the starting text of the field and the place
  // for the result, so the next check reads the document directly.
  EXPECT_TRUE(EnterString("Enter the d generator string", document.ruleTable[kSlotLowerD]));
  EXPECT_STREQ(document.ruleTable[kSlotLowerD], "LFR");
  EXPECT_EQ(ItemText(shell.stringDialog, 4), "Enter the d generator string");
  EXPECT_FALSE(shell.stringDialog->visible);
}

TEST_F(ValueDialogsTest, EnterStringCancelledLeavesTheRule) {
  SetRuleText(kSlotLowerD, "dd");
  TypeIntoField(shell.stringDialog, 3, "LFR", false);
  EXPECT_FALSE(EnterString("Enter the d generator string", document.ruleTable[kSlotLowerD]));
  // The field held "LFR" when Escape came, so the old text here shows that typing goes into the
  // buffer only on confirm.
  EXPECT_STREQ(document.ruleTable[kSlotLowerD], "dd");
}

TEST_F(ValueDialogsTest, EnterStringKeepsARuleOfUpTo127Characters) {
  struct Case {
    const char* label;
    int startLength;
    // Backspaces are sent without a click first, so they take effect where the cursor stands when
    // the dialog opens.
    int erased;  // characters taken off the end in the field
    // The start length less the erased characters: 100 with two erased leaves 98.
    int keptLength;
  };
  const Case cases[] = {
      {"80 characters confirmed unchanged", 80, 0, 80},
      {"127 characters confirmed unchanged", 127, 0, 127},
      {"127 characters, one erased", 127, 1, 126},
      {"100 characters, two erased", 100, 2, 98},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string start(static_cast<size_t>(c.startLength), 'D');
    start[0] = '+';  // a mark at the front that a cut at the end would keep
    // With nothing erased, this mark must come back as the last character, so a rule cut short
    // shows even though the letters between the marks are alike. With one or more erased, it is
    // the first character to go.
    start[static_cast<size_t>(c.startLength) - 1] = '-';  // and one a cut would lose
    SetRuleText(kSlotUpperD, start.c_str());
    CentreDialog(shell.stringDialog);
    // The field takes the typing at once, its cursor at the end.
    std::vector<ScriptStep> steps;
    for (int i = 0; i < c.erased; ++i)
      steps.push_back(TypeKey(20, '\b'));
    // Return is timed well after the backspaces, which are all at 20.
    steps.push_back(TypeKey(100, '\r'));
    Play(steps);
    ASSERT_TRUE(EnterString("Enter the D generator string", document.ruleTable[kSlotUpperD]));
    std::string expected = start.substr(0, static_cast<size_t>(c.keptLength));
    EXPECT_EQ(std::string(document.ruleTable[kSlotUpperD]), expected);
    EXPECT_EQ(std::strlen(document.ruleTable[kSlotUpperD]), static_cast<size_t>(c.keptLength));
  }
}

TEST_F(ValueDialogsTest, EnterStringTakesAWholeRuleAndLeavesNothingBehind) {
  // A rule far wider than the field: 120 characters, then typing at its end.
  std::string start(120, 'D');
  // A '+' in every fourth place breaks up the run of D, so text that came back shifted or with a
  // piece missing would not match.
  for (size_t i = 0; i < start.size(); i += 4)
    start[i] = '+';
  struct Case {
    const char* label;
    const char* typed;
    std::string expected;
  };
  // The 120 starting characters leave room for 7 more. In the second row "LRLRLRL" fills the rule
  // to 127 and "XYZ" must be dropped, so both rows expect the same text.
  const Case cases[] = {
      {"typed up to 127 characters", "LRLRLRL", start + "LRLRLRL"},
      {"typing past 127 characters is ignored", "LRLRLRLXYZ", start + "LRLRLRL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetRuleText(kSlotUpperD, start.c_str());
    // A copy of the whole screen as bytes, taken before the dialog opens. It relies on the pixels
    // being one unbroken array of single bytes, since the range runs from the first element across
    // its full size.
    std::vector<uint8_t> before(&screen.pixels[0][0], &screen.pixels[0][0] + sizeof screen.pixels);
    CentreDialog(shell.stringDialog);
    std::vector<ScriptStep> steps;
    for (const char* t = c.typed; *t != '\0'; ++t)
      steps.push_back(TypeKey(20, *t));
    steps.push_back(TypeKey(30, '\r'));
    Play(steps);
    ASSERT_TRUE(EnterString("Enter the D generator string", document.ruleTable[kSlotUpperD]));
    EXPECT_EQ(std::string(document.ruleTable[kSlotUpperD]), c.expected);
    std::vector<uint8_t> after(&screen.pixels[0][0], &screen.pixels[0][0] + sizeof screen.pixels);
    int changed = 0;
    // Each differing byte adds one, so a failure reports how much of the screen was left altered
    // and not merely that something was.
    for (size_t i = 0; i < after.size(); ++i)
      changed += after[i] != before[i];
    EXPECT_EQ(changed, 0) << "the screen is as it was before the dialog opened";
  }
}

TEST_F(ValueDialogsTest, EnterNumberHoldsTheValueTo0To10000) {
  struct Case {
    const char* label;
    const char* typed;
    bool confirm;
    float expected;
    // A confirmed number is written back in its held form, with three decimals and padded to at
    // least seven characters, so "2.5" becomes "  2.500". After a cancel the raw typing is still
    // there, hence "7".
    const char* shown;  // item 3 afterwards
  };
  const Case cases[] = {
      {"a plain number", "2.5", true, 2.5f, "  2.500"},
      {"above 10000 gives 10000", "20000", true, 10000.0f, "10000.000"},
      {"below 0 gives 0", "-4", true, 0.0f, "  0.000"},
      {"cancelled leaves the value", "7", false, 3.0f, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The value is set afresh for each row, and 3 is inside the limits, so the cancelled row can
    // tell an untouched value from a held one.
    float value = 3.0f;
    TypeIntoField(shell.numberDialog, 3, c.typed, c.confirm);
    // A number outside the limits does not turn the confirm into a refusal: "20000" still returns
    // true, with the value held to 10000.
    EXPECT_EQ(EnterNumber("Enter the divisor", &value), c.confirm);
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(ItemText(shell.numberDialog, 3), c.shown);
    EXPECT_EQ(ItemText(shell.numberDialog, 4), "Enter the divisor");
  }
}

// ---- the settings dialogs ------------------------------------------------------

struct SettingsCase {
  // Printed through SCOPED_TRACE when a row fails, which is the way to tell which row of the table
  // it was.
  const char* label;
  void (*run)();
  // A pointer to member, not a dialog pointer, because the table is built before any test has run.
  // The test applies it to the live shell when it reaches the row.
  DlogRecord* ShellState::*dialog;
  // Runs straight after ResetDocument, so a value it does not set has its default; several zoom
  // rows count on the default step of 50.
  void (*setUp)();
  // Buttons in the order they are pressed, which matters when one changes the step that the next
  // one uses.
  std::vector<int> presses;
  bool confirm;
  void (*check)();
  // The text is read after the dialog has closed. In a cancelled row it is the stepped value last
  // shown, while check looks for the old value in the document.
  int item;           // an item to look at afterwards, or 0
  const char* shown;  // its text
};

// View angles wrap when stepped: 6.0 rad is 343.775 degrees, three presses of 15 make 388.775, and
// a turn less is 28.775. The other fields, the view step included, stop at their limits: zoom 60
// less a step of 50 would be 10 but gives 50, its lowest value.
const SettingsCase kSettingsCases[] = {
    // View angles: wrapped round 0..360 degrees by a step, as the pad does.
    {"view Y 0.1 rad, 15 wraps below 0",
     DoViewAnglesDialog,
     &ShellState::viewAnglesDialog,
     [] { document.viewAngleY = 0.1; },
     {15},
     true,
     [] { EXPECT_NEAR(document.viewAngleY, 0.1 - 15 * kDegree + 360 * kDegree, 1e-4); },
     3,
     "350.730"},
    {"view Y 0, 15 gives 345 as the pad does",
     DoViewAnglesDialog,
     &ShellState::viewAnglesDialog,
     [] { document.viewAngleY = 0.0; },
     {15},
     true,
     [] { EXPECT_NEAR(document.viewAngleY, 345 * kDegree, 1e-4); },
     3,
     "345.000"},
    {"view Y, 19 repeatedly goes on past 360 degrees",
     DoViewAnglesDialog,
     &ShellState::viewAnglesDialog,
     [] { document.viewAngleY = 6.0; },
     {19, 19, 19},
     true,
     [] { EXPECT_NEAR(document.viewAngleY, 6.0 + 45 * kDegree - 360 * kDegree, 1e-4); },
     3,
     " 28.775"},
    {"view X, 16 and 20 step it down and up",
     DoViewAnglesDialog,
     &ShellState::viewAnglesDialog,
     [] { document.viewAngleX = 1.0; },
     {16, 16, 20},
     false,
     [] { EXPECT_EQ(document.viewAngleX, 1.0); },
     4,
     " 42.296"},  // 1 - 0.2617992 rad = 0.7382008 rad = 42.2958 degrees, shown before the cancel
    {"view Z, 21 from 359 degrees wraps to 14",
     DoViewAnglesDialog,
     &ShellState::viewAnglesDialog,
     [] { document.viewAngleZ = 6.27; },
     {21},
     true,
     [] { EXPECT_NEAR(document.viewAngleZ, 6.27 + 15 * kDegree - 360 * kDegree, 1e-4); },
     5,
     " 14.245"},
    {"view step, 22 from 359.5 degrees gives 360",
     DoViewAnglesDialog,
     &ShellState::viewAnglesDialog,
     [] { document.viewAngleStep = 359.5 * kDegree; },
     {22},
     false,
     [] { EXPECT_EQ(document.viewAngleStep, 359.5 * kDegree) << "cancel puts it back"; },
     13,
     "360.000"},
    {"view step, 18 takes one degree off",
     DoViewAnglesDialog,
     &ShellState::viewAnglesDialog,
     [] { document.viewAngleStep = 10 * kDegree; },
     {18},
     true,
     [] { EXPECT_NEAR(document.viewAngleStep, 9 * kDegree, 1e-6); },
     13,
     "  9.000"},
    {"view step, 18 below 0 gives 0",
     DoViewAnglesDialog,
     &ShellState::viewAnglesDialog,
     [] { document.viewAngleStep = 0.5 * kDegree; },
     {18},
     true,
     [] { EXPECT_EQ(document.viewAngleStep, 0.0); },
     13,
     "  0.000"},
    {"view cancel restores all four exactly",
     DoViewAnglesDialog,
     &ShellState::viewAnglesDialog,
     [] {
       // Four different values, so one put back into the wrong field would be noticed.
       document.viewAngleY = 1.1;
       document.viewAngleX = 2.2;
       document.viewAngleZ = 3.3;
       document.viewAngleStep = 0.1;
     },
     {15, 20, 17, 22},
     false,
     [] {
       // Exact equality is meant here. Stepping back, or reading the rounded degrees from the
       // fields, could leave a value slightly off, so a cancel has to restore the numbers kept
       // from before.
       EXPECT_EQ(document.viewAngleY, 1.1);
       EXPECT_EQ(document.viewAngleX, 2.2);
       EXPECT_EQ(document.viewAngleZ, 3.3);
       EXPECT_EQ(document.viewAngleStep, 0.1);
     },
     0,
     nullptr},
    // Zoom.
    {"zoom 60, 9 gives 50",
     DoZoomDialog,
     &ShellState::zoomDialog,
     [] { document.zoom = 60; },
     {9},
     true,
     [] { EXPECT_EQ(document.zoom, 50.0f); },
     3,
     " 50.000"},
    {"zoom 6990, 11 gives 7000",
     DoZoomDialog,
     &ShellState::zoomDialog,
     [] { document.zoom = 6990; },
     {11},
     true,
     [] { EXPECT_EQ(document.zoom, 7000.0f); },
     3,
     "7000.000"},
    {"zoom step 195, 12 gives 200",
     DoZoomDialog,
     &ShellState::zoomDialog,
     [] { document.zoomStep = 195; },
     {12},
     true,
     [] { EXPECT_EQ(document.zoomStep, 200.0f); },
     7,
     "200.000"},
    {"zoom step 5, 10 gives 0",
     DoZoomDialog,
     &ShellState::zoomDialog,
     [] { document.zoomStep = 5; },
     {10},
     true,
     [] { EXPECT_EQ(document.zoomStep, 0.0f); },
     7,
     "  0.000"},
    {"zoom step 20 then 9 steps by 20",
     DoZoomDialog,
     &ShellState::zoomDialog,
     [] {
       // Item 10 takes the step from 30 to 20, then item 9 takes 20 off 300 and gives 280. A
       // button that used the step from when the dialog opened would give 270.
       document.zoom = 300;
       document.zoomStep = 30;
     },
     {10, 9},
     true,
     [] { EXPECT_EQ(document.zoom, 280.0f); },
     3,
     "280.000"},
    {"zoom cancel after three presses of 11 restores it exactly",
     DoZoomDialog,
     &ShellState::zoomDialog,
     [] { document.zoom = 300.25f; },
     {11, 11, 11},
     false,
     [] {
       // Three steps of 50 had brought the field to 450.25, and the cancel drops them all. 300.25
       // has an exact float form, so equality is fair.
       EXPECT_EQ(document.zoom, 300.25f);
       EXPECT_EQ(document.zoomStep, 50.0f);
     },
     3,
     "450.250"},
    // Start position: each button on its own field.
    {"start position buttons 15, 16, 17 raise X, Y, Z by 10",
     DoStartPositionDialog,
     &ShellState::startPositionDialog,
     [] { document.startX = document.startY = document.startZ = 0; },
     {15, 16, 16, 17, 17, 17},
     true,
     [] {
       // One, two and three presses give each axis its own total, so a button wired to the wrong
       // axis cannot pass.
       EXPECT_EQ(document.startX, 10);
       EXPECT_EQ(document.startY, 20);
       EXPECT_EQ(document.startZ, 30);
     },
     10,
     " 30"},
    {"start position buttons 12, 13, 14 lower X, Y, Z by 10",
     DoStartPositionDialog,
     &ShellState::startPositionDialog,
     [] { document.startX = document.startY = document.startZ = 0; },
     {12, 13, 13, 14, 14, 14},
     true,
     [] {
       // The same one, two, three pattern downwards from 0, which also shows that positions may be
       // negative, unlike headings.
       EXPECT_EQ(document.startX, -10);
       EXPECT_EQ(document.startY, -20);
       EXPECT_EQ(document.startZ, -30);
     },
     6,
     "-20"},
    {"start position held to -10000..10000",
     DoStartPositionDialog,
     &ShellState::startPositionDialog,
     [] {
       // Each start value is 5 short of its limit and a press moves it by 10, so 10005 and -10005
       // have to be held back.
       document.startX = 9995;
       document.startY = -9995;
     },
     {15, 13},
     true,
     [] {
       EXPECT_EQ(document.startX, 10000);
       EXPECT_EQ(document.startY, -10000);
     },
     3,
     "10000"},
    {"start position cancel restores",
     DoStartPositionDialog,
     &ShellState::startPositionDialog,
     [] { document.startX = 7; },
     {15, 15},
     false,
     [] { EXPECT_EQ(document.startX, 7); },
     3,
     " 27"},
    // Start headings: buttons out of field order.
    {"headings 13, 16, 17 raise XZ, YZ, XY by 15",
     DoStartHeadingsDialog,
     &ShellState::startHeadingsDialog,
     [] { document.startHeadingXZ = document.startHeadingYZ = document.startHeadingXY = 0; },
     {13, 16, 16, 17, 17, 17},
     true,
     [] {
       // Items 3, 4 and 5 show XZ, YZ and XY. Their raising buttons are 13, 16 and 17, and their
       // lowering ones 12, 14 and 15, so a button's field cannot be worked out from its number.
       EXPECT_EQ(document.startHeadingXZ, 15);
       EXPECT_EQ(document.startHeadingYZ, 30);
       EXPECT_EQ(document.startHeadingXY, 45);
     },
     5,
     " 45"},
    {"headings 12, 14, 15 lower XZ, YZ, XY by 15",
     DoStartHeadingsDialog,
     &ShellState::startHeadingsDialog,
     [] { document.startHeadingXZ = document.startHeadingYZ = document.startHeadingXY = 90; },
     {12, 14, 14, 15, 15, 15},
     true,
     [] {
       // From 90, one, two and three presses of 15 give 75, 60 and 45.
       EXPECT_EQ(document.startHeadingXZ, 75);
       EXPECT_EQ(document.startHeadingYZ, 60);
       EXPECT_EQ(document.startHeadingXY, 45);
     },
     4,
     " 60"},
    {"headings held to 0..360",
     DoStartHeadingsDialog,
     &ShellState::startHeadingsDialog,
     [] {
       // Start headings stop at the ends where view angles wrap: 10 - 15 gives 0, not 355, and 350
       // + 15 gives 360, not 5.
       document.startHeadingXZ = 10;
       document.startHeadingXY = 350;
     },
     {12, 17},
     true,
     [] {
       EXPECT_EQ(document.startHeadingXZ, 0);
       EXPECT_EQ(document.startHeadingXY, 360);
     },
     5,
     "360"},
    // Step length.
    {"step length 12.5, 6 gives 22.5",
     DoStepLengthDialog,
     &ShellState::stepLengthDialog,
     [] { document.stepLength = 12.5f; },
     {6},
     true,
     [] { EXPECT_EQ(document.stepLength, 22.5f); },
     3,
     " 22.500"},
    {"step length 5, 5 gives 0",
     DoStepLengthDialog,
     &ShellState::stepLengthDialog,
     [] { document.stepLength = 5; },
     {5},
     true,
     [] { EXPECT_EQ(document.stepLength, 0.0f); },
     3,
     "  0.000"},
    {"step length 9995, 6 gives 10000",
     DoStepLengthDialog,
     &ShellState::stepLengthDialog,
     [] { document.stepLength = 9995; },
     {6},
     true,
     [] { EXPECT_EQ(document.stepLength, 10000.0f); },
     3,
     "10000.000"},
    {"step length cancel puts 12.5 back exactly",
     DoStepLengthDialog,
     &ShellState::stepLengthDialog,
     [] { document.stepLength = 12.5f; },
     {6, 6},
     false,
     [] { EXPECT_EQ(document.stepLength, 12.5f); },
     3,
     " 32.500"},
    {"other items do nothing",
     DoStepLengthDialog,
     &ShellState::stepLengthDialog,
     [] { document.stepLength = 12.5f; },
     {4, 7},
     true,
     [] { EXPECT_EQ(document.stepLength, 12.5f); },
     3,
     " 12.500"},
};

TEST_F(ValueDialogsTest, SettingsDialogsStepHoldConfirmAndCancel) {
  for (const SettingsCase& c : kSettingsCases) {
    SCOPED_TRACE(c.label);
    // Without this a row would start from whatever the row before it confirmed.
    ResetDocument();
    c.setUp();
    // Taken after setUp, so that the row's own start values count as saved. Otherwise the document
    // could be unsaved before the dialog had done anything.
    TakeDocumentAsSaved();
    // A full copy, since the dialog works on the global document and the comparison below needs
    // the values from before.
    const LSystemDocument before = document;
    DlogRecord* dialog = shell.*c.dialog;
    Script(dialog, c.presses, c.confirm);
    c.run();
    // A dialog that closed before the Return or Escape would leave that key unused in the script.
    EXPECT_FALSE(InputScriptHasSteps()) << "ended by the last key";
    EXPECT_FALSE(dialog->visible);
    c.check();
    // A row with item 0 has a null text, so the comparison must be skipped for it.
    if (c.item != 0) {
      EXPECT_EQ(ItemText(dialog, c.item), c.shown);
    }
    // Unsaved when a value came out other than it was.
    const bool changed =
        document.stepLength != before.stepLength || document.zoom != before.zoom ||
        document.viewAngleY != before.viewAngleY || document.viewAngleX != before.viewAngleX ||
        document.viewAngleZ != before.viewAngleZ || document.startX != before.startX ||
        document.startY != before.startY || document.startZ != before.startZ ||
        document.startHeadingXZ != before.startHeadingXZ ||
        document.startHeadingXY != before.startHeadingXY ||
        document.startHeadingYZ != before.startHeadingYZ;
    // The view step and the zoom step are left out of the comparison on purpose of the check: a
    // row that alters only a step, such as zoom step 195 to 200, expects the document to stay
    // saved. So does a confirm that changes no value.
    EXPECT_EQ(DocumentUnsaved(), changed);
    if (!c.confirm) {
      EXPECT_FALSE(DocumentUnsaved()) << "a cancelled dialog changes nothing";
    }
  }
}

TEST_F(ValueDialogsTest, ConfirmRedrawsOnceWithAutoRedrawAndCancelDoesNot) {
  struct Case {
    const char* label;
    uint8_t autoRedraw;
    bool confirm;
    bool drawn;
  };
  const Case cases[] = {
      {"confirm with auto redraw", 1, true, true},
      {"cancel with auto redraw", 1, false, false},
      {"confirm without auto redraw", 0, true, false},
  };
  // The level has to be one at which the document draws something, because drawings are told apart
  // below by counting segments.
  document.level = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    document.autoRedraw = c.autoRedraw;
    // Item 11 raises the zoom, so the confirmed rows have a real change to redraw for.
    Script(shell.zoomDialog, {11}, c.confirm);
    // The count only grows from one drawing to the next, so each drawing is measured as a
    // difference from a reading taken just before it.
    uint64_t before = interpreter.segmentCount;
    DoZoomDialog();
    uint64_t drawn = interpreter.segmentCount - before;
    // Turned off so that the drawing measured next is just the one asked for by hand.
    document.autoRedraw = 0;
    before = interpreter.segmentCount;
    DrawDocument();
    // The size of one drawing, measured again in each row because the zoom carries over from the
    // row before.
    uint64_t one = interpreter.segmentCount - before;
    // If a drawing had no segments, zero would equal zero and the check below would prove nothing.
    ASSERT_GT(one, 0u);
    // Compared with exactly one drawing, so redrawing twice fails as well as not redrawing.
    EXPECT_EQ(drawn, c.drawn ? one : 0u);
  }
}

TEST_F(ValueDialogsTest, ViewAnglesConfirmedAreReadAsDegrees) {
  TypeIntoField(shell.viewAnglesDialog, 4, "90", true);
  DoViewAnglesDialog();
  EXPECT_NEAR(document.viewAngleX, 90 * kDegree, 1e-6);
  // A typed angle is held, not wrapped: 400 gives 360, where wrapping as the step buttons do would
  // give 40.
  TypeIntoField(shell.viewAnglesDialog, 3, "400", true);
  DoViewAnglesDialog();
  EXPECT_NEAR(document.viewAngleY, 360 * kDegree, 1e-6) << "held to 360 degrees";
}

TEST_F(ValueDialogsTest, APressOutsideTheFieldEndsTheEditAndChoosesItsItem) {
  struct Case {
    const char* label;
    int pressed;  // the item pressed while the field is being edited
    bool confirmed;
    float value;
  };
  const Case cases[] = {
      {"OK takes the typed number at once", 1, true, 7.0f},
      {"Cancel cancels at once", 2, false, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DlogRecord* dialog = shell.numberDialog;
    CentreDialog(dialog);
    // No Return or Escape is sent in this script. The press on OK or Cancel must itself both end
    // the edit and answer the dialog.
    std::vector<ScriptStep> steps = ClickOn(DialogItemSpot(dialog, 3), 10);
    // Ten backspaces are more than enough for the 7 characters of "  3.000".
    for (int i = 0; i < 10; ++i)
      steps.push_back(TypeKey(20, '\b'));
    steps.push_back(TypeKey(30, '7'));
    for (const ScriptStep& s : ClickOn(DialogItemSpot(dialog, c.pressed), 40))
      steps.push_back(s);
    Play(steps);
    float value = 3.0f;
    bool confirmed = false;
    // Running out of steps while the dialog still waits throws. Catching it here turns that into a
    // failure of this row and lets the next one run.
    try {
      confirmed = EnterNumber("Enter the divisor", &value);
    } catch (const ScriptExhausted&) {
      ADD_FAILURE() << "the press did not end the edit and the dialog";
      // The call never returned a result, so the checks below have nothing to judge.
      continue;
    }
    EXPECT_EQ(confirmed, c.confirmed);
    EXPECT_EQ(value, c.value);
    EXPECT_FALSE(dialog->visible);
  }
}

// ---- typed numbers ----------------------------------------------------------------

float divisorEntered;
// Kept at file level because the check functions in the table take no arguments and capture
// nothing; this is how a result gets from run to check.
int16_t levelChosen;

void EnterTheDivisor() {
  // Set on every call, so a row with letters sees 3 and not the number entered by an earlier row.
  divisorEntered = 3.0f;
  EnterNumber("Enter the divisor", &divisorEntered);
}
void ChooseTheLevel() {
  // The level passed in is the one that the row with letters expects back.
  levelChosen = ChooseSaveLevel(3);
}

// Unlike SettingsCase it has no setUp or confirm: each row starts from SetStartValues and is
// answered with Return.
struct TypedCase {
  const char* label;
  void (*run)();
  DlogRecord* ShellState::*dialog;
  int field;
  const char* typed;
  void (*check)();
};

// Every number field of the dialogs, as the document's defaults and these
// start values leave it: a number past a limit gives that limit, letters
// leave the value it had.
void SetStartValues() {
  // Each start value lies strictly inside its limits, so a value left alone cannot be mistaken for
  // one that was held. Fractions of a radian also test for exactness: 0.5 rad shows as 28.648
  // degrees, which read back would be about 0.5000019.
  document.viewAngleY = 0.5;
  document.viewAngleX = 0.25;
  document.viewAngleZ = 1.5;
  document.viewAngleStep = 0.2617992;
  document.zoom = 300;
  document.zoomStep = 50;
  document.startX = 20;
  document.startY = -30;
  document.startZ = 40;
  document.startHeadingXZ = 45;
  document.startHeadingYZ = 90;
  document.startHeadingXY = 135;
  document.stepLength = 12.5f;
}

// Some rows type 70000 in place of 99999. Cut to 16 bits it would become 4464, which is within the
// position limits and would pass as an ordinary number, so the limit must be applied before any
// narrowing.
const TypedCase kTypedCases[] = {
    {"divisor above 10000", EnterTheDivisor, &ShellState::numberDialog, 3, "99999",
     [] { EXPECT_EQ(divisorEntered, 10000.0f); }},
    {"divisor, letters", EnterTheDivisor, &ShellState::numberDialog, 3, "abc",
     [] { EXPECT_EQ(divisorEntered, 3.0f); }},
    {"view Y above 360", DoViewAnglesDialog, &ShellState::viewAnglesDialog, 3, "99999",
     [] { EXPECT_NEAR(document.viewAngleY, 360 * kDegree, 1e-6); }},
    {"view Y, letters", DoViewAnglesDialog, &ShellState::viewAnglesDialog, 3, "abc",
     [] { EXPECT_EQ(document.viewAngleY, 0.5); }},
    {"view X, letters", DoViewAnglesDialog, &ShellState::viewAnglesDialog, 4, "x",
     [] { EXPECT_EQ(document.viewAngleX, 0.25); }},
    {"view Z above 360", DoViewAnglesDialog, &ShellState::viewAnglesDialog, 5, "99999",
     [] { EXPECT_NEAR(document.viewAngleZ, 360 * kDegree, 1e-6); }},
    {"view step, letters", DoViewAnglesDialog, &ShellState::viewAnglesDialog, 13, "step",
     [] { EXPECT_EQ(document.viewAngleStep, 0.2617992); }},
    {"zoom above 7000", DoZoomDialog, &ShellState::zoomDialog, 3, "99999",
     [] { EXPECT_EQ(document.zoom, 7000.0f); }},
    {"zoom, letters", DoZoomDialog, &ShellState::zoomDialog, 3, "abc",
     [] { EXPECT_EQ(document.zoom, 300.0f); }},
    {"zoom step above 200", DoZoomDialog, &ShellState::zoomDialog, 7, "99999",
     [] { EXPECT_EQ(document.zoomStep, 200.0f); }},
    {"zoom step, letters", DoZoomDialog, &ShellState::zoomDialog, 7, "abc",
     [] { EXPECT_EQ(document.zoomStep, 50.0f); }},
    {"start x above 10000", DoStartPositionDialog, &ShellState::startPositionDialog, 3, "99999",
     [] { EXPECT_EQ(document.startX, 10000); }},
    {"start x below -10000", DoStartPositionDialog, &ShellState::startPositionDialog, 3, "-99999",
     [] { EXPECT_EQ(document.startX, -10000); }},
    {"start x, letters", DoStartPositionDialog, &ShellState::startPositionDialog, 3, "abc",
     [] { EXPECT_EQ(document.startX, 20); }},
    {"start y above 10000", DoStartPositionDialog, &ShellState::startPositionDialog, 6, "99999",
     [] { EXPECT_EQ(document.startY, 10000); }},
    {"start y, letters", DoStartPositionDialog, &ShellState::startPositionDialog, 6, "abc",
     [] { EXPECT_EQ(document.startY, -30); }},
    {"start z above 10000", DoStartPositionDialog, &ShellState::startPositionDialog, 10, "70000",
     [] { EXPECT_EQ(document.startZ, 10000); }},
    {"start z, letters", DoStartPositionDialog, &ShellState::startPositionDialog, 10, "abc",
     [] { EXPECT_EQ(document.startZ, 40); }},
    {"heading XZ above 360", DoStartHeadingsDialog, &ShellState::startHeadingsDialog, 3, "99999",
     [] { EXPECT_EQ(document.startHeadingXZ, 360); }},
    {"heading XZ, letters", DoStartHeadingsDialog, &ShellState::startHeadingsDialog, 3, "abc",
     [] { EXPECT_EQ(document.startHeadingXZ, 45); }},
    {"heading YZ above 360", DoStartHeadingsDialog, &ShellState::startHeadingsDialog, 4, "70000",
     [] { EXPECT_EQ(document.startHeadingYZ, 360); }},
    {"heading XY, letters", DoStartHeadingsDialog, &ShellState::startHeadingsDialog, 5, "abc",
     [] { EXPECT_EQ(document.startHeadingXY, 135); }},
    {"step length above 10000", DoStepLengthDialog, &ShellState::stepLengthDialog, 3, "99999",
     [] { EXPECT_EQ(document.stepLength, 10000.0f); }},
    {"step length, letters", DoStepLengthDialog, &ShellState::stepLengthDialog, 3, "abc",
     [] { EXPECT_EQ(document.stepLength, 12.5f); }},
    {"save level above 10000", ChooseTheLevel, &ShellState::saveLevelDialog, 2, "99999",
     [] { EXPECT_EQ(levelChosen, 10000); }},
    {"save level, letters", ChooseTheLevel, &ShellState::saveLevelDialog, 2, "abc",
     [] { EXPECT_EQ(levelChosen, 3); }},
};

TEST_F(ValueDialogsTest, TypedNumbersPastALimitGiveItAndLettersLeaveTheValue) {
  for (const TypedCase& c : kTypedCases) {
    SCOPED_TRACE(c.label);
    ResetDocument();
    SetStartValues();
    // Every row ends in a confirm, which with this on would redraw the document each time.
    document.autoRedraw = 0;
    // Letters are confirmed too, so the old value has to survive a Return and not just a cancel.
    TypeIntoField(shell.*c.dialog, c.field, c.typed, true);
    c.run();
    EXPECT_FALSE(InputScriptHasSteps()) << "confirmed by the last key";
    c.check();
  }
}

// ---- the save level ------------------------------------------------------------

TEST_F(ValueDialogsTest, ChooseSaveLevelStepsAndReadsTheField) {
  struct Case {
    const char* label;
    int16_t level;
    // Item 3 lowers the level and item 4 raises it. An empty list sends only the answer, so the
    // level passed in should come back.
    std::vector<int> presses;
    int16_t expected;
  };
  const Case cases[] = {
      {"level 3 and item 1", 3, {}, 3},
      {"level 0 and item 3 stays 0", 0, {3}, 0},
      {"item 3 lowers by one", 3, {3}, 2},
      {"item 4 raises by one, twice", 3, {4, 4}, 5},
      {"Escape does not end it; Return then does", 3, {}, 3},
      {"Return in the field answers at once", 3, {}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CentreDialog(shell.saveLevelDialog);
    std::vector<ScriptStep> steps;
    uint32_t at = 10;
    // The label also steers the script: one that begins with "Escape" sends that key first, and
    // one that contains "Return" is answered by that key instead of a click on OK. Rewording a
    // label can therefore change what its row tests.
    const std::string label = c.label;
    // Escape answers item 2, the level field itself, which goes on taking keys.
    if (label.rfind("Escape", 0) == 0) steps.push_back(TypeKey(at, '\x1b'));
    for (int item : c.presses) {
      for (const ScriptStep& s : ClickOn(DialogItemSpot(shell.saveLevelDialog, item), at))
        steps.push_back(s);
      at += 10;
    }
    if (label.find("Return") != std::string::npos) {
      steps.push_back(TypeKey(at + 10, '\r'));
    } else {
      for (const ScriptStep& s : ClickOn(DialogItemSpot(shell.saveLevelDialog, "OK"), at + 10))
        steps.push_back(s);
    }
    Play(steps);
    EXPECT_EQ(ChooseSaveLevel(c.level), c.expected);
    // This is what proves the Escape row: had Escape ended the dialog, the Return after it would
    // still be in the script.
    EXPECT_FALSE(InputScriptHasSteps());
    EXPECT_FALSE(shell.saveLevelDialog->visible);
  }
}

TEST_F(ValueDialogsTest, ACloseRequestEndsTheSaveLevelWithTheLevelShown) {
  CentreDialog(shell.saveLevelDialog);
  // One press of item 4 takes the level from 3 to 4, so the result tells the level shown from the
  // level passed in.
  std::vector<ScriptStep> steps = ClickOn(DialogItemSpot(shell.saveLevelDialog, 4), 10);
  steps.push_back(CloseWindow(30));
  // A close request answers a dialog as item 2, which here is the level
  // field, not a way out; a dialog that misses it spins for ever, so a
  // watchdog ends the test instead.
  alarm(20);
  Play(steps);
  EXPECT_EQ(ChooseSaveLevel(3), 4);
  // Cancels the watchdog. Left running, its signal would end the whole test process during some
  // later test.
  alarm(0);
  EXPECT_FALSE(shell.saveLevelDialog->visible);
  // The request is still set once the dialog has gone, so the code that opened it can see it as
  // well.
  EXPECT_TRUE(display.input.closeRequested);
}

TEST_F(ValueDialogsTest, ChooseSaveLevelHoldsATypedLevelTo10000) {
  CentreDialog(shell.saveLevelDialog);
  std::vector<ScriptStep> steps = ClickOn(DialogItemSpot(shell.saveLevelDialog, 2), 10);
  // Five backspaces clear the short starting level before the new one is typed.
  for (int i = 0; i < 5; ++i)
    steps.push_back(TypeKey(20, '\b'));
  for (char c : std::string("20000\r"))
    steps.push_back(TypeKey(30, c));
  for (const ScriptStep& s : ClickOn(DialogItemSpot(shell.saveLevelDialog, "OK"), 100))
    steps.push_back(s);
  Play(steps);
  // 20000 fits in 16 bits, so the 10000 here comes from the limit and not from a number cut short.
  EXPECT_EQ(ChooseSaveLevel(3), 10000);
}

}  // namespace
