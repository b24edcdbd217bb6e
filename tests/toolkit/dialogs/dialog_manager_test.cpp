// Dialogs as a user meets them: opening centred, the modal loop's answers to
// keys and presses, in-place editing, item values and their side effects.
#include "toolkit/dialogs/dialog_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/document.h"
#include "platform/display.h"
#include "platform/screen.h"
#include "tests/support/input_steps.h"
#include "tests/support/pixel_rules.h"
#include "tests/support/toolkit_fixture.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/graphics/raster.h"
#include "toolkit/windows/window_manager.h"

namespace {

// A 300 x 200 dialog: OK, Cancel, a static text, an edit field, a check
// box, a picture, two overlapping plain texts and a second edit field.
const char kResources[] =
    "PICT\n5|0|0|2|3|\n012\n945\n"
    "DLOG\n700|4|700|0|0|200|300|Question|\n"
    "DITL\n700|9|\n"
    "4|160|200|180|280|OK|\n"
    "4|160|100|180|180|Cancel|\n"
    "1|10|10|30|200|Static words|\n"
    "2|50|10|70|100| 10|\n"
    "6|80|10|95|150|Check|\n"
    "10|100|200|101|202|5|\n"
    "1|120|10|140|100|First|\n"
    "1|130|50|150|150|Second|\n"
    "2|50|150|70|250| 20|\n"
    "DLOG\n998|4|700|0|0|200|300|Get|\n"
    "DLOG\n999|4|700|0|0|200|300|Put|\n"
    "DLOG\n997|4|700|0|0|200|300|Colour|\n";

// Loads kResources for each test and keeps dialog 700 at hand. The dialog is not opened here: some
// tests need it hidden, and others change its fields or bounds first.
class DialogTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    LoadResources(kResources);
    dialog = GetDialogByNumber(700);
  }
  // The screen point of a spot inside item number.
  std::pair<int, int> Inside(int number, int dx = 3, int dy = 3) {
    // Uses the bounds as they are at the call, so the dialog must be open or centred before. Item
    // rectangles are relative to the dialog: item 2 of the centred dialog gives 170 + 100 + 3 =
    // 273 across and 140 + 160 + 3 = 303 down.
    Rectangle rect{};
    LookUpDialogItem(dialog, number, nullptr, nullptr, &rect);
    return {dialog->bounds.left + rect.left + dx, dialog->bounds.top + rect.top + dy};
  }
  // Returns a copy, which later edits of the item do not change.
  std::string ItemTextOf(int number) {
    DialogItem* item = nullptr;
    LookUpDialogItem(dialog, number, nullptr, &item, nullptr);
    return item->text;
  }
  // Runs the modal loop up to its next answer and returns the item number. Script steps not used
  // by then remain for the next call.
  int RunOnce() {
    int16_t item = 0;
    RunModalDialog(nullptr, &item);
    return item;
  }
  DlogRecord* dialog = nullptr;
};

TEST_F(DialogTest, OpensCentredWithItsItemsAndDefaultButton) {
  // Centred in 640 x 480, a 300 x 200 dialog starts at (640 - 300) / 2 = 170 and (480 - 200) / 2 =
  // 140. Rectangle lists top, left, bottom, right.
  dialog->bounds = Rectangle{5, 5, 205, 305};  // moved: opening centres it again
  OpenDialog(dialog);
  EXPECT_EQ(dialog->bounds.left, 170);
  EXPECT_EQ(dialog->bounds.top, 140);
  EXPECT_EQ(dialog->bounds.right, 470);
  EXPECT_EQ(dialog->bounds.bottom, 340);
  EXPECT_TRUE(dialog->visible);
  EXPECT_EQ(dialogManager.currentDialog, dialog);
  EXPECT_EQ(port.currentPort, dialog);
  // The default button's outline lies 3 pixels outside item 1.
  int left = 170 + 200 - 3, top = 140 + 160 - 3, right = 170 + 280 + 3;
  EXPECT_EQ(screen.pixels[top][left + 10], 0);
  EXPECT_EQ(screen.pixels[top][right], 0);
  EXPECT_EQ(screen.pixels[top - 1][left + 10], 11);
  // The edit field is a white box with a black frame.
  EXPECT_EQ(screen.pixels[140 + 50][170 + 50], 0);
  // A spot inside item 4 but far to the right of its short text, so only the white of the box can
  // be there.
  EXPECT_EQ(screen.pixels[140 + 60][170 + 90], 15);
}

