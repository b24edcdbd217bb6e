// The preferences: reading the file at start-up, the dialog, writing the
// file whole at exit, and the check marks of the option flags.
#include "shell/preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/document.h"
#include "platform/bounded_text.h"
#include "platform/directory.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "tests/support/files.h"
#include "tests/support/input_steps.h"
#include "tests/support/shell_fixture.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/menus/menu_manager.h"

namespace {

// Each test runs in a fresh temporary folder, the preferences file's home.
class PreferencesTest : public ShellTest {
 protected:
  // The current folder belongs to the whole process, so the one in use before is kept in home_ for
  // TearDown. The order matters: the path has to be read before the chdir replaces it.
  void SetUp() override {
    ShellTest::SetUp();
    // With a null buffer getcwd allocates one as long as the path needs, which the caller must
    // free; home_ takes its own copy first.
    char* here = getcwd(nullptr, 0);
    ASSERT_NE(here, nullptr);
    home_ = here;
    std::free(here);
    // mkdtemp writes the folder's real name over the six X's, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/tarvo-preferences-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    ASSERT_EQ(chdir(folder_.c_str()), 0);
  }
  // Leaves the folder before deleting it. rmdir takes an empty folder only and its failure goes
  // unnoticed here, so a test that makes anything besides these two names must remove it itself.
  void TearDown() override {
    EXPECT_EQ(chdir(home_.c_str()), 0);
    std::remove((folder_ + "/Tarvo.Prf").c_str());
    std::remove((folder_ + "/Tarvo.Prf.tmp").c_str());
    rmdir((folder_ + "/Tarvo.Prf.tmp").c_str());
    rmdir(folder_.c_str());
    ShellTest::TearDown();
  }

  // A relative name is looked up in the current folder. stat follows links, so a link whose target
  // is gone counts as not there.
  static bool Exists(const std::string& name) {
    struct stat info {};
    return stat(name.c_str(), &info) == 0;
  }
  // The item must be in the Options menu: the record found is used without a check for null.
  static bool Checked(int item) { return FindMenuItem(shell.optionsMenu, item)->checked != 0; }
  // Return a while after now closes the alert.
  void AnswerAlert() { Play({TypeKey(50, '\r')}); }

