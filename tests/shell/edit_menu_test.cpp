// The Edit menu as a user meets it, the whole program driven by scripted
// input in a folder of its own: every kind of change undone and redone by
// menu and by key, the hundred-step limit, actions that change nothing,
// Undo after Save, and the document copied to the clipboard and pasted
// back, with hostile clipboard texts.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "files/document_file.h"
#include "platform/bounded_text.h"
#include "platform/clipboard.h"
#include "platform/display.h"
#include "program/record_resets.h"
#include "shell/main_loop.h"
#include "shell/menu_commands.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "shell/undo_history.h"
#include "tests/support/commands.h"
#include "tests/support/files.h"
#include "tests/support/input_steps.h"
#include "tests/support/user_steps.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/events.h"
#include "toolkit/menus/menu_manager.h"

namespace {

namespace fs = std::filesystem;

using Steps = std::vector<ScriptStep>;

// A key press at virtual time at with Ctrl held. Shift adds its own state bit and leaves code as
// it is, so Ctrl+Z and Ctrl+Shift+Z differ only in the last field.
ScriptStep Chord(uint32_t at, int code, bool shift = false) {
  return ScriptStep{at,
                    ScriptAction::Key,
                    0,
                    0,
                    static_cast<uint8_t>(code),
                    0,
                    static_cast<uint8_t>(kShiftStateControl | (shift ? kShiftStateShift : 0))};
}

// Puts the parts one after another with their times untouched. Nothing is sorted or shifted, so
// callers give each part a later start than the one before, such as 100, 200, 300.
Steps Join(std::vector<Steps> parts) {
  Steps all;
  for (Steps& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Runs each test in a temporary folder of its own, made the current one before the program starts,
// so that files the program saves under a bare name land there and go with it. Start can be called
// again within a test: the table tests do so to give each case a fresh program with an empty
// history.
class EditMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kept so that TearDown can go back: the current folder must not be the one being deleted.
    previous = fs::current_path();
    // The process number and the test's name keep runs at the same time out of each other's
    // folder.
    folder = fs::temp_directory_path() /
             ("tarvo-edit-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that broke off may have left a folder of this name, and copy_file fails when its
    // target is already there.
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : {"XResource", "TMSRB.FON", "COURB.FON", "Tarvo.Prf"})
      fs::copy_file(fs::path(TARVO_SOURCE_DIR) / "data" / name, folder / name);
    // The open case below clicks this file by its place in the file list, so a copied file that
    // sorts ahead of it would move the row.
    fs::copy_file(fs::path(TARVO_SOURCE_DIR) / "data" / "examples" / "dragon.ls",
                  folder / "dragon.ls");
    // Before Start, so that the program starts with its own files around it: a later Save writes
    // default.ls here and not in the caller's folder.
    fs::current_path(folder);
    Start();
  }
  void TearDown() override {
    ResetProgram();
    ResetInputScript();
    // Leaves the folder first and only then deletes it.
    fs::current_path(previous);
    fs::remove_all(folder);
  }

  // The program as it starts, the document saved.
  static void Start() {
    ResetProgram();
    // An empty script, so that no step of an earlier case is played while the program starts.
    PlaySteps({});
    InitApplication();
    OpenDisplay();
    // Without this a paste could meet the question about unsaved changes, which would take the
    // steps meant for something else.
    TakeDocumentAsSaved();
    shell.documentInFile = 1;
  }

  // Runs the main loop's turns until the script's steps are used up.
  static void Play(const Steps& steps) {
    PlaySteps(steps);
    // A request to quit ends the loop too, even with steps left over.
    while (InputScriptHasSteps() && shell.quitRequested == 0)
      RunOneEvent();
  }

  // Clicks the dialog's field once it is open, empties it, types text and
  // ends with Return twice: the field's edit and the dialog.
  static Steps TypeIntoDialog(DlogRecord* dialog, int field, const std::string& text, uint32_t at) {
    // The steps run from at to at + 40, plus whatever the click takes, so the next part of a
    // joined script has to start later than that. The last argument asks for the field's place as
    // it will be once the dialog is open, since the script is written before that.
    Steps steps = ClickOn(DialogItemSpot(dialog, field, true), at);
    // Twenty Backspaces clear at most twenty characters. A longer text would keep a part, and the
    // new text would be added to it.
    for (int i = 0; i < 20; ++i)
      steps.push_back(TypeKey(at + 10, '\b'));
    for (char c : text)
      steps.push_back(TypeKey(at + 20, c));
    steps.push_back(TypeKey(at + 30, '\r'));
    steps.push_back(TypeKey(at + 40, '\r'));
    return steps;
  }

  // These two read the menu's record directly, with no need to open the menu. The item must exist,
  // as the result of the search is used unchecked.
  static std::string ItemText(int item) { return FindMenuItem(shell.editMenu, item)->text; }
  static bool Enabled(int item) { return FindMenuItem(shell.editMenu, item)->enabled != 0; }
  // Reads the text in the control window and not document.level, so a test can tell whether the
  // window followed the document.
  static std::string LevelShown() {
    char text[kItemReadSize];
    GetItemTextByNumber(shell.controlDialog, kLevelField, text);
    return text;
  }

  fs::path previous;
  fs::path folder;
};

// The dragon example as its file holds it: a document on the clipboard.
std::string DragonText() {
  return ReadWholeFile(fs::path(TARVO_SOURCE_DIR) / "data" / "examples" / "dragon.ls");
}

// Raw deflate data of text, as the page's CompressionStream makes it.
std::string Deflated(const std::string& text) {
  // Negative window bits make zlib write bare deflate data, with no header before it and no
  // checksum after it.
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound gives the largest size the result can have, which lets the single Z_FINISH call
  // below reach Z_STREAM_END. The string is cut to the real length afterwards.
  std::string packed(deflateBound(&stream, text.size()), '\0');
  // The cast only satisfies zlib's pointer type: deflate reads its input and does not write to it.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return packed;
}

// A Share link as the page makes one: the bytes in base64url after "#doc=".
std::string LinkOfBytes(const std::string& packed) {
  // Bytes enter bits from the right, and each full group of six leaves from the top. The byte 0x07
  // gives 000001, "B", and keeps the two bits 11; filled up to 110000 they give "w", so the text
  // is "Bw".
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string link = "https://example.org/tarvo.html#doc=";
  uint32_t bits = 0;
  int held = 0;
  for (char c : packed) {
    // The cast matters where char is signed: a byte from 0x80 up would otherwise be widened with
    // ones and spoil the bits already held. At most 13 bits are waiting at any time, so those
    // shifted out at the top of the 32 are used up.
    bits = (bits << 8) | static_cast<unsigned char>(c);
    held += 8;
    while (held >= 6) {
      held -= 6;
      link += kDigits[(bits >> held) & 63];
    }
  }
  // Two or four bits can be left, and zeros fill them up on the right. No "=" is added, and a link
  // that ends in one is among the texts refused below.
  if (held > 0) link += kDigits[(bits << (6 - held)) & 63];
  return link;
}

// The whole way from a document's text to its link; LinkOfBytes alone serves the cases whose bytes
// are not proper deflate data.
std::string LinkOf(const std::string& text) {
  return LinkOfBytes(Deflated(text));
}

// Each case makes one change in a fresh program, then walks it back and forth: Undo by menu, Redo
// by Ctrl+Y, Undo by Ctrl+Z, Redo by Ctrl+Shift+Z. At each stop the document must equal the copy
// taken before or after the change.
TEST_F(EditMenuTest, EveryKindOfChangeIsUndoneAndRedone) {
  struct Case {
    const char* label;
    // A function and not a ready list of steps: it is called after Start, so the places it looks
    // up are those of the dialogs in the program now running.
    std::function<Steps()> action;
    // The name expected in the menu between "Undo" or "Redo" and the key.
    const char* stepName;
  };
  const Case cases[] = {
      {"a level button",
       [] { return ClickOn(DialogItemSpot(shell.controlDialog, kLevelUpButton), 100); }, "Level"},
      {"the level field",
       [] {
         // The program starts at level 3, a single digit, so one Backspace is enough before the 5.
         Steps steps = ClickOn(DialogItemSpot(shell.controlDialog, kLevelField), 100);
         steps.push_back(TypeKey(110, '\b'));
         steps.push_back(TypeKey(120, '5'));
         steps.push_back(TypeKey(130, '\r'));
         return steps;
       },
       "Level"},
      {"a turn-angle button",
       [] { return ClickOn(DialogItemSpot(shell.controlDialog, kTurnAngleUpButton), 100); },
       "Turn Angle"},
      {"the view pad",
       [] { return ClickOn(DialogItemSpot(shell.controlDialog, kRotateRightButton), 100); },
       "View"},
      {"the zoom buttons",
       [] { return ClickOn(DialogItemSpot(shell.controlDialog, kZoomInButton), 100); }, "Zoom"},
      {"a view preset", [] { return ChooseFromMenu("View", "Side View", 100); }, "Side View"},
      {"a generator",
       [] {
         return Join({ChooseFromMenu("Generators", "D Generator", 100),
                      TypeIntoDialog(shell.stringDialog, kEntryField, "F+F", 200)});
       },
       "D Generator"},
      {"a divisor",
       [] {
         return Join({ChooseFromMenu("Divisors", "Divisor #2", 100),
                      TypeIntoDialog(shell.numberDialog, kEntryField, "2.5", 200)});
       },
       "Divisor #2"},
      {"a settings dialog's button",
       [] {
         // The button is pressed inside the dialog and Return then closes it. The step carries the
         // dialog's name, not the button's.
         return Join(
             {ChooseFromMenu("Options", "Start Headings", 100),
              ClickOn(DialogItemSpot(shell.startHeadingsDialog, kHeadingXYUpButton, true), 200),
              {TypeKey(300, '\r')}});
       },
       "Start Headings"},
      {"the initial string",
       [] {
         return Join({ClickOn(DialogItemSpot(shell.controlDialog, kInitialStringBox), 100),
                      TypeIntoDialog(shell.stringDialog, kEntryField, "D", 200)});
       },
       "Initial String"},
      {"a paste",
       [] {
         // Set here and not before the loop, so that it comes after the restart of the program.
         clipboard.heldText = DragonText();
         return Steps{Chord(100, kKeyControlV)};
       },
       "Paste"},
      {"an open",
       [] {
         DlogRecord* open = dialogManager.getFileDialog;
         // Rows: ". <DIR>", ".. <DIR>", COURB.FON, dragon.ls, ...
         Rectangle saved = open->bounds;
         // The dialog is not open yet, so it is centred for a moment to find where its list will
         // stand. The list's rectangle counts from the dialog's corner, which is why bounds is
         // added, and 42 below the list's top is meant to fall on the fourth row, dragon.ls.
         CentreDialog(open);
         Rectangle list{};
         LookUpDialogItem(open, 3, nullptr, nullptr, &list);
         ScreenSpot row{open->bounds.left + list.left + 20, open->bounds.top + list.top + 42};
         // Put back, so that the program opens the dialog from the state it had and not from one
         // the test prepared.
         open->bounds = saved;
         return Join({ChooseFromMenu("File", "Open", 100), ClickOn(row, 200),
                      ClickOn(DialogItemSpot(open, "Open", true), 300)});
       },
       "Open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Start();
    // A copy of the whole record, which later changes to document do not touch.
    const LSystemDocument before = document;
    EXPECT_FALSE(Enabled(kUndoItem));
    EXPECT_EQ(ItemText(kUndoItem), "Undo (Ctrl Z)");
    Play(c.action());
    // Without a real change, the comparisons after Undo and Redo would hold even if neither did
    // anything.
    ASSERT_FALSE(SameDocumentContent(before, document)) << "the action changed nothing";
    const LSystemDocument after = document;
    EXPECT_TRUE(Enabled(kUndoItem));
    EXPECT_EQ(ItemText(kUndoItem), std::string("Undo ") + c.stepName + " (Ctrl Z)");
    EXPECT_FALSE(Enabled(kRedoItem));
    EXPECT_EQ(ItemText(kRedoItem), "Redo (Ctrl Y)");

    // Undo from the menu, drawn again with Auto Redraw.
    TakeDocumentAsSaved();
    // Counted right before the Undo, so that a rise can only come from drawing during it.
    const uint64_t drawn = interpreter.segmentCount;
    Play(ChooseFromMenu("Edit", "Undo", 100));
    EXPECT_GT(interpreter.segmentCount, drawn);
    EXPECT_TRUE(SameDocumentContent(document, before));
    EXPECT_STREQ(document.documentFileName, before.documentFileName);
    EXPECT_STREQ(drawing.drawingWindow->title, before.documentFileName);
    EXPECT_EQ(LevelShown(), FormatInt(before.level));
    // The changed document was taken as saved just above, so stepping back leads away from the
    // saved state.
    EXPECT_TRUE(DocumentUnsaved()) << "undone is changed";
    EXPECT_FALSE(Enabled(kUndoItem));
    EXPECT_TRUE(Enabled(kRedoItem));
    EXPECT_EQ(ItemText(kRedoItem), std::string("Redo ") + c.stepName + " (Ctrl Y)");

    // Redo by Ctrl+Y, Undo by Ctrl+Z, Redo by Ctrl+Shift+Z.
    Play({Chord(100, kKeyControlY)});
    EXPECT_TRUE(SameDocumentContent(document, after));
    EXPECT_STREQ(document.documentFileName, after.documentFileName);
    EXPECT_STREQ(drawing.drawingWindow->title, after.documentFileName);
    Play({Chord(100, kKeyControlZ)});
    EXPECT_TRUE(SameDocumentContent(document, before));
    Play({Chord(100, kKeyControlZ, true)});
    EXPECT_TRUE(SameDocumentContent(document, after));
    EXPECT_EQ(LevelShown(), FormatInt(after.level));
    EXPECT_FALSE(Enabled(kRedoItem));
  }
}

// Three changes are undone from the last to the first, and a new one is then made halfway. With
// levels: 3 goes up to 4, angle and zoom are undone, Level Down gives 3, and two more undos give 4
// and then 3 again.
TEST_F(EditMenuTest, StepsGoBackInOrderAndANewChangeEndsTheRedo) {
  // Written straight into the document, so it makes no step. It also lets the segment count below
  // show that Undo alone draws nothing.
  document.autoRedraw = 0;
  Play(Join({ClickOn(DialogItemSpot(shell.controlDialog, kLevelUpButton), 100),
             ClickOn(DialogItemSpot(shell.controlDialog, kZoomInButton), 200),
             ClickOn(DialogItemSpot(shell.controlDialog, kTurnAngleUpButton), 300)}));
  const int level = document.level;
  const float zoom = document.zoom;
  const float angle = document.turnAngle;
  // Taken after the three clicks, so only what the Undo draws would change it.
  const uint64_t drawn = interpreter.segmentCount;
  Play({Chord(100, kKeyControlZ)});
  EXPECT_EQ(document.turnAngle, angle - 1.0f);
  EXPECT_EQ(interpreter.segmentCount, drawn) << "no drawing without Auto Redraw";
  EXPECT_EQ(document.zoom, zoom);
  EXPECT_EQ(ItemText(kUndoItem), "Undo Zoom (Ctrl Z)");
  EXPECT_EQ(ItemText(kRedoItem), "Redo Turn Angle (Ctrl Y)");
  Play({Chord(100, kKeyControlZ)});
  EXPECT_EQ(document.zoom, zoom - document.zoomStep);
  EXPECT_EQ(document.level, level);
  EXPECT_EQ(ItemText(kUndoItem), "Undo Level (Ctrl Z)");
  // A new change: what was undone cannot come back.
  Play(ClickOn(DialogItemSpot(shell.controlDialog, kLevelDownButton), 100));
  EXPECT_EQ(document.level, level - 1);
  EXPECT_FALSE(Enabled(kRedoItem));
  // Nothing is left to redo, so the key must change neither the level nor the zoom.
  Play({Chord(100, kKeyControlY)});
  EXPECT_EQ(document.level, level - 1);
  EXPECT_EQ(document.zoom, zoom - document.zoomStep);
  Play({Chord(100, kKeyControlZ)});
  EXPECT_EQ(document.level, level);
  // The first Level step is still there below the new one: the new change removed only what had
  // been undone.
  Play({Chord(100, kKeyControlZ)});
  EXPECT_EQ(document.level, level - 1);
  EXPECT_FALSE(Enabled(kUndoItem));
}

// One press adds one degree, so 105 presses make 105 steps, of which the last hundred stay. A
// hundred undos lead from start + 105 to start + 5, and the 101st finds nothing. The hundred redos
// then show that the way back holds as many steps. Whole degrees are exact in a float, so the
// values can be compared for equality.
TEST_F(EditMenuTest, AHundredStepsAreKept) {
  const float start = document.turnAngle;
  Steps presses;
  for (uint32_t i = 0; i < 105; ++i) {
    Steps click = ClickOn(DialogItemSpot(shell.controlDialog, kTurnAngleUpButton), 100 + 10 * i);
    presses.insert(presses.end(), click.begin(), click.end());
  }
  Play(presses);
  ASSERT_EQ(document.turnAngle, start + 105.0f);
  Steps undos;
  for (uint32_t i = 0; i < 101; ++i)
    undos.push_back(Chord(100 + 10 * i, kKeyControlZ));
  Play(undos);
  EXPECT_EQ(document.turnAngle, start + 5.0f) << "the oldest five are gone";
  EXPECT_FALSE(Enabled(kUndoItem));
  Steps redos;
  for (uint32_t i = 0; i < 100; ++i)
    redos.push_back(Chord(100 + 10 * i, kKeyControlY));
  Play(redos);
  EXPECT_EQ(document.turnAngle, start + 105.0f);
  EXPECT_FALSE(Enabled(kRedoItem));
}

TEST_F(EditMenuTest, ActionsThatChangeNothingMakeNoStep) {
  const LSystemDocument before = document;
  // Made ahead because it is a click and a key together; its times, 700 and 710, fit between the
  // neighbours in the script below.
  Steps level = ClickOn(DialogItemSpot(shell.controlDialog, kLevelField), 700);
  level.push_back(TypeKey(710, '\r'));  // the same level again
  // Drawing, a cancelled dialog, a copy, a level typed in unchanged and an option all pass through
  // the program's commands, yet none may leave a step. One that did would show in the Undo item's
  // name.
  Play(Join({ClickOn(DialogItemSpot(shell.controlDialog, kDrawButton), 100),
             {TypeKey(200, '\r'), ExtendedKey(300, 0x22, true)},  // Return, Alt+G
             ChooseFromMenu("Generators", "D Generator", 400),
             {TypeKey(500, '\x1b')},  // the dialog cancelled
             ChooseFromMenu("Edit", "Copy", 600),
             level,
             ChooseFromMenu("Options", "Auto Repeat", 800)}));
  EXPECT_TRUE(SameDocumentContent(before, document));
  EXPECT_FALSE(Enabled(kUndoItem));
  EXPECT_EQ(ItemText(kUndoItem), "Undo (Ctrl Z)");
  // With an empty history the key has to leave the document alone, just as the greyed item does.
  Play({Chord(100, kKeyControlZ)});
  EXPECT_TRUE(SameDocumentContent(before, document));
}

// The level goes from 3 to 4 and is saved at 4. Saving keeps the history, so Undo still reaches 3,
// which is no longer what the file holds.
TEST_F(EditMenuTest, UndoAfterSaveLeavesTheDocumentChanged) {
  Play(Join({ClickOn(DialogItemSpot(shell.controlDialog, kLevelUpButton), 100),
             ChooseFromMenu("File", "Save", 200),
             {TypeKey(300, '\r')}}));  // the level question
  // Shows that the save went through; otherwise the document would be unsaved before the Undo and
  // the check after it would prove nothing.
  ASSERT_FALSE(DocumentUnsaved());
  ASSERT_EQ(ReadWholeFile(folder / "default.ls").empty(), false);
  Play({Chord(100, kKeyControlZ)});
  EXPECT_TRUE(DocumentUnsaved());
  EXPECT_EQ(document.level, 3);
}

// ---- the document on the clipboard ----------------------------------------------

TEST_F(EditMenuTest, CopyGivesTheBytesOfSaveAndPasteReadsThemBack) {
  // The rotation gives the view an angle that the text can hold only to its six decimals, which
  // the comparison after the paste has to allow for.
  Play(Join({ClickOn(DialogItemSpot(shell.controlDialog, kLevelUpButton), 100),
             ClickOn(DialogItemSpot(shell.controlDialog, kRotateRightButton), 200),
             ChooseFromMenu("Edit", "Copy", 300)}));
  const LSystemDocument copied = document;
  // Nothing changes between Copy and Save, so both must write the same bytes.
  Play(Join({ChooseFromMenu("File", "Save", 100), {TypeKey(200, '\r')}}));
  const std::string saved = ReadWholeFile(folder / "default.ls");
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(clipboard.heldText, saved);
  const std::string onClipboard = clipboard.heldText;

  // Another document, then the copied one pasted back: the name stays.
  Play(Join({ClickOn(DialogItemSpot(shell.controlDialog, kZoomOutButton), 100),
             ClickOn(DialogItemSpot(shell.controlDialog, kLevelDownButton), 200)}));
  // Taken as saved, so that Ctrl+V pastes at once and does not ask about the two changes just
  // made.
  TakeDocumentAsSaved();
  // A name unlike the one in the copied text, to tell which of the two survives the paste.
  CopyText(document.documentFileName, "other.ls");
  Play({Chord(100, kKeyControlV)});
  EXPECT_EQ(document.level, copied.level);
  EXPECT_NEAR(document.viewAngleY, copied.viewAngleY, 1e-6) << "as its six decimals give it";
  EXPECT_STREQ(document.documentFileName, "other.ls");
  EXPECT_TRUE(DocumentUnsaved()) << "a pasted document is not saved";
  EXPECT_EQ(LevelShown(), FormatInt(copied.level));
  EXPECT_EQ(clipboard.heldText, onClipboard) << "the paste leaves the clipboard";
  // Copied again, the same bytes but for the name.
  CopyText(document.documentFileName, "default.ls");
  Play({Chord(100, kKeyControlC)});
  // The decimals are cut only once: a value read from the text is written as the same text again.
  EXPECT_EQ(clipboard.heldText, saved);
}

// Each text is pasted into a fresh program. One that loads must give the dragon document and one
// step named Paste; one that is refused must leave the document, its name, its saved state and the
// history as they were.
TEST_F(EditMenuTest, PastedTextsOfEveryKind) {
  const std::string dragon = DragonText();
  // The same document with bare line feeds, as a text from another system may have them.
  std::string lf;
  for (char c : dragon)
    if (c != '\r') lf += c;
  // Because 7919 is odd, every run of 256 bytes holds each byte value once. The text begins 0,
  // 239, 222, so it has a NUL at its very start.
  std::string binary;
  for (int i = 0; i < 4096; ++i)
    binary += static_cast<char>((i * 7919) & 0xFF);
  struct Case {
    const char* label;
    std::string text;  // UTF-8 on the clipboard
    // True when the text gives the dragon document, false when the paste is refused.
    bool loads;
  } cases[] = {
      {"a document with CR LF", dragon, true},
      {"a document with LF", lf, true},
      {"a document after a byte-order mark", "\xef\xbb\xbf" + dragon, true},
      {"an empty clipboard", "", false},
      {"only line ends", "\r\n\r\n\n\n\r", false},
      {"NUL bytes", std::string(64, '\0'), false},
      {"a document with NULs before it", std::string(3, '\0') + dragon, false},
      {"binary bytes", binary, false},
      {"two megabytes", std::string(2u << 20, 'x'), false},
      {"a document padded past a megabyte", dragon + std::string(kClipboardLimit, '\n'), false},
      {"plain words", "koch snowflake, level 4", false},
      {"a Share link", LinkOf(dragon), true},
      {"a Share link on a line of its own", " " + LinkOf(dragon) + "\r\n", true},
      {"a Share link cut short", LinkOf(dragon).substr(0, LinkOf(dragon).size() - 12), false},
      // The first block's type 3, which deflate does not have.
      {"a Share link of no deflate data",
       LinkOfBytes(std::string(1, '\x07') + Deflated(dragon).substr(1)), false},
      {"a Share link with a character that is no base64url", LinkOf(dragon) + "=", false},
      {"a Share link of words", LinkOf("koch snowflake, level 4"), false},
      {"a Share link of no bytes", "https://example.org/tarvo.html#doc=", false},
      // Kilobytes that inflate past the clipboard's megabyte: refused
      // once the megabyte is passed, not inflated to the end.
      {"a Share link of a document padded past a megabyte",
       LinkOf(dragon + std::string(kClipboardLimit, '\n')), false},
      {"a Share link of 64 megabytes", LinkOf(std::string(64u << 20, 'x')), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Start();
    const LSystemDocument before = document;
    // After Start, so that the restart cannot take the text away again.
    clipboard.heldText = c.text;
    // A refusal is the "Cannot open file" alert, closed with Return.
    Play({Chord(100, kKeyControlV), TypeKey(200, '\r')});
    if (c.loads) {
      // The rule and the level 11 are those of dragon.ls, so a change to the example has to be
      // followed here.
      EXPECT_STREQ(document.ruleTable[kSlotL], "L+R+");
      EXPECT_EQ(document.level, 11);
      EXPECT_TRUE(Enabled(kUndoItem));
      EXPECT_EQ(ItemText(kUndoItem), "Undo Paste (Ctrl Z)");
      // A text that loads brings no alert, so the Return in the script goes to the main window,
      // where it makes no step.
      continue;
    }
    EXPECT_TRUE(SameDocumentContent(before, document));
    EXPECT_STREQ(document.documentFileName, "default.ls");
    EXPECT_FALSE(DocumentUnsaved());
    EXPECT_FALSE(Enabled(kUndoItem)) << "a failed paste is nothing to undo";
    char shown[kItemReadSize];
    // The alert is closed by now, but its item still holds the last message.
    GetItemTextByNumber(shell.alertDialog, kAlertMessageItem, shown);
    EXPECT_NE(std::string(shown).find("Cannot open file"), std::string::npos) << shown;
  }
}

// A link made by the page's own script opens the document it was made of:
// copied, it gives the bytes a copy of that document gives.
TEST_F(EditMenuTest, AShareLinkMadeByThePageIsItsDocument) {
  // Skipped and not failed, as the page's script can only run where node is installed.
  if (!HaveProgram("node")) GTEST_SKIP() << "node is not installed";
  int status = 0;
  const std::string dragon = DragonText();
  clipboard.heldText = dragon;
  // The reference is what the program itself writes after a paste of the file, not the file's own
  // bytes, so both sides of the last comparison have passed through the same reading and writing.
  Play({Chord(100, kKeyControlV), Chord(200, kKeyControlC)});
  const std::string copied = clipboard.heldText;
  ASSERT_EQ(document.level, 11);
  const fs::path script = fs::path(TARVO_SOURCE_DIR) / "tests" / "web" / "share_link.mjs";
  const fs::path file = fs::path(TARVO_SOURCE_DIR) / "data" / "examples" / "dragon.ls";
  // The paths are quoted for the shell, as the source folder's name may hold spaces.
  const std::string link = CommandOutput(
      "node " + ShellQuote(script.string()) + " " + ShellQuote(file.string()), &status);
  ASSERT_EQ(status, 0) << link;
  ASSERT_NE(link.find("#doc="), std::string::npos) << link;
  // Starts afresh so that level 11 and the copied text can only come from the link.
  Start();
  clipboard.heldText = link;
  Play({Chord(100, kKeyControlV), Chord(200, kKeyControlC)});
  EXPECT_EQ(document.level, 11);
  EXPECT_EQ(clipboard.heldText, copied);
}

// The level change leaves the document unsaved, so each paste meets the question. Escape keeps
// document and history as they are; "Don't Save" lets the paste go on.
TEST_F(EditMenuTest, PasteOverUnsavedChangesAsksFirst) {
  clipboard.heldText = DragonText();
  Play(ClickOn(DialogItemSpot(shell.controlDialog, kLevelUpButton), 100));
  const LSystemDocument before = document;
  Play({Chord(100, kKeyControlV), TypeKey(200, '\x1b')});  // the question cancelled
  EXPECT_TRUE(SameDocumentContent(before, document));
  EXPECT_EQ(ItemText(kUndoItem), "Undo Level (Ctrl Z)");
  // The button is looked up by its text, so the test does not depend on its number in the dialog.
  Play(Join({{Chord(100, kKeyControlV)},
             ClickOn(DialogItemSpot(shell.openDialog,
                                    DialogItemNumber(shell.openDialog, "Don't Save"), true),
                     200)}));
  EXPECT_EQ(document.level, 11);
  EXPECT_EQ(ItemText(kUndoItem), "Undo Paste (Ctrl Z)");
}

TEST_F(EditMenuTest, TheEditMenuAtStart) {
  EXPECT_FALSE(Enabled(kUndoItem));
  EXPECT_FALSE(Enabled(kRedoItem));
  EXPECT_FALSE(Enabled(kCutItem)) << "a document is not cut";
  EXPECT_TRUE(Enabled(kCopyItem));
  EXPECT_TRUE(Enabled(kPasteItem));
  EXPECT_FALSE(Enabled(kEditDividerItem));
  EXPECT_TRUE(Enabled(kPreferencesItem));
  // Ctrl+X outside a field does nothing.
  const LSystemDocument before = document;
  // Any cut or copy would replace this word with something else.
  clipboard.heldText = "kept";
  Play({Chord(100, kKeyControlX), Chord(110, kKeyControlA), TypeKey(120, '\r')});
  EXPECT_TRUE(SameDocumentContent(before, document));
  EXPECT_EQ(clipboard.heldText, "kept");
}

// Needs no running program, only the function. The leading space goes, and so does everything from
// the dots or the key in brackets on: " Divisor #2... (Alt J)" becomes "Divisor #2". Upper and
// lower case stay apart, so the D and d generators keep different names, and an empty text gives
// an empty name.
TEST(StepNames, ComeFromTheItemText) {
  const struct {
    const char* itemText;
    const char* name;
  } cases[] = {
      {" D Generator... (Alt D)", "D Generator"},
      {" d Generator...", "d Generator"},
      {" Divisor #2... (Alt J)", "Divisor #2"},
      {" Front View (Alt F)", "Front View"},
      {" Paste (Ctrl V)", "Paste"},
      {" Hide Axes", "Hide Axes"},
      {"", ""},
  };
  for (const auto& c : cases) {
    char name[kStepNameSize];
    StepNameOfItemText(c.itemText, name, sizeof name);
    EXPECT_STREQ(name, c.name) << c.itemText;
  }
}

}  // namespace