TEST_F(DialogTest, ReturnAndEscapeAnswerItemsOneAndTwo) {
  struct Case {
    const char* label;
    char key;
    int item;
  };
  for (Case c : {Case{"Return", '\r', 1}, Case{"Escape", 27, 2}}) {
    OpenDialog(dialog);
    // The x comes first to show that an ordinary key does not answer the dialog. The pointer waits
    // at 10, 10, outside the dialog, so it plays no part.
    Play({MoveTo(1, 10, 10), TypeKey(5, 'x'), TypeKey(6, c.key)});
    EXPECT_EQ(RunOnce(), c.item) << c.label;
    DismissWindow(dialog);
  }
}

TEST_F(DialogTest, PressesChooseTheItemUnderThemAnyKind) {
  OpenDialog(dialog);
  auto [sx, sy] = Inside(3);                        // a static text
  // 45 across and 12 down from item 7's corner is 55, 132 in the dialog: inside item 7 (10 to 100,
  // 120 to 140) and also inside item 8 (50 to 150, 130 to 150).
  auto [ox, oy] = Inside(7, 45, 12);                // where items 7 and 8 overlap
  // Item 1 is 80 wide and 20 high, so these offsets land exactly on its right and bottom edges.
  auto [right, bottom] = Inside(1, 80, 20);         // item 1's bottom-right corner
  Play({PressAt(1, 2, 2), ReleaseAt(2, 2, 2),       // outside every item
        PressAt(5, sx, sy), ReleaseAt(6, sx, sy),   // static text
        PressAt(9, ox, oy), ReleaseAt(10, ox, oy),  // overlap: the first wins
        PressAt(13, right, bottom), ReleaseAt(14, right, bottom)});
  // One script serves all three calls: each takes steps up to its answer and leaves the rest. The
  // first also passes over the press at 2, 2, which hits no item.
  EXPECT_EQ(RunOnce(), 3);
  EXPECT_EQ(RunOnce(), 7);
  EXPECT_EQ(RunOnce(), 1) << "the corner counts as inside";
}

TEST_F(DialogTest, AQuickClickBetweenTwoPollsIsNotLost) {
  OpenDialog(dialog);
  auto [x, y] = Inside(2);
  // Press and release arrive together, as from a fast mouse between polls.
  Play({PressAt(1, x, y), ReleaseAt(1, x, y)});
  EXPECT_EQ(RunOnce(), 2);
}

TEST_F(DialogTest, AButtonHeldAtTheStartAndKeysTypedBeforeDoNotCount) {
  OpenDialog(dialog);
  auto [x, y] = Inside(2);
  // Held from before the loop; Return typed before the loop.
  PushKey('\r', 0, 0);
  Play({PressAt(0, x, y), ReleaseAt(20, x, y), TypeKey(30, 27)});
  PushKey('\r', 0, 0);
  // Delivers the press of time 0 now, so the button is already down when the modal loop begins.
  display.backend->pumpEvents();
  // A Return counted from before the loop would have answered 1.
  EXPECT_EQ(RunOnce(), 2) << "only the Escape typed during the loop";
}

