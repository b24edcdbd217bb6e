// The get-file and put-file dialogs in a prepared folder tree: listing,
// order, hidden and long names, the entry limit, moving between folders,
// picking, cancelling, typing a name, paths too long for the item or the
// system's buffer, and the program's own files staying in the start folder.
#include "toolkit/lists/file_dialogs.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/directory.h"
#include "shell/preferences.h"
#include "shell/shell.h"
#include "tests/support/input_steps.h"
#include "tests/support/pixel_rules.h"
#include "tests/support/shell_fixture.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/raster.h"
#include "toolkit/graphics/text.h"
#include "toolkit/windows/window_manager.h"

namespace fs = std::filesystem;

namespace {

// The dialogs work on the process's current folder, so each test runs with that folder moved into
// a fresh temporary tree. Names given to the helpers are therefore relative, and a test that
// leaves the tree has to come back before it uses them again.
class FileDialogTest : public ShellTest {
 protected:
  // The folder in use is noted before the chdir, since TearDown needs it to get out of the tree.
  // The dialogs' shared state is reset here as well as in TearDown, so a test starts from the same
  // state whatever ran before it.
  void SetUp() override {
    ShellTest::SetUp();
    ResetFileDialogs();
    home_ = fs::current_path();
    // mkdtemp writes the name it chose over the six X's, which is why this is a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/tarvo-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    tree_ = pattern;
    ASSERT_EQ(chdir(tree_.c_str()), 0);
  }
  // The process steps out of the tree before the tree is removed, so that it does not go on in a
  // deleted folder. The removal takes an error code, so a failure to delete does not throw and the
  // resets below still run.
  void TearDown() override {
    EXPECT_EQ(chdir(home_.c_str()), 0);
    std::error_code ignored;
    fs::remove_all(tree_, ignored);
    // The preferences test records the tree as the program's folder. That record would outlive the
    // tree and point the next test at a folder that is gone.
    ForgetProgramFolder();
    ResetFileDialogs();
    ShellTest::TearDown();
  }
  // Creates or overwrites a one-character file. The stream is a temporary, so the file is closed
  // by the end of the statement and is complete when the call returns.
  static void Touch(const std::string& name) { std::ofstream(name) << "x"; }
  // A failed ASSERT here leaves this helper but not the test that called it; the test is marked as
  // failed and goes on with its next statement.
  static void Folder(const std::string& name) { ASSERT_EQ(mkdir(name.c_str(), 0700), 0) << name; }
  // The texts of the table as listed now.
  static std::vector<std::string> Table() {
    std::vector<std::string> texts;
    for (int i = 0; i < fileDialogs.fileNameCount; ++i)
      texts.push_back(fileDialogs.fileNameTable[i].text);
    return texts;
  }
  // A press and release in the middle of row (from 1) of the list of dialog.
  static std::vector<ScriptStep> ClickRow(DlogRecord* dialog, int row, uint32_t at) {
    // The row counts from the top row shown, not from the start of the list, so after scrolling
    // row 3 is the third one visible. The spot is half a line below the row's top: row 3 is two
    // and a half lines under the top of item 3. It is worked out from the dialog's bounds before
    // the dialog opens, so scripts rely on the dialog appearing at those bounds.
    Rectangle r{};
    LookUpDialogItem(dialog, 3, nullptr, nullptr, &r);
    return ClickOn({dialog->bounds.left + r.left + 20,
                    dialog->bounds.top + r.top + (row - 1) * text.lineHeight + text.lineHeight / 2},
                   at);
  }
  // The system reports this path with symbolic links resolved, so the comparisons with tree_ need
  // /tmp to be a real folder and not a link.
  static std::string Cwd() { return fs::current_path().string(); }
  // Takes down a dialog whose script ran out while it waited.
  static void CloseLeftDialog(DlogRecord* dialog) {
    DismissWindow(dialog);
    // ScriptExhausted unwinds out of the dialog call while the list still exists, so the test has
    // to dispose of it. Clearing the pointer keeps the disposed list from being taken for a live
    // one when the next dialog opens.
    DisposeList(fileDialogs.fileList);
    fileDialogs.fileList = nullptr;
  }
  static void Append(std::vector<ScriptStep>& steps, const std::vector<ScriptStep>& more) {
    steps.insert(steps.end(), more.begin(), more.end());
  }