  std::string home_;
  // An absolute path, so it still names the folder after a test has moved elsewhere with chdir.
  std::string folder_;
};

struct ReadCase {
  const char* label;
  const char* content;
  // Values 0 to 9, not the characters '0' to '9' that stand in the file.
  uint8_t bytes[kPreferenceFlagCount];
  const char* text;
};

// The first ten bytes of the file are taken by position, whatever they are, and then the rest of
// that line is skipped. In "0000\n111111\nnext\n" byte 4 is the newline and reads as 0, bytes 5 to
// 9 are five of the six 1s, the sixth is skipped, and the text is "next".
const ReadCase kReadCases[] = {
    {"auto redraw on, one word", "0000010000\nword\n", {0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, "word"},
    {"ten zeros and nothing else", "0000000000\n", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ""},
    {"CR LF line ends",
     "0000011000\r\nhello there\r\n",
     {0, 0, 0, 0, 0, 1, 1, 0, 0, 0},
     "hello there"},
    {"non-digits read as 0", "12x4a56789\nt\n", {1, 2, 0, 4, 0, 5, 6, 7, 8, 9}, "t"},
    {"digits past the tenth are skipped",
     "000010000099999\nrest\n",
     {0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
     "rest"},
    // The newline and the next line's first characters are bytes 4 to 9.
    {"short first line", "0000\n111111\nnext\n", {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, "next"},
    {"short first line, CR LF", "0000\r\n1111\r\nnext\r\n", {0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, "next"},
    {"empty file", "", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ""},
    {"no line end after the text", "0001000000\nlast", {0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, "last"},
    {"the shipped file", "0002010000\r\n11:00pm\r\n", {0, 0, 0, 2, 0, 1, 0, 0, 0, 0}, "11:00pm"},
};

TEST_F(PreferencesTest, InitPreferencesReadsDigitsFlagsAndText) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.label);
    // Each case needs a clean start, because a 0 in the file does not turn a flag off: a flag or
    // check mark set by the case before would still be on and fail the comparison below.
    ResetDocument();
    shell.autoRepeat = 0;
    for (int item = 4; item <= 6; ++item)
      SetMenuItemCheck(shell.optionsMenu, item, false);
    WriteWholeFile("Tarvo.Prf", c.content);
    InitPreferences();
    for (int i = 0; i < kPreferenceFlagCount; ++i)
      EXPECT_EQ(document.preferenceFlags[i], c.bytes[i]) << "byte " << i;
    EXPECT_STREQ(document.preferenceText, c.text);
    EXPECT_EQ(ItemText(shell.preferencesDialog, 4), c.text);
    // Any digit but 0 turns a flag on, and the flag itself becomes 1: "12x4a56789" has 5 in byte 5
    // and autoRedraw is still 1.
    EXPECT_EQ(shell.autoRepeat, c.bytes[4] != 0 ? 1 : 0);
    EXPECT_EQ(document.autoRedraw, c.bytes[5] != 0 ? 1 : 0);
    EXPECT_EQ(document.stepMode, c.bytes[6] != 0 ? 1 : 0);
    // Bytes 4, 5 and 6 go with the items of the same numbers in the Options menu.
    EXPECT_EQ(Checked(4), c.bytes[4] != 0);
    EXPECT_EQ(Checked(5), c.bytes[5] != 0);
    EXPECT_EQ(Checked(6), c.bytes[6] != 0);
  }
}

// Reading the file can turn a flag on but not off. Bytes 4 and 6 are 0 here, yet autoRepeat and
// stepMode stay 1 with their marks; only byte 5, a 1, has an effect. Confirming the dialog
// differs: there a 0 does turn its flag off.
TEST_F(PreferencesTest, AZeroByteLeavesItsFlagAndCheckMarkAsTheyAre) {
  shell.autoRepeat = 1;
  document.stepMode = 1;
  SetMenuItemCheck(shell.optionsMenu, 4, true);
  SetMenuItemCheck(shell.optionsMenu, 6, true);
  WriteWholeFile("Tarvo.Prf", "0000010000\r\nx\r\n");
  InitPreferences();
  EXPECT_EQ(shell.autoRepeat, 1);
  EXPECT_EQ(document.stepMode, 1);
  EXPECT_TRUE(Checked(4));
  EXPECT_TRUE(Checked(6));
  EXPECT_EQ(document.autoRedraw, 1);
  EXPECT_TRUE(Checked(5));
}

TEST_F(PreferencesTest, ShippedFileTurnsOnAutoRedrawOnly) {
  WriteWholeFile("Tarvo.Prf", ReadWholeFile(TARVO_SOURCE_DIR "/data/Tarvo.Prf"));
  InitPreferences();
  // The 2 in byte 3 is kept as a value but turns on none of the three flags checked below.
  const uint8_t expected[kPreferenceFlagCount] = {0, 0, 0, 2, 0, 1, 0, 0, 0, 0};
  for (int i = 0; i < kPreferenceFlagCount; ++i)
    EXPECT_EQ(document.preferenceFlags[i], expected[i]) << "byte " << i;
  EXPECT_STREQ(document.preferenceText, "11:00pm");
  EXPECT_EQ(document.autoRedraw, 1);
  EXPECT_EQ(shell.autoRepeat, 0);
  EXPECT_EQ(document.stepMode, 0);
  // Pins the shipped file byte for byte, line ends included, so that the copy of it in kReadCases
  // cannot drift from the real one unnoticed.
  EXPECT_EQ(ReadWholeFile(TARVO_SOURCE_DIR "/data/Tarvo.Prf"), "0002010000\r\n11:00pm\r\n");
}

TEST_F(PreferencesTest, ALongTextKeeps79Characters) {
  std::string text(90, 'w');
  text[78] = 'L';  // the last one kept
  WriteWholeFile("Tarvo.Prf", "0000000000\r\n" + text + "\r\n");
  InitPreferences();
  // The L at index 78 is the 79th character. Keeping one fewer would lose it, and keeping one more
  // would add a w after it.
  EXPECT_EQ(std::string(document.preferenceText), text.substr(0, 79));
}

TEST_F(PreferencesTest, AMissingFileShowsAlert11AndTheProgramGoesOn) {
  // The answer has to be waiting before the call, since InitPreferences does not return until its
  // alert is closed.
  AnswerAlert();
  InitPreferences();
  EXPECT_FALSE(InputScriptHasSteps()) << "the alert was shown and answered";
  EXPECT_EQ(ItemText(shell.alertDialog, kAlertMessageItem), "Cannot find preferences file");
  EXPECT_EQ(shell.quitRequested, 0);
  // A missing file gives this built-in text with all flags 0, whereas an empty file, as in
  // kReadCases, gives an empty text.
  EXPECT_STREQ(document.preferenceText, "11:00pm");
  EXPECT_EQ(ItemText(shell.preferencesDialog, 4), "11:00pm");
  for (int i = 0; i < kPreferenceFlagCount; ++i)
    EXPECT_EQ(document.preferenceFlags[i], 0);
  EXPECT_EQ(document.autoRedraw, 0);
  EXPECT_FALSE(Checked(5));
}

TEST_F(PreferencesTest, SavePreferencesWritesBytesAndItem4WithCrLf) {
  const uint8_t bytes[kPreferenceFlagCount] = {1, 0, 1, 3, 0, 1, 0, 0, 0, 7};
  for (int i = 0; i < kPreferenceFlagCount; ++i)
    document.preferenceFlags[i] = bytes[i];
  // The text written comes from item 4 of the dialog, not from here; the save then brings
  // preferenceText into line with the item.
  CopyText(document.preferenceText, "stale");
  SetItemTextByNumber(shell.preferencesDialog, 4, "from the dialog");
  WriteWholeFile("Tarvo.Prf", "old contents\n");
  SavePreferences();
  // One digit for each byte, in order: 1, 0, 1, 3, 0, 1, 0, 0, 0, 7 become "1013010007".
  EXPECT_EQ(ReadWholeFile("Tarvo.Prf"), "1013010007\r\nfrom the dialog\r\n");
  EXPECT_STREQ(document.preferenceText, "from the dialog");
  EXPECT_FALSE(Exists("Tarvo.Prf.tmp")) << "the new file was renamed into place";
  EXPECT_EQ(shell.quitRequested, 0) << "no alert";
}

TEST_F(PreferencesTest, WrittenFileReadsBack) {
  const uint8_t bytes[kPreferenceFlagCount] = {0, 1, 0, 2, 1, 0, 1, 0, 0, 0};
  for (int i = 0; i < kPreferenceFlagCount; ++i)
    document.preferenceFlags[i] = bytes[i];
  SetItemTextByNumber(shell.preferencesDialog, 4, "round trip");
  SavePreferences();
  // Forgets the bytes and the text, so that what is compared below can only have come from the
  // file.
  ResetDocument();
  InitPreferences();
  for (int i = 0; i < kPreferenceFlagCount; ++i)
    EXPECT_EQ(document.preferenceFlags[i], bytes[i]) << "byte " << i;
  EXPECT_STREQ(document.preferenceText, "round trip");
  EXPECT_EQ(shell.autoRepeat, 1);
  EXPECT_EQ(document.stepMode, 1);
  EXPECT_EQ(document.autoRedraw, 0);
}

TEST_F(PreferencesTest, AFailedWriteShowsError10AndLeavesTheOldFile) {
  // A full disk: the new file cannot be written, the old one must stay whole.
  WriteWholeFile("Tarvo.Prf", "0000010000\r\nold\r\n");
  AnswerAlert();
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  rlimit limited = previous;
  // Five bytes are fewer than the ten digits of the first line, so the write must fail. Only the
  // soft limit is lowered, which lets the process raise it again afterwards.
  limited.rlim_cur = 5;
  // Going over the limit sends SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write fail with the error "File too large" instead.
  sighandler_t handler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &limited);
  SavePreferences();
  // Put back before any check runs, because the limit holds for every file this process writes.
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, handler);
  EXPECT_FALSE(InputScriptHasSteps()) << "the alert was shown and answered";
  EXPECT_EQ(ItemText(shell.alertDialog, kAlertMessageItem),
            "Cannot save preferences file\nFile too large");
  EXPECT_EQ(shell.quitRequested, 1) << "error 10 ends the program";
  EXPECT_EQ(ReadWholeFile("Tarvo.Prf"), "0000010000\r\nold\r\n");
  // The whole folder is listed, so a leftover temporary is found whatever its name.
  EXPECT_EQ(NamesIn("."), std::vector<std::string>{"Tarvo.Prf"}) << "no temporary left";
}

// The save's temporary is its own: a user's Tarvo.Prf.tmp stays as it is.
TEST_F(PreferencesTest, AUsersFileBesideIsNeitherUsedNorRemoved) {
  WriteWholeFile("Tarvo.Prf.tmp", "mine");
  SetItemTextByNumber(shell.preferencesDialog, 4, "saved");
  SavePreferences();
  EXPECT_EQ(ReadWholeFile("Tarvo.Prf.tmp"), "mine");
  EXPECT_EQ(ReadWholeFile("Tarvo.Prf"), "0000000000\r\nsaved\r\n");
  EXPECT_EQ(shell.quitRequested, 0) << "no alert";
}

// A Tarvo.Prf that is a link is written through to its target.
TEST_F(PreferencesTest, ALinkedFileIsWrittenThroughToItsTarget) {
  ASSERT_EQ(mkdir("keep", 0700), 0);
  WriteWholeFile("keep/prefs", "0000000000\r\nold\r\n");
  ASSERT_EQ(symlink("keep/prefs", "Tarvo.Prf"), 0);
  SetItemTextByNumber(shell.preferencesDialog, 4, "linked");
  SavePreferences();
  struct stat info {};
  // lstat looks at the link itself; stat would follow it and report the plain file behind it. A
  // save that renamed its new file over Tarvo.Prf would leave no link here.
  ASSERT_EQ(lstat("Tarvo.Prf", &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode)) << "still a link";
  EXPECT_EQ(ReadWholeFile("keep/prefs"), "0000000000\r\nlinked\r\n");
  std::remove("keep/prefs");
  rmdir("keep");
}

// A start folder of any length: the file's name is not held in a buffer of
// a fixed size.
TEST_F(PreferencesTest, AVeryLongStartFolderStillGetsItsFile) {
  std::string deep = folder_;
  std::vector<std::string> made;
  // Each turn adds 201 characters, so the 29 of folder_ grow to 1637 in eight turns. A single name
  // of 200 stays within the usual limit of 255.
  while (deep.size() < 1500) {
    deep += "/" + std::string(200, 'f');
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    made.push_back(deep);
  }
  ASSERT_EQ(chdir(deep.c_str()), 0);
  // The save goes to the recorded program folder, so the record is renewed after the chdir. It is
  // dropped again below, before that folder is deleted.
  ForgetProgramFolder();
  RecordProgramFolder();
  SetItemTextByNumber(shell.preferencesDialog, 4, "deep");
  SavePreferences();
  EXPECT_EQ(shell.quitRequested, 0) << "no alert";
  EXPECT_EQ(ReadWholeFile(deep + "/Tarvo.Prf"), "0000000000\r\ndeep\r\n");
  ForgetProgramFolder();
  ASSERT_EQ(chdir(folder_.c_str()), 0);
  std::remove((deep + "/Tarvo.Prf").c_str());
  // Innermost first, since rmdir refuses a folder that still holds another.
  for (auto it = made.rbegin(); it != made.rend(); ++it)
    rmdir(it->c_str());
}

// Every skip ends at a bound: a file without line ends (here /dev/zero)
// is no preferences file, as if there were none.
TEST_F(PreferencesTest, AFileWithoutEndIsAsAMissingOne) {
  struct Case {
    const char* label;
    std::string content;  // empty: a link to /dev/zero
  };
  const Case cases[] = {
      {"/dev/zero", ""},
      {"a first line without end", "0000010000" + std::string(100000, '1')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Removes the link and not /dev/zero. It must go before the next case, or WriteWholeFile would
    // write through it.
    std::remove("Tarvo.Prf");
    if (c.content.empty()) {
      ASSERT_EQ(symlink("/dev/zero", "Tarvo.Prf"), 0);
    } else {
      WriteWholeFile("Tarvo.Prf", c.content);
    }
    ResetDocument();
    AnswerAlert();
    InitPreferences();
    EXPECT_FALSE(InputScriptHasSteps()) << "the alert was shown and answered";
    EXPECT_EQ(ItemText(shell.alertDialog, kAlertMessageItem), "Cannot find preferences file");
    EXPECT_STREQ(document.preferenceText, "11:00pm");
    // The second case has a 1 in byte 5, so a 0 here shows that digits already read are dropped
    // when the line turns out to have no end.
    EXPECT_EQ(document.preferenceFlags[5], 0);
    EXPECT_EQ(document.autoRedraw, 0);
  }
}

TEST_F(PreferencesTest, AFolderThatCannotBeWrittenShowsError10) {
  // The current folder gone from under the program: nothing can be created in it.
  std::string gone = folder_ + "/gone";
  ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
  ASSERT_EQ(chdir(gone.c_str()), 0);
  // Linux lets a process remove the folder it stands in. Creating a file there then fails with "No
  // such file or directory", the cause expected in the alert.
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  AnswerAlert();
  SavePreferences();
  EXPECT_FALSE(InputScriptHasSteps());
  EXPECT_EQ(ItemText(shell.alertDialog, kAlertMessageItem),
            "Cannot save preferences file\nNo such file or directory");
  EXPECT_EQ(shell.quitRequested, 1);
  ASSERT_EQ(chdir(folder_.c_str()), 0);
  EXPECT_FALSE(Exists("gone/Tarvo.Prf"));
}

TEST_F(PreferencesTest, ToggleMenuFlagFlipsTheCheckMark) {
  struct Case {
    const char* label;
    int flag;
    int result;
    bool checked;
  };
  const Case cases[] = {
      {"0 turns on", 0, 1, true},
      {"1 turns off", 1, 0, false},
      {"any non-zero turns off", 5, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetMenuItemCheck(shell.optionsMenu, 5, c.flag != 0);
    // The new value comes back only as the result, so a caller has to store it; the call itself
    // changes just the check mark. A flag of 5 gives 0, not 4 or 1.
    EXPECT_EQ(ToggleMenuFlag(shell.optionsMenu, c.flag, 5), c.result);
    EXPECT_EQ(Checked(5), c.checked);
    EXPECT_FALSE(Checked(4)) << "no other item";
    EXPECT_FALSE(Checked(6));
  }
}

struct DialogCase {
  const char* label;
  uint8_t startBytes[kPreferenceFlagCount];
  std::vector<int> toggles;  // check boxes pressed
  bool confirm;
  uint8_t bytes[kPreferenceFlagCount];
  uint8_t autoRepeat, autoRedraw, stepMode;  // flags afterwards, and their check marks
};

// Boxes 8, 9 and 10 stand for bytes 4, 5 and 6. Every case starts with autoRedraw at 1, so the
// fourth, confirmed with byte 5 at 0, shows a confirm turning a flag off, while the first shows a
// cancel leaving it on.
const DialogCase kDialogCases[] = {
    {"cancel after toggling 8 and 9 changes nothing",
     {0, 0, 0, 2, 0, 1, 0, 0, 0, 0},
     {8, 9},
     false,
     {0, 0, 0, 2, 0, 1, 0, 0, 0, 0},
     0,
     1,
     0},
    {"confirm with 9 off turns auto redraw off",
     {0, 0, 0, 2, 0, 1, 0, 0, 0, 0},
     {9},
     true,
     {0, 0, 0, 2, 0, 0, 0, 0, 0, 0},
     0,
     0,
     0},
    {"confirm with 8 and 10 on",
     {0, 0, 0, 2, 0, 1, 0, 0, 0, 0},
     {8, 10},
     true,
     {0, 0, 0, 2, 1, 1, 1, 0, 0, 0},
     1,
     1,
     1},
    {"bytes 0, 1, 2 are not shown and kept; items 3, 6, 7 do nothing; 3 and 7..9 untouched",
     {0, 1, 0, 3, 0, 0, 0, 4, 5, 6},
     {3, 6, 7},
     true,
     {0, 1, 0, 3, 0, 0, 0, 4, 5, 6},
     0,
     0,
     0},
    {"a box pressed twice is as before",
     {0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
     {8, 8},
     true,
     {0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
     0,
     0,
     0},
};

TEST_F(PreferencesTest, DialogTogglesBytesAndAppliesThemOnConfirmOnly) {
  for (const DialogCase& c : kDialogCases) {
    SCOPED_TRACE(c.label);
    for (int i = 0; i < kPreferenceFlagCount; ++i)
      document.preferenceFlags[i] = c.startBytes[i];
    // The flags as the menu left them, not as the bytes say.
    shell.autoRepeat = 0;
    document.autoRedraw = 1;
    document.stepMode = 0;
    SetMenuItemCheck(shell.optionsMenu, 4, false);
    SetMenuItemCheck(shell.optionsMenu, 5, true);
    SetMenuItemCheck(shell.optionsMenu, 6, false);
    // DialogItemSpot works from where the dialog stands now, so it is moved to its place on the
    // screen before the clicks are computed.
    CentreDialog(shell.preferencesDialog);
    std::vector<ScriptStep> steps;
    // Times must rise from step to step. With two boxes the clicks come at 10 and 20, at ends as
    // 30, and the closing key comes at 40.
    uint32_t at = 10;
    for (int item : c.toggles) {
      for (const ScriptStep& s : ClickOn(DialogItemSpot(shell.preferencesDialog, item), at))
        steps.push_back(s);
      at += 10;
    }
    steps.push_back(TypeKey(at + 10, c.confirm ? '\r' : '\x1b'));
    Play(steps);
    DoPreferences();
    EXPECT_FALSE(InputScriptHasSteps());
    EXPECT_FALSE(shell.preferencesDialog->visible);
    for (int i = 0; i < kPreferenceFlagCount; ++i)
      EXPECT_EQ(document.preferenceFlags[i], c.bytes[i]) << "byte " << i;
    EXPECT_EQ(shell.autoRepeat, c.autoRepeat);
    EXPECT_EQ(document.autoRedraw, c.autoRedraw);
    EXPECT_EQ(document.stepMode, c.stepMode);
    EXPECT_EQ(Checked(4), c.autoRepeat != 0);
    EXPECT_EQ(Checked(5), c.autoRedraw != 0);
    EXPECT_EQ(Checked(6), c.stepMode != 0);
  }
}

TEST_F(PreferencesTest, DialogShowsTheBytesInItsCheckBoxes) {
  const uint8_t bytes[kPreferenceFlagCount] = {1, 0, 1, 2, 0, 1, 1, 0, 0, 0};
  for (int i = 0; i < kPreferenceFlagCount; ++i)
    document.preferenceFlags[i] = bytes[i];
  // Escape changes nothing; it only ends the dialog, whose boxes keep the values they were given
  // on opening.
  Play({TypeKey(10, '\x1b')});
  DoPreferences();
  // Bytes 0 to 2 have no box: only the start options are shown.
  const int items[] = {8, 9, 10};
  const int byteOf[] = {4, 5, 6};
  for (int i = 0; i < 3; ++i) {
    DialogItem* box = nullptr;
    LookUpDialogItem(shell.preferencesDialog, items[i], nullptr, &box, nullptr);
    EXPECT_EQ(box->value, bytes[byteOf[i]]) << "item " << items[i];
  }
}

// The check boxes hold start values while the Options menu holds the flags
// of this run: each box says so and names its menu item.
TEST_F(PreferencesTest, CheckBoxesNameTheOptionsTheyStartWith) {
  const struct {
    int box;         // item of the dialog
    int optionItem;  // item of the Options menu
  } pairs[] = {{8, 4}, {9, 5}, {10, 6}};
  for (const auto& pair : pairs) {
    std::string option = FindMenuItem(shell.optionsMenu, pair.optionItem)->text;
    // Cuts the shortcut off the menu text, and the next line its leading blanks, leaving a bare
    // name such as "Auto Redraw" for "Start with Auto Redraw on". Without a shortcut find gives
    // npos and the whole text stays.
    option = option.substr(0, option.find(" (Alt"));
    option.erase(0, option.find_first_not_of(' '));
    EXPECT_EQ(ItemText(shell.preferencesDialog, pair.box), "Start with " + option + " on")
        << "item " << pair.box;
  }
}

TEST_F(PreferencesTest, DialogTextIsTakenOnConfirmAndPutBackOnCancel) {
  struct Case {
    const char* label;
    bool confirm;
    const char* text;  // preferenceText and item 4 afterwards
  };
  const Case cases[] = {
      {"confirm takes the typed text", true, "7:30am"},
      {"cancel puts the old text back", false, "11:00pm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The text lives in two places and both are set again for each case; otherwise the cancel case
    // would start from the 7:30am confirmed before it.
    CopyText(document.preferenceText, "11:00pm");
    SetItemTextByNumber(shell.preferencesDialog, 4, "11:00pm");
    CentreDialog(shell.preferencesDialog);
    std::vector<ScriptStep> steps = ClickOn(DialogItemSpot(shell.preferencesDialog, 4), 10);
    // Seven backspaces for the seven characters of "11:00pm"; any left over would be mixed into
    // the typed text.
    for (int i = 0; i < 7; ++i)
      steps.push_back(TypeKey(20, '\b'));
    for (char ch : std::string("7:30am"))
      steps.push_back(TypeKey(30, ch));
    // Return or Escape in the field answers the dialog.
    steps.push_back(TypeKey(100, c.confirm ? '\r' : '\x1b'));
    Play(steps);
    DoPreferences();
    EXPECT_FALSE(InputScriptHasSteps());
    EXPECT_STREQ(document.preferenceText, c.text);
    // Item 4 must be put back on cancel as well, because SavePreferences writes the item: a
    // cancelled text left there would reach the file at exit.
    EXPECT_EQ(ItemText(shell.preferencesDialog, 4), c.text);
  }
}

}  // namespace