TEST_F(DialogTest, TypingGoesToTheFirstFieldAtOnceAndOneKeyAnswers) {
  struct Case {
    const char* label;
    std::vector<ScriptStep> steps;
    int item;
    const char* first;   // item 4 afterwards
    const char* second;  // item 9 afterwards
  };
  // The cases hold screen points, and the dialog is not open yet. Centring it first puts item 9
  // where OpenDialog will have it.
  CentreDialog(dialog);
  auto [secondX, secondY] = Inside(9);
  // In the Tab case the first field goes from " 10" to " 101", the second takes the 2 and becomes
  // " 202", and the second Tab wraps round to the first, where the 3 makes " 1013".
  const Case cases[] = {
      {"typed, Return", {TypeKey(30, '2'), TypeKey(31, '\r')}, 1, " 102", " 20"},
      {"typed, Escape", {TypeKey(30, '2'), TypeKey(31, 27)}, 2, " 102", " 20"},
      {"Tab goes on to the next field and round to the first",
       {TypeKey(30, '1'), TypeKey(31, '\t'), TypeKey(32, '2'), TypeKey(33, '\t'), TypeKey(34, '3'),
        TypeKey(35, '\r')},
       1,
       " 1013",
       " 202"},
      {"a press on the second field makes it the one typed into",
       {PressAt(30, secondX, secondY), ReleaseAt(31, secondX, secondY), TypeKey(40, '7'),
        TypeKey(41, '\r')},
       1,
       " 10",
       " 207"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Typed text stays in the item after the dialog is dismissed, so each case must put both
    // fields back.
    SetItemTextByNumber(dialog, 4, " 10");
    SetItemTextByNumber(dialog, 9, " 20");
    OpenDialog(dialog);
    Play(c.steps);
    EXPECT_EQ(RunOnce(), c.item);
    // Nothing may be left in the script: the single Return or Escape both ended the edit and
    // answered the dialog.
    EXPECT_FALSE(InputScriptHasSteps());
    EXPECT_EQ(ItemTextOf(4), c.first);
    EXPECT_EQ(ItemTextOf(9), c.second);
    DismissWindow(dialog);
  }
}

TEST_F(DialogTest, AFieldPassedThroughKeepsItsTextAsShown) {
  // The editor opens "  0.000" as "  0"; untouched, the field shows it as before.
  SetItemTextByNumber(dialog, 4, "  0.000");
  SetItemTextByNumber(dialog, 9, "  1.500");
  OpenDialog(dialog);
  // The first Tab leaves item 4, the second leaves item 9 and comes back to item 4, and Return
  // leaves it again. Both fields are thus entered and left without a change.
  Play({TypeKey(30, '\t'), TypeKey(31, '\t'), TypeKey(32, '\r')});
  EXPECT_EQ(RunOnce(), 1);
  EXPECT_EQ(ItemTextOf(4), "  0.000");
  EXPECT_EQ(ItemTextOf(9), "  1.500");
}

TEST_F(DialogTest, ACloseRequestAnswersAsEscapeWhileAFieldIsTyped) {
  OpenDialog(dialog);
  // The 2 is typed first so that the close request arrives in the middle of an edit, not in an
  // idle loop.
  Play({TypeKey(30, '2'), CloseWindow(40)});
  // The answer is the same item 2 that Escape gives; only choiceKey tells the two apart.
  EXPECT_EQ(RunOnce(), 2);
  EXPECT_EQ(dialogManager.choiceKey, kChoiceByCloseRequest) << "no key chose: the close did";
}

TEST_F(DialogTest, AnEditFieldHoldsItsLimitWhateverItsWidth) {
  // Item 4 is 90 pixels wide: eleven cells of the edit font.
  struct Case {
    const char* label;
    int limit;  // 0: the default
    size_t startLength;
    size_t expectedLength;
  };
  // A limit of 0 means the default of 79, and one of 500 is cut to the 240 characters an item
  // holds. The last case starts beyond the default: its 100 characters stay, and none of the typed
  // ones is added.
  const Case cases[] = {
      {"the default is what the readers deliver", 0, 0, 79},
      {"a limit of its own", 127, 0, 127},
      {"never more than an item holds", 500, 0, 240},
      {"a longer text put in is kept whole", 0, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Set anew for each case, since the limit belongs to the item and would otherwise carry over
    // from the case before.
    SetItemEditLimit(dialog, 4, c.limit);
    SetItemTextByNumber(dialog, 4, std::string(c.startLength, 'D').c_str());
    OpenDialog(dialog);
    auto [x, y] = Inside(4);
    std::vector<ScriptStep> steps = {PressAt(20, x, y), ReleaseAt(21, x, y)};
    // 300 keys are more than any expected length, so it is the limit and not the typing that
    // decides the result. They come 60 at a time, at times 30 to 34, all before the Return at 40.
    for (int i = 0; i < 300; ++i)
      steps.push_back(TypeKey(30 + static_cast<uint32_t>(i / 60), 'F'));
    steps.push_back(TypeKey(40, '\r'));
    Play(steps);
    EXPECT_EQ(RunOnce(), 1);
    DialogItem* field = nullptr;
    LookUpDialogItem(dialog, 4, nullptr, &field, nullptr);
    EXPECT_EQ(std::strlen(field->text), c.expectedLength);
    DismissWindow(dialog);
  }
}

TEST_F(DialogTest, APressThatEndsAnEditIsTheChoice) {
  OpenDialog(dialog);
  auto [okX, okY] = Inside(1);
  auto [boxX, boxY] = Inside(5);
  // The 5 makes " 105" and the press on the check box ends the first call. The second call starts
  // typing in item 4 again, so the 6 makes " 1056" before the press on OK answers.
  Play({TypeKey(30, '5'), PressAt(40, boxX, boxY), ReleaseAt(41, boxX, boxY), TypeKey(60, '6'),
        PressAt(70, okX, okY), ReleaseAt(71, okX, okY)});
  EXPECT_EQ(RunOnce(), 5) << "the check box, chosen by the press that ended the edit";
  // Zero, since a press and no key made the choice.
  EXPECT_EQ(dialogManager.choiceKey, 0);
  EXPECT_EQ(RunOnce(), 1) << "OK, the field taking the typing again before it";
  EXPECT_FALSE(InputScriptHasSteps());
  EXPECT_EQ(ItemTextOf(4), " 1056");
}

TEST_F(DialogTest, APressOnAModelessEditFieldEditsIt) {
  OpenDialog(dialog);
  auto [x, y] = Inside(4);
  // These keys are for the edit that ClickDialogItem starts further down. FindDialogItemAt must
  // neither begin an edit nor change the text.
  Play({TypeKey(1, '7'), TypeKey(2, '\r')});
  DialogItem* field = nullptr;
  LookUpDialogItem(dialog, 4, nullptr, &field, nullptr);
  // A copy, because field->text itself changes with the edit.
  const std::string before = field->text;
  const uint32_t edits = dialogManager.editCount;
  DlogRecord* found = nullptr;
  int16_t item = 0;
  EXPECT_TRUE(FindDialogItemAt(x, y, &found, &item));
  EXPECT_EQ(found, dialog);
  EXPECT_EQ(item, 4);
  EXPECT_EQ(field->text, before) << "finding the field leaves it alone";
  EXPECT_EQ(dialogManager.editCount, edits);
  // Edits the field without a modal loop until the Return ends it; the 7 is added to " 10".
  ClickDialogItem(found, item);
  EXPECT_EQ(dialogManager.editCount, edits + 1);
  EXPECT_STREQ(field->text, " 107");
}

TEST_F(DialogTest, OkCancelDialogAnswersAndIgnoresOtherItems) {
  // Worked out by hand because the dialog is not open yet and Inside would use its unopened
  // bounds. 15, 15 in the dialog lies in item 3 (10 to 200 across, 10 to 30 down).
  auto [sx, sy] = std::pair<int, int>{170 + 15, 140 + 15};  // the static text once centred
  Play({PressAt(1, sx, sy), ReleaseAt(2, sx, sy), TypeKey(5, '\r')});
  // Opens the dialog itself, passes over the press on the static text, and takes Return as OK. It
  // also hides the dialog again, which lets the next call start from the same state.
  EXPECT_TRUE(RunOkCancelDialog(dialog));
  EXPECT_FALSE(dialog->visible);
  Play({TypeKey(1, 27)});
  EXPECT_FALSE(RunOkCancelDialog(dialog));
}

TEST_F(DialogTest, NumbersAreHeldToTheirLimitsAndShownAsAccepted) {
  struct Case {
    const char* label;
    const char* field;
    int lower, upper;
    int16_t stored;
    const char* shown;
  };
  // With crossed limits the result is as if 5 were first raised to the lower limit 10 and then cut
  // to the upper limit 3. The text "25x" is read as 25 before it is cut to 10.
  const Case cases[] = {
      {"below", "0", 1, 20, 1, "  1"},
      {"above with letters", "25x", 0, 10, 10, " 10"},
      {"crossed limits: upper wins", "5", 10, 3, 3, "  3"},
      {"level", "20000", 0, 10000, 10000, "10000"},
  };
  for (const Case& c : cases) {
    SetItemTextByNumber(dialog, 4, c.field);
    int16_t stored = -1;
    // Reads, limits and also writes back: the accepted number replaces the field's text, which the
    // check of shown relies on.
    GetItemInt(dialog, 4, &stored, c.lower, c.upper);
    EXPECT_EQ(stored, c.stored) << c.label;
    char shown[kItemReadSize];
    GetItemTextByNumber(dialog, 4, shown);
    EXPECT_STREQ(shown, c.shown) << c.label;
  }
  struct RealCase {
    const char* label;
    const char* field;
    float stored;
    const char* shown;
  };
  const RealCase reals[] = {
      {"kilo", "1k", 1000, "1000.000"},
      {"empty", "", 0, "  0.000"},
      {"above", "400", 360, "360.000"},
      {"fraction", "22.5", 22.5f, " 22.500"},
  };
  for (const RealCase& c : reals) {
    SetItemTextByNumber(dialog, 4, c.field);
    float stored = -1;
    // Only the field that starts with a 4 gets the upper limit 360, which 400 exceeds; the others
    // have 10000 and pass unchanged.
    GetItemReal(dialog, 4, &stored, 0.0f, c.field[0] == '4' ? 360.0f : 10000.0f);
    EXPECT_EQ(stored, c.stored) << c.label;
    char shown[kItemReadSize];
    GetItemTextByNumber(dialog, 4, shown);
    EXPECT_STREQ(shown, c.shown) << c.label;
  }
}

TEST_F(DialogTest, TextOfAHiddenDialogChangesOnlyTheRecord) {
  // The dialog has not been opened, so a new text must go into the item without any drawing.
  uint32_t before = screen.changeCount;
  SetItemTextByNumber(dialog, 3, "New words");
  EXPECT_EQ(screen.changeCount, before);
  DialogItem* item = nullptr;
  LookUpDialogItem(dialog, 3, nullptr, &item, nullptr);
  EXPECT_STREQ(item->text, "New words");
  // Longer than an item holds: cut at 240 characters.
  std::string longText(300, 'w');
  SetItemTextByNumber(dialog, 3, longText.c_str());
  // The pointer found earlier still serves: a new text is written into the same item record.
  EXPECT_EQ(std::strlen(item->text), 240u);
}

// One item of each text kind: shaded, plain, edit field, framed text.
class ItemTextTest : public ToolkitTest {
 protected:
  // Items 1 to 4 are of kinds 0 to 3 in that order, so an item's number is its kind plus one.
  void SetUp() override {
    ToolkitTest::SetUp();
    LoadResources(
        "DLOG\n710|4|710|100|100|300|400|Texts|\n"
        "DITL\n710|4|\n"
        "0|10|10|30|200|Shaded words|\n"
        "1|40|10|60|200|/a/long/path/of/folders|\n"
        "2|70|10|90|200|dD field|\n"
        "3|100|10|130|200|d D L R framed|\n"
        "DLOG\n997|4|710|0|0|200|300|C|\nDLOG\n998|4|710|0|0|200|300|G|\n"
        "DLOG\n999|4|710|0|0|200|300|P|\n");
    dialog = GetDialogByNumber(710);
  }
  DlogRecord* dialog = nullptr;
};

// Compares two ways to the same picture: texts replaced in an open dialog, and the dialog opened
// anew with those texts. Remains of a longer old text or a wrong background would show as a
// mismatch.
TEST_F(ItemTextTest, ReplacedTextLooksAsIfTheDialogHadBeenDrawnWithIt) {
  OpenDialog(dialog);
  const char* replacements[4] = {"x", "/b", "L", "d"};
  for (int i = 0; i < 4; ++i)
    SetItemTextByNumber(dialog, i + 1, replacements[i]);
  // Copies the whole screen row after row, which is why the pixel at x, y is found at y *
  // kScreenWidth + x below.
  std::vector<uint8_t> replaced(&screen.pixels[0][0], &screen.pixels[0][0] + sizeof screen.pixels);
  // Wipes the screen so that the second drawing owes nothing to what the first one left.
  FillScreen(3);
  OpenDialog(dialog);
  EXPECT_EQ(Mismatches([&](int x, int y) { return replaced[y * kScreenWidth + x]; }), "");
}

TEST_F(ItemTextTest, AnEditedFieldLooksAsIfTheDialogHadBeenDrawnWithItsText) {
  // The press below is worked out before the dialog opens, so the bounds must already be the
  // centred ones.
  CentreDialog(dialog);
  Rectangle shaded{};
  LookUpDialogItem(dialog, 1, nullptr, nullptr, &shaded);
  // A point in item 1, a text outside the field being edited: the press there ends the edit.
  const int pressH = dialog->bounds.left + shaded.left + 5;
  const int pressV = dialog->bounds.top + shaded.top + 5;
  struct Case {
    const char* label;
    std::vector<ScriptStep> steps;
    bool modal;
  };
  const Case cases[] = {
      {"Return in the modal loop", {TypeKey(10, 'x'), TypeKey(11, '\r')}, true},
      {"Escape in the modal loop", {TypeKey(10, 'x'), TypeKey(11, 27)}, true},
      {"a press elsewhere",
       {TypeKey(10, 'x'), PressAt(20, pressH, pressV), ReleaseAt(21, pressH, pressV)},
       true},
      {"a field of a dialog without a loop", {TypeKey(10, 'x'), TypeKey(11, '\r')}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetItemTextByNumber(dialog, 3, "dD field");
    OpenDialog(dialog);
    Play(c.steps);
    if (c.modal) {
      int16_t item = 0;
      RunModalDialog(nullptr, &item);
    } else {
      // Without the modal loop the click itself runs the edit, up to the Return.
      ClickDialogItem(dialog, 3);
    }
    DialogItem* field = nullptr;
    LookUpDialogItem(dialog, 3, nullptr, &field, nullptr);
    // Each way of leaving keeps the typed x, Escape included.
    EXPECT_STREQ(field->text, "dD fieldx");
    std::vector<uint8_t> edited(&screen.pixels[0][0], &screen.pixels[0][0] + sizeof screen.pixels);
    // The edited screen is checked against a fresh drawing of the same text, so a caret or an
    // editing background left behind would be found.
    FillScreen(3);
    OpenDialog(dialog);
    EXPECT_EQ(Mismatches([&](int x, int y) { return edited[y * kScreenWidth + x]; }), "");
    DismissWindow(dialog);
  }
}

// Checks the edit field (item 3) and the framed text (item 4) with texts that fit and texts that
// do not. Two lines need the higher item 4; in item 3 the same text is cut and must show the sign.
TEST_F(ItemTextTest, AFieldShowsWholeGlyphsAndASignWhereItsTextIsCut) {
  struct Case {
    const char* label;
    std::string shown;
    bool cut;
    std::vector<int> items;  // 3 is one line high, 4 two
  };
  // Twelve times seven characters, 84 in all, with blanks at which the text can be broken, unlike
  // the 96 letters in one run.
  std::string words;
  for (int i = 0; i < 12; ++i)
    words += "DDD LR ";
  const Case cases[] = {
      {"a text that fits", "D--D--D", false, {3, 4}},
      {"96 wide letters", std::string(96, 'D'), true, {3, 4}},
      {"words on more lines than the box has", words, true, {3, 4}},
      {"two lines in a field of two", "DDD\nLLL", false, {4}},
      {"two lines in a field of one", "DDD\nLLL", true, {3}},
  };
  OpenDialog(dialog);
  for (const Case& c : cases) {
    for (int number : c.items) {
      SCOPED_TRACE(std::string(c.label) + ", item " + std::to_string(number));
      SetItemTextByNumber(dialog, number, c.shown.c_str());
      Rectangle rect{};
      LookUpDialogItem(dialog, number, nullptr, nullptr, &rect);
      int x1 = dialog->bounds.left + rect.left, y1 = dialog->bounds.top + rect.top;
      int x2 = dialog->bounds.left + rect.right, y2 = dialog->bounds.top + rect.bottom;
      // Colour 14 is the sign's and must be there exactly when the text was cut. The corners are
      // drawn in by one to leave out the frame.
      EXPECT_EQ(CountColor(x1 + 1, y1 + 1, x2 - 1, y2 - 1, 14) > 0, c.cut) << "the sign";
      // No glyph runs into the right margin or under the bottom one.
      EXPECT_EQ(CountColor(x2 - 2, y1 + 1, x2 - 1, y2 - 1, 0), 0);
      // Both corners count as inside, so this is the single row just above the bottom frame.
      EXPECT_EQ(CountColor(x1 + 1, y2 - 1, x2 - 1, y2 - 1, 0), 0);
      // Keeps the checks before it from passing on an empty box.
      EXPECT_GT(CountColor(x1 + 1, y1 + 1, x2 - 1, y2 - 1, 0), 10) << "the text is there";
    }
  }
}

TEST_F(ItemTextTest, FramedTextKeepsAMarginInsideItsFrame) {
  OpenDialog(dialog);
  // The first pass looks at the items as the dialog drew them, the second at the texts replaced at
  // the end of the first.
  for (int pass = 0; pass < 2; ++pass) {
    for (int number : {3, 4}) {
      Rectangle rect{};
      LookUpDialogItem(dialog, number, nullptr, nullptr, &rect);
      int x1 = dialog->bounds.left + rect.left, y1 = dialog->bounds.top + rect.top;
      int x2 = dialog->bounds.left + rect.right, y2 = dialog->bounds.top + rect.bottom;
      // Black frame; white for three columns inside it, whatever the text.
      Box frame{x1, y1, x2, y2};
      Box margin{x1 + 1, y1 + 1, x1 + 3, y2 - 1};
      // Only the frame and the margin are really tested: for any other pixel the rule returns what
      // the screen already holds, so the glyphs cannot cause a mismatch.
      EXPECT_EQ(Mismatches(frame,
                           [&](int x, int y) {
                             if (OnBorder(frame, x, y)) return 0;
                             return InBox(margin, x, y) ? 15 : screen.pixels[y][x];
                           }),
                "")
          << "item " << number << (pass == 0 ? " drawn" : " replaced");
      EXPECT_GT(CountColor(x1 + 1, y1 + 1, x2 - 1, y2 - 1, 0), 10) << "the text is there";
    }
    SetItemTextByNumber(dialog, 3, "d first");
    SetItemTextByNumber(dialog, 4, "d D L R");
  }
}

TEST_F(DialogTest, CheckBoxValueAndPicture) {
  OpenDialog(dialog);
  int x = dialog->bounds.left + 10, y = dialog->bounds.top + 80;
  EXPECT_EQ(screen.pixels[y + 5][x + 5], 9) << "an empty box";
  // A check box stores only on or off: 7 is kept as 1.
  SetItemValue(dialog, 5, 7);
  DialogItem* box = nullptr;
  LookUpDialogItem(dialog, 5, nullptr, &box, nullptr);
  EXPECT_EQ(box->value, 1);
  EXPECT_EQ(screen.pixels[y + 5][x + 5], 0) << "the cross";
  // Picture 5 (3 x 2) into a box 3 wide: drawn cell for cell, outlined after.
  int px = dialog->bounds.left + 200, py = dialog->bounds.top + 100;
  EXPECT_EQ(screen.pixels[py][px + 1], 0) << "outline over the top row";
  EXPECT_EQ(screen.pixels[py + 1][px + 1], 0) << "outline over the bottom row";
}

// EXPECT_EXIT runs each call in a child process, so the exit does not end the test program. Item
// 10 is one past the nine of dialog 700.
TEST_F(DialogTest, MissingDialogsAndItemsAreFatal) {
  EXPECT_EXIT(GetDialogByNumber(123), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(LookUpDialogItem(dialog, 10, nullptr, nullptr, nullptr), ::testing::ExitedWithCode(1),
              "");
}

}  // namespace