  // The folder the process was in before the test, as an absolute path, so it can be reached from
  // wherever the test ended.
  std::string home_;
  // The absolute path of the tree without a slash at its end; expected paths are built by
  // appending parts such as "/Inner".
  std::string tree_;
};

// ---- listing -------------------------------------------------------------------

TEST_F(FileDialogTest, ListsNamesAsTheyAreSortedIgnoringCaseWithTheFoldersMarked) {
  Touch("beta.ls");
  Touch("Alpha.LS");
  Touch("alpha2");
  Touch("delta");
  // "Delta" next to "delta" needs a file system that tells capitals from small letters; elsewhere
  // this mkdir would fail because the name is taken.
  Folder("Delta");
  Folder("Gamma");
  Touch("a<b.txt");
  // A plain file whose name looks like a folder mark. It shows that the kind of an entry comes
  // from the file system and not from its text.
  Touch("fake <DIR>");
  ListDirectory(dialogManager.getFileDialog);
  // "a<b.txt" before "Alpha.LS": '<' is below 'l'; "Delta" and "delta" tie
  // ignoring case and then go by their bytes, capital first. A folder's row
  // ends in "/", which no file's can.
  std::vector<std::string> expected = {"./",      "../",    "a<b.txt", "Alpha.LS",   "alpha2",
                                       "beta.ls", "Delta/", "delta",   "fake <DIR>", "Gamma/"};
  EXPECT_EQ(Table(), expected);
  EXPECT_EQ(ItemText(dialogManager.getFileDialog, 4), Cwd());
  struct Case {
    const char* name;
    bool isFolder;
  };
  // The entries are looked up by their raw name, which has no slash: the row "./" has the name "."
  // and the row "Delta/" the name "Delta".
  const Case cases[] = {
      {"a<b.txt", false}, {"Delta", true}, {"delta", false}, {".", true}, {"fake <DIR>", false}};
  for (const Case& c : cases) {
    bool found = false;
    for (int i = 0; i < fileDialogs.fileNameCount; ++i) {
      if (std::strcmp(fileDialogs.fileNameTable[i].name, c.name) != 0) continue;
      found = true;
      EXPECT_EQ(fileDialogs.fileNameTable[i].isFolder, c.isFolder) << c.name;
    }
    EXPECT_TRUE(found) << c.name;
  }
}

// A link is judged by what it leads to: links to a regular file and to a folder are listed, the
// latter with the folder's slash. Links to a pipe, to a device or to nothing are left out, as are
// the pipe and the socket themselves.
TEST_F(FileDialogTest, ListsOnlyFoldersAndRegularFilesThatAreNotHidden) {
  Touch(".hidden");
  Folder(".git");
  Touch("plain.ls");
  Folder("Folder");
  ASSERT_EQ(mkfifo("pipe.ls", 0600), 0);
  ASSERT_EQ(symlink("plain.ls", "link-to-file.ls"), 0);
  ASSERT_EQ(symlink("Folder", "link-to-folder"), 0);
  ASSERT_EQ(symlink("missing.ls", "broken-link.ls"), 0);
  ASSERT_EQ(symlink("pipe.ls", "link-to-pipe.ls"), 0);
  ASSERT_EQ(symlink("/dev/null", "device"), 0);
  {
    // A socket bound to a name in the folder.
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The name is relative because sun_path holds only about a hundred characters; bind creates
    // the entry in the current folder.
    std::snprintf(address.sun_path, sizeof address.sun_path, "socket.ls");
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Closing the descriptor does not remove the name bound to it, so the socket is still in the
    // folder when it is listed.
    close(s);
  }
  ListDirectory(dialogManager.getFileDialog);
  std::vector<std::string> expected = {
      "./", "../", "Folder/", "link-to-file.ls", "link-to-folder/", "plain.ls"};
  EXPECT_EQ(Table(), expected);
}

// A row's text may be shortened, but the entry has to keep the full name, or the file could not be
// opened from the list. Each case is therefore found by its full name, and its text is then
// checked against the width of a row.
TEST_F(FileDialogTest, LongNamesAreListedShortenedWithTheirStartAndEnd) {
  struct Case {
    std::string name;
    bool folder;
  };
  // The lengths run from 63 characters up to 255, the longest name common file systems take (250
  // times 'r' and five for ".long"). The last case is short but holds a line end, which a row
  // cannot show.
  const Case cases[] = {
      {std::string(63, 'n'), false},
      {std::string(64, 'm') + ".ls", false},
      {std::string(100, 'q') + "-last.ls", false},
      {std::string(255 - 5, 'r') + ".long", false},
      {std::string(70, 'f'), true},
      {"line\nend.ls", false},
  };
  for (const Case& c : cases) {
    if (c.folder) {
      Folder(c.name);
    } else {
      Touch(c.name);
    }
  }
  DlogRecord* dialog = dialogManager.getFileDialog;
  ListDirectory(dialog);
  // The two extra rows are "./" and "../", so six cases give eight entries.
  ASSERT_EQ(fileDialogs.fileNameCount, 2 + static_cast<int>(std::size(cases)));
  int width = ListRowTextWidth(dialog, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileEntry* entry = nullptr;
    for (int i = 0; i < fileDialogs.fileNameCount; ++i) {
      if (fileDialogs.fileNameTable[i].name == c.name) entry = &fileDialogs.fileNameTable[i];
    }
    ASSERT_NE(entry, nullptr) << "not listed";
    EXPECT_EQ(entry->isFolder, c.folder);
    std::string shown = entry->text;
    // One line of the row: no character it cannot show, no more than fits.
    EXPECT_EQ(shown.find('\n'), std::string::npos);
    EXPECT_LE(TextPixelWidth(shown.c_str()), width);
    EXPECT_LE(shown.size(), static_cast<size_t>(width / text.charWidth));
    EXPECT_EQ(shown.back() == '/', c.folder);
    // The slash of a folder belongs to the row and not to the name, so it is taken off before the
    // text is compared with the name.
    std::string name = c.folder ? shown.substr(0, shown.size() - 1) : shown;
    // No name in the cases contains three dots in a row, so finding them means that the text was
    // shortened. Without them the whole name must be there, with '?' in place of the line end.
    size_t dots = name.find("...");
    if (dots == std::string::npos) {
      std::string expected = c.name;
      for (char& ch : expected)
        if (ch == '\n') ch = '?';
      EXPECT_EQ(name, expected);
      continue;
    }
    // What stands before the dots must be the start of the real name, and what follows them its
    // end. The end may not be empty, since it is what tells apart long names that begin alike and
    // shows the extension.
    EXPECT_EQ(c.name.compare(0, dots, name, 0, dots), 0) << name;
    std::string tail = name.substr(dots + 3);
    EXPECT_FALSE(tail.empty()) << name;
    EXPECT_EQ(c.name.substr(c.name.size() - tail.size()), tail) << name;
  }
}

// One folder is listed under several limits. The limit counts the files but not "./" and "../", so
// a limit of 40 gives 42 rows.
TEST_F(FileDialogTest, ReadsEveryEntryOfALargeFolderAndSaysWhenTheListIsCut) {
  // The numbers run from 0000 to 5000. Padded to four digits they sort the same by text as by
  // value, which the order check below relies on.
  const int files = 5001;
  for (int i = 0; i < files; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "file%04d", i);
    Touch(name);
  }
  DlogRecord* dialog = dialogManager.getFileDialog;
  struct Case {
    const char* label;
    int limit;
    int listed;  // files listed
  } cases[] = {
      {"every entry", kFileEntryLimit, files},
      {"exactly the limit", files, files},
      {"one more than the limit", files - 1, files - 1},
      {"a small limit", 40, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fileDialogs.entryLimit = c.limit;
    ListDirectory(dialog);
    ASSERT_EQ(fileDialogs.fileNameCount, c.listed + 2);
    std::vector<std::string> table = Table();
    EXPECT_EQ(table[0], "./");
    EXPECT_EQ(table[1], "../");
    // The comparison starts with the first two files, rows 2 and 3. Being strictly ascending also
    // rules out a file listed twice.
    for (int i = 3; i < c.listed + 2; ++i)
      EXPECT_LT(table[i - 1], table[i]) << i;
    bool cut = c.listed < files;
    EXPECT_EQ(fileDialogs.listingCut, cut);
    std::string shown = ItemText(dialog, 4);
    // find gives 0 just when the text begins with the notice, so this one line asks for the notice
    // when the list was cut and for its absence when it was not.
    EXPECT_EQ(shown.find("Only the first " + std::to_string(c.limit)) == 0, cut) << shown;
    // The path may have been shortened to make room, so only its last ten characters are compared.
    EXPECT_EQ(shown.substr(shown.size() - 10), Cwd().substr(Cwd().size() - 10)) << shown;
    // Which files remain in a cut list depends on the order in which the system hands out the
    // entries, so the first and last names are checked only for complete lists.
    if (!cut) {
      EXPECT_EQ(table[2], "file0000");
      EXPECT_EQ(table.back(), "file5000");
    }
  }
  // The last case left the limit at 40; the full limit has to be back before the listing that
  // fills the list below.
  fileDialogs.entryLimit = kFileEntryLimit;
  ListDirectory(dialog);
  FillFileList(dialog);
  EXPECT_EQ((*fileDialogs.fileList)->rowCount, files + 2);
  // The end of the list is reached, its last row drawn where it shows.
  ASSERT_TRUE(ListKey(kScanEnd, fileDialogs.fileList));
  // bottomRow counts from 1 and the selection from 0, so with 5003 rows the last one is 5003 here
  // and 5002 on the next line.
  EXPECT_EQ((*fileDialogs.fileList)->bottomRow, files + 2);
  EXPECT_EQ(GetListSelection(fileDialogs.fileList), files + 1);
  // The list was filled here without a dialog running that would dispose of it, so the test does
  // so itself.
  DisposeList(fileDialogs.fileList);
  fileDialogs.fileList = nullptr;
}

// The parent of "/" is "/" itself, so a "../" row would lead nowhere. What else the root holds
// differs between machines, so the test looks only at the first row and at what must be absent.
TEST_F(FileDialogTest, TheRootListsItselfFirstAndNoParent) {
  ASSERT_EQ(chdir("/"), 0);
  ListDirectory(dialogManager.getFileDialog);
  std::vector<std::string> table = Table();
  ASSERT_FALSE(table.empty());
  EXPECT_EQ(table[0], "./");
  for (size_t i = 1; i < table.size(); ++i) {
    EXPECT_NE(table[i], "../");
    EXPECT_NE(table[i][0], '.') << table[i];
  }
  EXPECT_EQ(ItemText(dialogManager.getFileDialog, 4), "/");
}

TEST_F(FileDialogTest, APathTooLongForItemFourShowsItsTail) {
  // The temporary folder's path has 23 characters and each level adds 61 with its slash, so three
  // levels make 206, well past the 108 that the item holds.
  std::string level(60, 'p');
  for (int i = 0; i < 3; ++i) {
    Folder(level);
    ASSERT_EQ(chdir(level.c_str()), 0);
  }
  ListDirectory(dialogManager.getFileDialog);
  std::string path = Cwd();
  std::string shown = ItemText(dialogManager.getFileDialog, 4);
  ASSERT_GT(shown.size(), 3u);
  EXPECT_EQ(shown.substr(0, 3), "...");
  // With 108 characters shown and three of them dots, the last 105 characters of the path must
  // appear unchanged.
  std::string tail = shown.substr(3);
  EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
  // Two lines of 54 characters in the 324 x 30 item, three of them the dots.
  EXPECT_EQ(shown.size(), 108u);
}

TEST_F(FileDialogTest, APathLongerThanTheSystemBufferStillLists) {
  std::string level(250, 'q');
  // With a PATH_MAX of 4096 this gives 16 + 2 = 18 levels. Each adds 251 characters with its
  // slash, 4518 in all, so the path is longer than the system's limit.
  const int depth = PATH_MAX / 250 + 2;
  for (int i = 0; i < depth; ++i) {
    Folder(level);
    // Each level is entered by its own short name, since the full path would be too long for chdir
    // to accept.
    ASSERT_EQ(chdir(level.c_str()), 0);
  }
  Touch("deep.ls");
  ListDirectory(dialogManager.getFileDialog);
  std::vector<std::string> expected = {"./", "../", "deep.ls"};
  EXPECT_EQ(Table(), expected);
  EXPECT_EQ(ItemText(dialogManager.getFileDialog, 4), "(the folder's path is too long to show)");
  std::remove("deep.ls");
  // The levels are removed from the bottom up by their short names, the way they were made. Each
  // folder must be empty for rmdir, which is why deep.ls goes first. The loop ends back in the
  // tree.
  for (int i = 0; i < depth; ++i) {
    ASSERT_EQ(chdir(".."), 0);
    EXPECT_EQ(rmdir(level.c_str()), 0);
  }
}

// ---- the get-file dialog ----------------------------------------------------------

TEST_F(FileDialogTest, GetFileEntersAFolderComesBackAndPicksAFile) {
  // The reply holds a bare name, so the file is found through the current folder, which the dialog
  // moves as the user enters folders. Each case therefore checks both the name and the folder the
  // process ends in.
  Folder("Inner");
  Touch("Inner/inside.ls");
  Touch("outer.ls");
  DlogRecord* dialog = dialogManager.getFileDialog;
  // Rows here: ., .., Inner <DIR>, outer.ls; in Inner: ., .., inside.ls.
  struct Case {
    const char* what;
    std::vector<int> rowsOpened;  // each row clicked, then Open
    const char* reply;
    const char* folder;  // relative to the tree
  };
  const Case cases[] = {
      {"file here", {4}, "outer.ls", ""},
      {"into the folder", {3, 3}, "inside.ls", "/Inner"},
      {"in and out again", {3, 2, 4}, "outer.ls", ""},
      {"the folder itself re-lists", {1, 4}, "outer.ls", ""},
      {"a name with < is a file", {0}, "a<b", ""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(chdir(tree_.c_str()), 0);
    // A first row of 0 marks the case that needs a file of its own. That file would push the
    // others down by one row, so it exists during this case alone.
    bool special = c.rowsOpened[0] == 0;
    if (special) Touch("a<b");
    std::vector<ScriptStep> steps;
    uint32_t at = 10;
    std::vector<int> rows = special ? std::vector<int>{3} : c.rowsOpened;  // a<b sorts first
    for (int row : rows) {
      Append(steps, ClickRow(dialog, row, at));
      Append(steps, ClickOn(DialogItemSpot(dialog, 1), at + 10));
      at += 20;
    }
    Play(steps);
    // The reply starts with values no case expects, so a dialog that left it untouched would be
    // noticed.
    FileReply reply{9, "unchanged"};
    GetFileDialog(Point{100, 100}, "", nullptr, 1, nullptr, nullptr, &reply);
    EXPECT_EQ(reply.replyOk, 1) << c.what;
    EXPECT_STREQ(reply.fileName, c.reply) << c.what;
    EXPECT_EQ(Cwd(), tree_ + c.folder) << c.what;
    EXPECT_FALSE(dialog->visible) << c.what;
    // An empty script shows that the dialog did not end before its last scripted click.
    EXPECT_FALSE(InputScriptHasSteps()) << c.what;
    if (special) std::remove((tree_ + "/a<b").c_str());
  }
}

// Scrolling shifts or redraws rows and a new folder replaces the path, so either could leave stray
// pixels behind. The script stops without closing the dialog, so the screen can be examined as the
// user would see it.
TEST_F(FileDialogTest, AfterEnteringAFolderAndScrollingNothingIsLeftOutsideTheList) {
  Folder("Inner");
  for (int i = 1; i <= 30; ++i)
    Touch("Inner/file" + std::to_string(100 + i) + ".ls");
  Touch("outer.ls");
  DlogRecord* dialog = dialogManager.getFileDialog;
  Rectangle item{};
  LookUpDialogItem(dialog, 3, nullptr, nullptr, &item);
  const int dl = dialog->bounds.left, dt = dialog->bounds.top;
  const int t = dt + item.top, l = dl + item.left, b = dt + item.bottom;
  const int r = dl + item.right - 15;  // the rows' right edge; the scroll bar beyond
  std::vector<ScriptStep> steps = ClickRow(dialog, 3, 10);  // Inner <DIR>
  Append(steps, ClickOn(DialogItemSpot(dialog, 1), 20));
  uint32_t at = 30;
  auto press = [&](int h, int v) {
    Append(steps, ClickOn({h, v}, at));
    at += 10;
  };
  // The scroll bar is 15 pixels wide, so r + 7 is its middle, and b - 7 the middle of the arrow
  // box at its lower end. The next press, at b - 20, lies just above that box, in the track.
  press(r + 7, b - 7);                      // down arrow
  press(r + 7, b - 20);                     // the track below the thumb: a page
  Append(steps, ClickRow(dialog, 13, at));  // the last row that shows
  at += 10;
  press(r + 7, b - 7);  // down again, the selection moves up one position
  press(r + 7, t + 7);  // and back up
  Play(steps);
  FileReply reply{};
  EXPECT_THROW(GetFileDialog(Point{100, 100}, "", nullptr, 1, nullptr, nullptr, &reply),
               ScriptExhausted);
  ASSERT_TRUE(dialog->visible);
  ASSERT_EQ(Cwd(), tree_ + "/Inner");
  // The list: a black frame one pixel in from its area, the dialog's colour
  // on the area's own edge and everywhere below it down to the dialog's
  // outline; nothing of a row, a highlight or a text outside the frame.
  Box area{l, t, r, b};
  Box frame{l + 1, t + 1, r - 1, b - 1};
  Box below{l, b + 1, r + 15, dialog->bounds.bottom - 1};
  // Inside the frame the function gives back the pixel that is there, so the rows may hold
  // anything. Only the frame (0), the edge around it and the space below (both 11) are held to a
  // fixed colour.
  EXPECT_EQ(Mismatches(Box{l, t, r - 1, dialog->bounds.bottom - 1},
                       [&](int x, int y) {
                         if (OnBorder(frame, x, y)) return 0;
                         if (OnBorder(area, x, y) || InBox(below, x, y)) return 11;
                         return int{screen.pixels[y][x]};
                       }),
            "");
  // The path: exactly as the item draws its text on the dialog's colour,
  // with nothing of the path that was shown before.
  DialogItem* pathItem = nullptr;
  Rectangle path{};
  LookUpDialogItem(dialog, 4, nullptr, &pathItem, &path);
  Box pathBox{dl + path.left, dt + path.top, dl + path.right, dt + path.bottom};
  // The screen is copied first, because the item is then wiped and drawn afresh in the same place.
  // The copy is the expected picture: a remnant of the earlier path would be in the copy but not
  // in the new drawing.
  std::vector<uint8_t> shown(&screen.pixels[0][0], &screen.pixels[0][0] + sizeof screen.pixels);
  SelectColor(11);
  DrawRectangle(kShapeFilled, pathBox.left, pathBox.top, pathBox.right, pathBox.bottom);
  DrawDialogItem(*dialog, *pathItem);
  EXPECT_EQ(Mismatches(pathBox, [&](int x, int y) { return shown[y * kScreenWidth + x]; }), "");
}

// The same folder is shown twice, once directly and once after a folder that needed the scroll
// bar. The two pictures of the list's whole area, scroll bar strip included, must be equal.
TEST_F(FileDialogTest, AFolderThatFitsShowsNoScrollBarLeftFromTheFolderBefore) {
  Folder("Long");
  for (int i = 1; i <= 30; ++i)
    Touch("Long/file" + std::to_string(100 + i) + ".ls");
  Folder("Short");
  Touch("Short/one.ls");
  DlogRecord* dialog = dialogManager.getFileDialog;
  Rectangle item{};
  LookUpDialogItem(dialog, 3, nullptr, nullptr, &item);
  const int dl = dialog->bounds.left, dt = dialog->bounds.top;
  Box list{dl + item.left, dt + item.top, dl + item.right, dt + item.bottom};
  // What the list shows of Short when the dialog opens there.
  ASSERT_EQ(chdir("Short"), 0);
  FileReply reply{};
  // With an empty script the dialog draws itself and throws when it first waits for input, which
  // leaves the untouched opening picture on the screen.
  Play({});
  EXPECT_THROW(GetFileDialog(Point{}, "", nullptr, 1, nullptr, nullptr, &reply), ScriptExhausted);
  std::vector<uint8_t> fresh(&screen.pixels[0][0], &screen.pixels[0][0] + sizeof screen.pixels);
  CloseLeftDialog(dialog);
  // Into Long, scrolled down, back up and into Short.
  ASSERT_EQ(chdir(tree_.c_str()), 0);
  std::vector<ScriptStep> steps = ClickRow(dialog, 3, 10);  // Long/
  Append(steps, ClickOn(DialogItemSpot(dialog, 1), 20));
  Rectangle r = item;
  int downH = dl + r.right - 7, downV = dt + r.bottom - 7;
  Append(steps, ClickOn({downH, downV}, 30));
  // Home scrolls back to the start, so that the second row shown is "../" again when it is
  // clicked.
  steps.push_back(ExtendedKey(40, kScanHome));
  Append(steps, ClickRow(dialog, 2, 50));  // ../
  Append(steps, ClickOn(DialogItemSpot(dialog, 1), 60));
  Append(steps, ClickRow(dialog, 4, 70));  // Short/
  Append(steps, ClickOn(DialogItemSpot(dialog, 1), 80));
  Play(steps);
  EXPECT_THROW(GetFileDialog(Point{}, "", nullptr, 1, nullptr, nullptr, &reply), ScriptExhausted);
  ASSERT_EQ(Cwd(), tree_ + "/Short");
  EXPECT_EQ(Mismatches(list, [&](int x, int y) { return int{fresh[y * kScreenWidth + x]}; }), "");
}

// The current folder can be deleted by another program while the dialog is open. The listing must
// then move up to the nearest folder still there and name the one that is missing.
TEST_F(FileDialogTest, AFolderThatVanishedIsSaidAndTheNearestOneThatExistsIsListed) {
  Folder("Kept");
  Touch("Kept/here.ls");
  DlogRecord* dialog = dialogManager.getFileDialog;
  struct Case {
    const char* label;
    const char* enter;   // relative to the tree
    const char* remove;  // then removed, relative to the tree
    const char* lands;   // where the listing then is
    const char* gone;    // the name said, or none
  } cases[] = {
      {"the folder itself", "Kept/Gone", "Kept/Gone", "/Kept", "Gone"},
      {"two levels gone", "Kept/Gone/Deeper", "Kept/Gone", "/Kept", "Deeper"},
      {"nothing gone", "Kept", nullptr, "/Kept", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Folder("Kept/Gone");
    Folder("Kept/Gone/Deeper");
    ASSERT_EQ(chdir((tree_ + "/" + c.enter).c_str()), 0);
    // This first listing runs while the folder exists. Once it is removed the system can no longer
    // give a path for it, so the second listing depends on what was known before.
    ListDirectory(dialog);
    if (c.remove != nullptr) fs::remove_all(tree_ + "/" + c.remove);
    ListDirectory(dialog);
    EXPECT_EQ(Cwd(), tree_ + c.lands);
    std::string said = ItemText(dialog, 4);
    std::string path = tree_ + c.lands;
    if (c.gone != nullptr) {
      EXPECT_EQ(said, std::string("The folder \"") + c.gone + "\" no longer exists.\n" + path);
    } else {
      EXPECT_EQ(said, path);
    }
    std::vector<std::string> expected = {"./", "../", "here.ls"};
    if (c.remove == nullptr) expected = {"./", "../", "Gone/", "here.ls"};
    EXPECT_EQ(Table(), expected);
    // The process leaves "Gone" before it is deleted, and the next case makes both folders again.
    ASSERT_EQ(chdir(tree_.c_str()), 0);
    fs::remove_all(tree_ + "/Kept/Gone");
  }
}

// A case either ends with a file opened, so that the reply is checked, or is still waiting when
// the script runs out, so that the selection and the top row are checked in the list left behind.
TEST_F(FileDialogTest, DoubleClicksOpenKeysAndTheWheelMoveThroughTheList) {
  Folder("Inner");
  for (int i = 1; i <= 30; ++i)
    Touch("Inner/file" + std::to_string(100 + i) + ".ls");
  Touch("outer.ls");
  DlogRecord* dialog = dialogManager.getFileDialog;
  // Clicks the same row twice, gap milliseconds apart. Gaps of 60 and 100 must count as a
  // double-click, and one of 700 as two single clicks.
  auto twice = [&](int row, uint32_t at, uint32_t gap) {
    std::vector<ScriptStep> steps = ClickRow(dialog, row, at);
    Append(steps, ClickRow(dialog, row, at + gap));
    return steps;
  };
  struct Case {
    const char* label;
    std::vector<ScriptStep> steps;
    const char* reply;  // none: the dialog is still waiting
    const char* folder;
    int selection;  // row selected at the end, from 1, when still waiting
    int top;        // and the top row
  };
  std::vector<Case> cases;
  cases.push_back({"a double-click on a file opens it", twice(4, 10, 100), "outer.ls", "", 0, 0});
  cases.push_back(
      {"a double-click on a folder enters it", twice(3, 10, 100), nullptr, "/Inner", 1, 1});
  {
    std::vector<ScriptStep> steps = twice(3, 10, 100);
    Append(steps, twice(4, 300, 60));  // file102.ls
    cases.push_back({"and then on a file there", steps, "file102.ls", "/Inner", 0, 0});
  }
  cases.push_back({"two clicks too far apart", twice(4, 10, 700), nullptr, "", 4, 1});
  {
    std::vector<ScriptStep> steps = ClickRow(dialog, 3, 10);
    Append(steps, ClickRow(dialog, 4, 100));
    cases.push_back({"clicks on two rows", steps, nullptr, "", 4, 1});
  }
  {
    std::vector<ScriptStep> steps = twice(3, 10, 100);
    for (int i = 0; i < 12; ++i)
      steps.push_back(ExtendedKey(300 + i, kScanDown));
    // The list shows 13 rows. Twelve steps down from row 1 reach row 13 without scrolling; two
    // more reach row 15, and the top row becomes 3.
    cases.push_back({"down twelve times", steps, nullptr, "/Inner", 13, 1});
    steps.push_back(ExtendedKey(400, kScanDown));
    steps.push_back(ExtendedKey(401, kScanDown));
    cases.push_back({"and on, the list follows", steps, nullptr, "/Inner", 15, 3});
    // The steps are extended and not rebuilt, so this case goes on from row 15. After "./" and
    // "../" the third row is file101.ls, which makes row 15 file113.ls.
    steps.push_back(TypeKey(500, '\r'));
    cases.push_back({"and Return opens the selection", steps, "file113.ls", "/Inner", 0, 0});
  }
  {
    std::vector<ScriptStep> steps = twice(3, 10, 100);
    steps.push_back(TurnWheel(300, -2));
    // A notch moves the list three rows: two notches take the top row from 1 to 7, and one back
    // takes it to 4. The selection stays on row 1 even when that row is out of sight.
    cases.push_back({"the wheel toward the user", steps, nullptr, "/Inner", 1, 7});
    steps.push_back(TurnWheel(400, 1));
    cases.push_back({"and back away", steps, nullptr, "/Inner", 1, 4});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(chdir(tree_.c_str()), 0);
    // After its last click the pointer rests left of the dialog, so that
    // keys and Return take the selection as it is.
    std::vector<ScriptStep> steps = c.steps;
    // Return takes the row under a pointer resting on the list, so the pointer has to leave after
    // the last click. Its move is added at the end but may belong before later keys, hence the
    // sort by time.
    uint32_t lastRelease = 0;
    for (const ScriptStep& step : steps)
      if (step.action == ScriptAction::Release) lastRelease = std::max(lastRelease, step.atMillis);
    steps.push_back(MoveTo(lastRelease + 50, 5, 470));
    std::sort(steps.begin(), steps.end(),
              [](const ScriptStep& a, const ScriptStep& b) { return a.atMillis < b.atMillis; });
    Play(steps);
    FileReply reply{9, "unchanged"};
    if (c.reply != nullptr) {
      GetFileDialog(Point{}, "", nullptr, 1, nullptr, nullptr, &reply);
      EXPECT_EQ(reply.replyOk, 1);
      EXPECT_STREQ(reply.fileName, c.reply);
    } else {
      EXPECT_THROW(GetFileDialog(Point{}, "", nullptr, 1, nullptr, nullptr, &reply),
                   ScriptExhausted);
      EXPECT_EQ(GetListSelection(fileDialogs.fileList) + 1, c.selection);
      EXPECT_EQ((*fileDialogs.fileList)->topRow, c.top);
      CloseLeftDialog(dialog);
    }
    EXPECT_EQ(Cwd(), tree_ + c.folder);
  }
}

// The keys are shared out between two items: characters and the left and right arrows go to the
// name field, while up, down, the page keys and the wheel go to the list. The user need not switch
// between them.
TEST_F(FileDialogTest, InSaveAsTheNameFieldTakesTypingAndTheListTheArrowsAndTheWheel) {
  for (int i = 1; i <= 30; ++i)
    Touch("file" + std::to_string(100 + i) + ".ls");
  DlogRecord* dialog = dialogManager.putFileDialog;
  struct Case {
    const char* label;
    std::vector<ScriptStep> steps;
    int selection;  // row selected at the end, from 1
    int top;
  } cases[] = {
      {"down twice", {ExtendedKey(10, kScanDown), ExtendedKey(11, kScanDown)}, 3, 1},
      {"typing between the keys",
       {ExtendedKey(10, kScanDown), TypeKey(11, 'x'), ExtendedKey(12, kScanPageDown)},
       14,
       2},
      {"the wheel", {TurnWheel(10, -3)}, 1, 10},
      {"left and right stay in the field",
       {ExtendedKey(10, kScanLeft), ExtendedKey(11, kScanRight)},
       1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Play(c.steps);
    FileReply reply{};
    EXPECT_THROW(PutFileDialog(Point{}, "", "name.ls", nullptr, &reply), ScriptExhausted);
    EXPECT_EQ(GetListSelection(fileDialogs.fileList) + 1, c.selection);
    EXPECT_EQ((*fileDialogs.fileList)->topRow, c.top);
    bool typed =
        c.steps.size() > 1 && c.steps[1].action == ScriptAction::Key && c.steps[1].first == 'x';
    EXPECT_EQ(ItemText(dialog, 5), typed ? "name.lsx" : "name.ls");
    CloseLeftDialog(dialog);
  }
}

// After Inner is entered the selection is back on its first row, "./", while the pointer still
// rests on the third. Were the second Return to take the selection, the folder would be listed
// again and the script would run out.
TEST_F(FileDialogTest, ReturnOpensTheRowUnderTheRestingPointer) {
  Folder("Inner");
  Touch("Inner/inside.ls");
  DlogRecord* dialog = dialogManager.getFileDialog;
  std::vector<ScriptStep> steps = ClickRow(dialog, 3, 10);
  steps.push_back(TypeKey(30, '\r'));  // into Inner; the pointer rests on row 3
  steps.push_back(TypeKey(50, '\r'));  // row 3 in Inner is inside.ls
  Play(steps);
  FileReply reply{};
  GetFileDialog(Point{100, 100}, "", nullptr, 1, nullptr, nullptr, &reply);
  EXPECT_EQ(reply.replyOk, 1);
  EXPECT_STREQ(reply.fileName, "inside.ls");
  EXPECT_EQ(Cwd(), tree_ + "/Inner");
}

// A row is selected first, so that there is something the dialog could wrongly return. The reply
// starts with replyOk at 1, so cancelling has to clear it and not merely leave it alone.
TEST_F(FileDialogTest, CancelAndEscapeGiveNoNameInBothDialogs) {
  Touch("file.ls");
  struct Case {
    bool put;
    bool escape;
  };
  const Case cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
  for (const Case& c : cases) {
    DlogRecord* dialog = c.put ? dialogManager.putFileDialog : dialogManager.getFileDialog;
    std::vector<ScriptStep> steps = ClickRow(dialog, 3, 10);
    if (c.escape) {
      steps.push_back(TypeKey(30, '\x1b'));
    } else {
      Append(steps, ClickOn(DialogItemSpot(dialog, 2), 30));
    }
    Play(steps);
    FileReply reply{1, "kept"};
    if (c.put) {
      PutFileDialog(Point{100, 100}, "", "default.ls", nullptr, &reply);
    } else {
      GetFileDialog(Point{100, 100}, "", nullptr, 1, nullptr, nullptr, &reply);
    }
    EXPECT_EQ(reply.replyOk, 0) << c.put << c.escape;
    EXPECT_FALSE(dialog->visible) << c.put << c.escape;
    EXPECT_EQ(Cwd(), tree_) << c.put << c.escape;
  }
}

TEST_F(FileDialogTest, OpenWithNoRowSelectedDoesNothing) {
  Touch("only.ls");
  DlogRecord* dialog = dialogManager.getFileDialog;
  // Three rows; row 8 is empty list area.
  std::vector<ScriptStep> steps = ClickRow(dialog, 8, 10);
  Append(steps, ClickOn(DialogItemSpot(dialog, 1), 30));
  Append(steps, ClickOn(DialogItemSpot(dialog, 2), 50));
  Play(steps);
  FileReply reply{1, "kept"};
  GetFileDialog(Point{100, 100}, "", nullptr, 1, nullptr, nullptr, &reply);
  EXPECT_EQ(reply.replyOk, 0) << "the open button went on; cancel ended the dialog";
  EXPECT_FALSE(InputScriptHasSteps());
  EXPECT_EQ(Cwd(), tree_);
}

// ---- the put-file dialog ------------------------------------------------------------

TEST_F(FileDialogTest, PutFileSavesUnderTheNameFieldWhateverRowIsSelected) {
  // Unlike the get-file dialog, Save takes its name from the field: a selected file does not
  // replace it, and "./" saves instead of listing again. Only another folder is entered, and the
  // name in the field survives that.
  Folder("Docs");
  Touch("existing.ls");
  DlogRecord* dialog = dialogManager.putFileDialog;
  // Rows: ., .., Docs <DIR>, existing.ls.
  struct Case {
    const char* what;
    int rowFirst;       // a row pressed before the typing; 0 none
    const char* typed;  // replaces the default name; none keeps it
    bool returnSaves;   // Return ends the typing; else the rows are opened with Save
    std::vector<int> rowsOpened;
    const char* reply;
    const char* folder;
  };
  const Case cases[] = {
      {"default name, file selected", 0, nullptr, false, {4}, "default.ls", ""},
      {"typed name", 0, "new.ls", false, {4}, "new.ls", ""},
      {"the folder itself saves", 0, "here.ls", false, {1}, "here.ls", ""},
      {"into a folder, then save", 0, nullptr, false, {3, 1}, "default.ls", "/Docs"},
      {"below the last row saves", 0, "low.ls", false, {9}, "low.ls", ""},
      {"Return in the name field saves with a folder selected",
       3,
       "ret.ls",
       true,
       {},
       "ret.ls",
       ""},
      {"Return saves the name shown", 0, nullptr, true, {}, "default.ls", ""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(chdir(tree_.c_str()), 0);
    std::vector<ScriptStep> steps;
    uint32_t at = 10;
    if (c.rowFirst != 0) {
      Append(steps, ClickRow(dialog, c.rowFirst, at));
      at += 20;
    }
    // The name field takes the typing at once.
    if (c.typed != nullptr) {
      // The default name has 10 characters, so 20 backspaces empty the field and the surplus ones
      // have nothing left to erase.
      for (int i = 0; i < 20; ++i)
        steps.push_back(TypeKey(at + 5, '\b'));
      for (const char* p = c.typed; *p; ++p)
        steps.push_back(TypeKey(at + 6, *p));
      at += 20;
    }
    if (c.returnSaves) steps.push_back(TypeKey(at, '\r'));
    for (int row : c.rowsOpened) {
      Append(steps, ClickRow(dialog, row, at));
      Append(steps, ClickOn(DialogItemSpot(dialog, 1), at + 10));
      at += 20;
    }
    Play(steps);
    FileReply reply{9, "unchanged"};
    PutFileDialog(Point{100, 100}, "", "default.ls", nullptr, &reply);
    EXPECT_EQ(reply.replyOk, 1) << c.what;
    EXPECT_STREQ(reply.fileName, c.reply) << c.what;
    EXPECT_EQ(Cwd(), tree_ + c.folder) << c.what;
    EXPECT_FALSE(InputScriptHasSteps()) << c.what;
  }
}

// The hook is a plain function without room for a test's own data, so what it records lies outside
// the fixture. It outlives a test and has to be cleared before each use.
std::vector<NameRefusal> refusalsTold;
void RecordRefusal(NameRefusal refusal) {
  refusalsTold.push_back(refusal);
}

// A refused name must not end the dialog: the hook is told why, and the user can correct the name
// or cancel. Each script therefore goes on after the refusal, and using it up shows that the
// dialog was still open.
TEST_F(FileDialogTest, ANameThatCannotBeAFileNameIsRefusedWithAWordAndTheDialogStays) {
  // With ".ls" this makes 79 characters, the longest name accepted; one more in front makes 80,
  // the shortest that is refused for its length.
  const std::string longest(76, 'n');
  const std::vector<ScriptStep> cancel = {TypeKey(30, 27)};
  // Home and Delete take out the first character, and Return tries again. This turns the 80
  // characters into 79 and "\tname.ls" into "name.ls".
  const std::vector<ScriptStep> dropFirst = {ExtendedKey(30, kScanHome),
                                             ExtendedKey(31, kScanDelete), TypeKey(32, '\r')};
  struct Case {
    const char* what;
    const char* defaultName;
    std::string typed;  // after the default name is erased; empty: kept
    std::vector<ScriptStep> afterRefusal;
    std::vector<NameRefusal> told;
    uint8_t replyOk;
    std::string reply;
  };
  const Case cases[] = {
      {"100 characters",
       "default.ls",
       std::string(97, 'n') + ".ls",
       cancel,
       {NameRefusal::tooLong},
       0,
       ""},
      {"79 characters are taken", "default.ls", longest + ".ls", {}, {}, 1, longest + ".ls"},
      {"80 characters, then one less",
       "default.ls",
       "x" + longest + ".ls",
       dropFirst,
       {NameRefusal::tooLong},
       1,
       longest + ".ls"},
      {"a line end in the name",
       "bad\nname.ls",
       "",
       cancel,
       {NameRefusal::controlCharacter},
       0,
       ""},
      {"a tab in the name, then taken out",
       "\tname.ls",
       "",
       dropFirst,
       {NameRefusal::controlCharacter},
       1,
       "name.ls"},
  };
  DlogRecord* dialog = dialogManager.putFileDialog;
  SetNameRefusedHook(RecordRefusal);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    refusalsTold.clear();
    std::vector<ScriptStep> steps;
    // The names with control characters come in as the default name, so these cases type nothing
    // and Return is tried on the field as it was filled.
    if (!c.typed.empty()) {
      for (int i = 0; i < 20; ++i)
        steps.push_back(TypeKey(10, '\b'));
      // One key a millisecond: the keyboard holds a few dozen at a time.
      uint32_t at = 11;
      for (char ch : c.typed)
        steps.push_back(TypeKey(at++, ch));
    }
    // The longest typed name, 100 characters from millisecond 11 on, is finished at 110, so Return
    // at 200 finds it complete. The steps after the refusal are written from 30 and moved on by
    // the same 200.
    steps.push_back(TypeKey(200, '\r'));
    for (ScriptStep step : c.afterRefusal) {
      step.atMillis += 200;
      steps.push_back(step);
    }
    Play(steps);
    FileReply reply{9, "unchanged"};
    PutFileDialog(Point{100, 100}, "", c.defaultName, nullptr, &reply);
    EXPECT_FALSE(InputScriptHasSteps());
    EXPECT_EQ(refusalsTold, c.told);
    EXPECT_EQ(reply.replyOk, c.replyOk);
    if (c.replyOk != 0) {
      EXPECT_EQ(reply.fileName, c.reply);
    }
    EXPECT_FALSE(dialog->visible);
  }
  // The hook stays set beyond the dialog, so it is taken off before other tests run.
  SetNameRefusedHook(nullptr);
}

// The file exists and is listed, with a '?' for the line end, yet Open refuses it for the same
// reason as a typed name. The dialog stays up, which is why the script needs Cancel to end it.
TEST_F(FileDialogTest, AListedFileWithALineEndInItsNameIsNotOpened) {
  Touch("bad\nname.ls");
  DlogRecord* dialog = dialogManager.getFileDialog;
  SetNameRefusedHook(RecordRefusal);
  refusalsTold.clear();
  // Rows: ., .., the file.
  std::vector<ScriptStep> steps = ClickRow(dialog, 3, 10);
  Append(steps, ClickOn(DialogItemSpot(dialog, 1), 30));
  Append(steps, ClickOn(DialogItemSpot(dialog, 2), 50));
  Play(steps);
  FileReply reply{1, "kept"};
  GetFileDialog(Point{100, 100}, "", nullptr, 1, nullptr, nullptr, &reply);
  EXPECT_FALSE(InputScriptHasSteps());
  EXPECT_EQ(refusalsTold, std::vector<NameRefusal>{NameRefusal::controlCharacter});
  EXPECT_EQ(reply.replyOk, 0);
  SetNameRefusedHook(nullptr);
}

// ---- the program's own files -----------------------------------------------------------

TEST_F(FileDialogTest, PreferencesAreWrittenInTheStartFolderAfterTheDialogMoved) {
  // The dialogs move the process's current folder, so a bare file name would follow the user
  // around. The program's folder is recorded while the process is still in the tree; recorded
  // after the dialog, it would be Docs.
  Folder("Docs");
  RecordProgramFolder();
  DlogRecord* dialog = dialogManager.putFileDialog;
  std::vector<ScriptStep> steps = ClickRow(dialog, 3, 10);
  // The first Save enters Docs and the second saves there, so the dialog returns with the current
  // folder moved.
  Append(steps, ClickOn(DialogItemSpot(dialog, 1), 20));
  Append(steps, ClickOn(DialogItemSpot(dialog, 1), 40));
  Play(steps);
  FileReply reply{};
  PutFileDialog(Point{100, 100}, "", "default.ls", nullptr, &reply);
  ASSERT_EQ(Cwd(), tree_ + "/Docs");
  SavePreferences();
  EXPECT_TRUE(fs::exists(tree_ + "/Tarvo.Prf"));
  EXPECT_FALSE(fs::exists(tree_ + "/Docs/Tarvo.Prf"));
  EXPECT_EQ(std::string(PreferencesPath()), tree_ + "/Tarvo.Prf");
}

}  // namespace
