// The whole program in a folder of its own, driven by scripted input: the
// first drawing, redrawing by key, the stop question during a drawing, the
// quit question's answers, and preferences kept from one run to the next.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "accessories/help_viewer.h"
#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "files/document_file.h"
#include "files/object_export.h"
#include "platform/bounded_text.h"
#include "platform/directory.h"
#include "platform/display.h"
#include "platform/ending_signals.h"
#include "platform/program_places.h"
#include "platform/screen.h"
#include "program/record_resets.h"
#include "shell/alerts.h"
#include "shell/drawing.h"
#include "shell/file_commands.h"
#include "shell/main_loop.h"
#include "shell/recovery.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "tests/support/files.h"
#include "tests/support/input_steps.h"
#include "tests/support/pixel_rules.h"
#include "tests/support/user_steps.h"
#include "tests/support/whole_file.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/raster.h"
#include "toolkit/lists/file_dialogs.h"
#include "toolkit/menus/menu_manager.h"
#include "toolkit/windows/window_manager.h"

namespace {

namespace fs = std::filesystem;

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = fs::current_path();
    folder = fs::temp_directory_path() /
             ("tarvo-program-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : {"XResource", "TMSRB.FON", "COURB.FON", "Tarvo.Prf"}) {
      fs::copy_file(fs::path(TARVO_SOURCE_DIR) / "data" / name, folder / name);
    }
    fs::current_path(folder);
  }
  void TearDown() override {
    ResetProgram();
    ResetInputScript();
    fs::current_path(previous);
    fs::remove_all(folder);
  }

  // Starts the program with this script as the user's input.
  void Start(const std::vector<ScriptStep>& steps) {
    ResetProgram();
    PlaySteps(steps);
    InitApplication();
  }

  static std::vector<ScriptStep> Join(std::vector<std::vector<ScriptStep>> parts) {
    std::vector<ScriptStep> all;
    for (auto& part : parts)
      all.insert(all.end(), part.begin(), part.end());
    return all;
  }
  // Pixels of color inside the window's outline.
  static int Count(int color, const Rectangle& r) {
    return CountColor(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, color);
  }

  // The loop as after an edit: RunEventLoop takes the document as saved
  // first. Here the saved one has another zoom, whatever is saved meanwhile.
  static void RunEventLoopWithChanges() {
    while (shell.quitRequested == 0) {
      savedDocument.zoom = -1.0f;
      RunOneEvent();
    }
  }

  fs::path previous;
  fs::path folder;
};

TEST_F(ProgramTest, StartUpDrawsTheDefaultFigureAndQuitsWithoutAQuestion) {
  Start({CloseWindow(100)});
  const Rectangle& figure = drawing.drawingWindow->bounds;
  EXPECT_EQ(figure.top, 40);
  EXPECT_EQ(figure.left, 10);
  EXPECT_EQ(figure.right - figure.left, 400) << "400 x 400 on this screen";
  EXPECT_EQ(WindowSizeIndex(), 2);
  EXPECT_GT(Count(0, figure), 200) << "the Koch outline in black";
  EXPECT_GT(Count(4, figure), 40) << "the x axis";
  EXPECT_EQ(interpreter.segmentCount, 63u);
  EXPECT_TRUE(shell.controlDialog->visible);
  char level[kItemReadSize];
  GetItemTextByNumber(shell.controlDialog, kLevelField, level);
  EXPECT_STREQ(level, "  3");
  EXPECT_EQ(screen.pixels[10][300], 9) << "the menu bar";
  EXPECT_EQ(RunEventLoop(), 0);
  EXPECT_EQ(shell.quitRequested, 1);
  EXPECT_EQ(ReadWholeFile(folder / "Tarvo.Prf"), "0002010000\r\n11:00pm\r\n");
}

// A run leaves its traces in the records of the file dialogs, the help
// viewer and the export; the program's reset clears every one.
TEST_F(ProgramTest, ResetProgramPutsEveryRecordBackAsAtStart) {
  Start({CloseWindow(100)});
  fileDialogs.fileNameCount = 3;
  CopyText(fileDialogs.currentDirectory, "/somewhere");
  helpViewer.shownTopic = 2;
  helpViewer.topicCount = 4;
  allocateWorkRecord = [](size_t) -> void* { return nullptr; };
  ResetProgram();
  EXPECT_EQ(fileDialogs.fileNameCount, 0);
  EXPECT_STREQ(fileDialogs.currentDirectory, "");
  EXPECT_EQ(helpViewer.shownTopic, -1);
  EXPECT_EQ(helpViewer.topicCount, 0);
  void* memory = allocateWorkRecord(8);
  EXPECT_NE(memory, nullptr) << "the export takes memory again";
  ::operator delete(memory);
  EXPECT_EQ(shell.controlDialog, nullptr);
  EXPECT_EQ(resources.headDialog, nullptr);
}

// Reading a value out of a dialog is no edit: the document stays as saved.
TEST_F(ProgramTest, AValueReadOutOfADialogLeavesTheDocumentSaved) {
  Start({CloseWindow(100)});
  TakeDocumentAsSaved();
  int16_t level = 0;
  GetItemInt(shell.controlDialog, kLevelField, &level, 0, 10000);
  EXPECT_EQ(level, 3);
  ReadControlValues();
  EXPECT_FALSE(DocumentUnsaved());
}

TEST_F(ProgramTest, WithoutAPreferencesFileTheStartUpAlertStandsOnAnEmptyDesktop) {
  fs::remove(folder / "Tarvo.Prf");
  // The alert waits for an answer the script does not give: look at the
  // screen as it is then.
  EXPECT_THROW(Start({}), ScriptExhausted);
  ASSERT_TRUE(shell.alertDialog->visible);
  const Rectangle& a = shell.alertDialog->bounds;
  Box alert{a.left, a.top - 15, a.right, a.bottom};
  Box menuBar{0, 0, kScreenWidth - 1, 20};
  // Nothing of a window yet, no lone title bar: the desktop all round.
  EXPECT_EQ(Mismatches([&](int x, int y) {
              if (InBox(alert, x, y) || InBox(menuBar, x, y)) return int{screen.pixels[y][x]};
              return 3;
            }),
            "");
}

TEST_F(ProgramTest, CommandGAndReturnRedrawTheFigure) {
  Start({});
  auto dontSave = DialogItemSpot(shell.quitDialog, "Don't Save", true);
  PlaySteps(Join({{ExtendedKey(100, 0x22, true), TypeKey(200, '\r'), CloseWindow(300)},
                  ClickOn(dontSave, 400)}));
  OpenDisplay();
  EXPECT_EQ(RunEventLoop(), 0);
  EXPECT_EQ(interpreter.segmentCount, 3u * 63u) << "start-up, Alt+G and Return each drew";
}

TEST_F(ProgramTest, QuitQuestionAnswers) {
  struct Case {
    const char* label;
    const char* answer;  // button of the quit question
    bool (*save)();
    bool quitsAtFirst;
  };
  const Case cases[] = {
      {"save, and the save worked", "Save", [] { return true; }, true},
      {"save, but the save was cancelled", "Save", [] { return false; }, false},
      {"cancel", "Cancel", nullptr, false},
      {"do not save", "Don't Save", nullptr, true},
  };
  for (const Case& c : cases) {
    Start({});
    shell.saveDocumentAs = c.save;
    auto answer = DialogItemSpot(shell.quitDialog, c.answer, true);
    auto dontSave = DialogItemSpot(shell.quitDialog, "Don't Save", true);
    // With unsaved changes: quit and answer; if the program goes on, quit
    // again without saving.
    PlaySteps(Join(
        {{CloseWindow(100)}, ClickOn(answer, 200), {CloseWindow(300)}, ClickOn(dontSave, 400)}));
    OpenDisplay();
    RunEventLoopWithChanges();
    EXPECT_EQ(shell.quitRequested, 1) << c.label;
    EXPECT_EQ(InputScriptHasSteps(), c.quitsAtFirst) << c.label;
  }
}

// Closing the window again while the quit question is up (or a run with
// nobody to answer it) ends the program with the changes kept whole for
// the next start; a click that would answer is never needed.
TEST_F(ProgramTest, ASecondCloseDuringTheQuitQuestionEndsAndKeepsTheChanges) {
  Start({});
  auto dontSave = DialogItemSpot(shell.quitDialog, "Don't Save", true);
  PlaySteps(Join({{CloseWindow(100), CloseWindow(200)}, ClickOn(dontSave, 5000)}));
  OpenDisplay();
  document.level = 7;
  RunEventLoopWithChanges();
  EXPECT_EQ(shell.quitRequested, 1);
  EXPECT_TRUE(InputScriptHasSteps()) << "ended at the second close, not by Don't Save";
  ASSERT_TRUE(fs::exists(folder / "recovered.ls"));
  ResetDocument();
  ASSERT_TRUE(ReadDocumentFile((folder / "recovered.ls").c_str()));
  EXPECT_EQ(document.level, 7);
}

TEST_F(ProgramTest, APressDuringADeepDrawingAsksWhetherToStop) {
  Start({});
  SetItemTextByNumber(shell.controlDialog, kLevelField, "9");
  auto dontSave = DialogItemSpot(shell.quitDialog, "Don't Save", true);
  // Alt+G starts level 9; a press while it draws; Return answers "stop".
  PlaySteps(Join({{ExtendedKey(100, 0x22, true), PressAt(130, 600, 400), ReleaseAt(131, 600, 400),
                   TypeKey(2000, '\r'), CloseWindow(3000)},
                  ClickOn(dontSave, 4000)}));
  OpenDisplay();
  uint64_t before = interpreter.segmentCount;
  RunEventLoop();
  uint64_t drawn = interpreter.segmentCount - before;
  EXPECT_GT(drawn, 0u);
  EXPECT_LT(drawn, 262143u) << "levels 1 to 9 in full would be 4^9 - 1 segments";
  EXPECT_LE(drawing.currentLevel, 9) << "no level after the one it was in";
  EXPECT_EQ(drawing.stopRequested, 0);
  EXPECT_FALSE(shell.stopDialog->visible);
}

TEST_F(ProgramTest, EditMenuShowsUndoRedoAndCutDisabledAtStart) {
  Start({});
  for (int item : {kUndoItem, kRedoItem, kCutItem, kEditDividerItem})
    EXPECT_FALSE(FindMenuItem(shell.editMenu, item)->enabled) << item;
  for (int item : {kCopyItem, kPasteItem, kPreferencesItem})
    EXPECT_TRUE(FindMenuItem(shell.editMenu, item)->enabled) << item;
  // Pulled down and released over Undo: nothing is chosen.
  PlaySteps(ChooseFromMenu("Edit", "Undo", 100));
  OpenDisplay();
  WaitForEvent(0xFFFF, shell.theEvent);
  EXPECT_EQ(TrackMenuBar(shell.theEvent.pressH, shell.theEvent.pressV), 0u);
}

TEST_F(ProgramTest, PreferencesOfOneRunAreThoseOfTheNext) {
  // Turn automatic redraw off in the preferences dialog (Edit, Alt+P).
  Start({});
  EXPECT_EQ(document.autoRedraw, 1) << "from the shipped preferences";
  auto redrawBox = DialogItemSpot(shell.preferencesDialog, "Start with Auto Redraw on", true);
  auto dontSave = DialogItemSpot(shell.quitDialog, "Don't Save", true);
  // The preferences travel in the document: changed, the quit asks.
  PlaySteps(Join({{ExtendedKey(100, 0x19, true)},
                  ClickOn(redrawBox, 200),
                  {TypeKey(300, '\r'), CloseWindow(400)},
                  ClickOn(dontSave, 500)}));
  OpenDisplay();
  RunEventLoop();
  EXPECT_EQ(document.autoRedraw, 0);
  EXPECT_EQ(ReadWholeFile(folder / "Tarvo.Prf"), "0002000000\r\n11:00pm\r\n");
  Start({CloseWindow(100)});
  EXPECT_EQ(document.autoRedraw, 0) << "read back at the next start";
  RunEventLoop();
}

}  // namespace

namespace {

class FileMenuTest : public ProgramTest {};

TEST_F(FileMenuTest, SaveAsSaveAndExportFromTheFileMenu) {
  Start({});
  auto dontSave = DialogItemSpot(shell.quitDialog, "Don't Save", true);
  // Save As (Alt+A) under the proposed name, Save (Alt+S) with the level
  // dialog answered, Export (Alt+E) under the proposed object name, quit.
  PlaySteps(Join(
      {{ExtendedKey(100, 0x1E, true), TypeKey(200, '\r'), ExtendedKey(300, 0x1F, true),
        TypeKey(400, '\r'), ExtendedKey(500, 0x12, true), TypeKey(600, '\r'), CloseWindow(700)},
       ClickOn(dontSave, 800)}));
  OpenDisplay();
  RunEventLoop();
  std::string saved = ReadWholeFile(folder / "default.ls");
  EXPECT_EQ(saved.rfind("Tarvo File\r\ndefault\r\n", 0), 0u) << saved.substr(0, 40);
  std::string exported = ReadWholeFile(folder / "default.qx");
  EXPECT_EQ(exported.rfind("Quarlex Object File", 0), 0u) << exported.substr(0, 40);
  EXPECT_FALSE(fs::exists(folder / "default.qx.tmp"));
}

}  // namespace

namespace {

class OpenFromMenuTest : public ProgramTest {};

TEST_F(OpenFromMenuTest, OpenAnExampleThroughTheGetFileDialog) {
  fs::copy_file(fs::path(TARVO_SOURCE_DIR) / "data" / "examples" / "dragon.ls",
                folder / "dragon.ls");
  Start({});
  DlogRecord* open = dialogManager.getFileDialog;
  auto openButton = DialogItemSpot(open, "Open", true);
  // Rows: ". <DIR>", "..", then the files ignoring case: COURB.FON, dragon.ls, ...
  Rectangle saved = open->bounds;
  CentreDialog(open);
  Rectangle list{};
  LookUpDialogItem(open, 3, nullptr, nullptr, &list);
  ScreenSpot dragonRow{open->bounds.left + list.left + 20,
                       open->bounds.top + list.top + 3 * 12 + 6};
  open->bounds = saved;
  auto dontSave = DialogItemSpot(shell.quitDialog, "Don't Save", true);
  PlaySteps(Join({{ExtendedKey(100, 0x18, true)},  // Alt+O
                  ClickOn(dragonRow, 200),
                  ClickOn(openButton, 300),
                  {CloseWindow(400)},
                  ClickOn(dontSave, 500)}));
  OpenDisplay();
  uint64_t before = interpreter.segmentCount;
  RunEventLoop();
  EXPECT_STREQ(document.documentFileName, "dragon.ls");
  EXPECT_STREQ(drawing.drawingWindow->title, "dragon.ls");
  EXPECT_STREQ(document.ruleTable[kSlotL], "L+R+");
  EXPECT_EQ(document.level, 11);
  EXPECT_EQ(interpreter.segmentCount - before, 2047u) << "auto redraw drew levels 1 to 11";
}

}  // namespace

namespace {

// Open and Save As never lose the document without a word: Open asks about
// unsaved changes first, a file that is no document leaves the one in
// place, and Save As takes a new name only when the save under it worked.
class OpenAndSaveAsTest : public ProgramTest {
 protected:
  // Where row (from 0) of the file list of dialog stands once it is open.
  static ScreenSpot ListRow(DlogRecord* dialog, int row) {
    Rectangle saved = dialog->bounds;
    CentreDialog(dialog);
    Rectangle list{};
    LookUpDialogItem(dialog, 3, nullptr, nullptr, &list);
    ScreenSpot spot{dialog->bounds.left + list.left + 20,
                    dialog->bounds.top + list.top + row * 12 + 6};
    dialog->bounds = saved;
    return spot;
  }
  // Empty the name field of the put-file dialog, which takes the typing
  // at once, and type name; one Return saves.
  static std::vector<ScriptStep> TypeSaveName(const std::string& name, uint32_t at) {
    std::vector<ScriptStep> steps;
    for (int i = 0; i < 80; ++i)
      steps.push_back(TypeKey(at + 10, '\b'));
    // One key a millisecond: the keyboard holds a few dozen at a time.
    uint32_t typedAt = at + 20;
    for (char c : name)
      steps.push_back(TypeKey(typedAt++, c));
    steps.push_back(TypeKey(typedAt + 10, '\r'));
    return steps;
  }
  // Plays steps, then closes the window and answers the quit question
  // Don't Save, the loop running as after an edit.
  static void PlayAndQuit(const std::vector<ScriptStep>& steps) {
    PlaySteps(Join({steps,
                    {CloseWindow(500)},
                    ClickOn(DialogItemSpot(shell.quitDialog, "Don't Save", true), 600)}));
    OpenDisplay();
    RunEventLoopWithChanges();
  }
  static std::string ItemText(DlogRecord* dialog, int item) {
    DialogItem* record = nullptr;
    LookUpDialogItem(dialog, item, nullptr, &record, nullptr);
    return record->text;
  }
  static int saveCalls;
};

int OpenAndSaveAsTest::saveCalls = 0;

TEST_F(OpenAndSaveAsTest, OpenWithUnsavedChangesAsksFirst) {
  fs::copy_file(fs::path(TARVO_SOURCE_DIR) / "data" / "examples" / "dragon.ls",
                folder / "dragon.ls");
  struct Case {
    const char* label;
    const char* answer;  // button of the open question
    bool (*save)();
    bool opens;
  };
  const Case cases[] = {
      {"save, and the save worked", "Save",
       [] {
         ++saveCalls;
         return true;
       },
       true},
      {"save, but the save was cancelled or failed", "Save",
       [] {
         ++saveCalls;
         return false;
       },
       false},
      {"cancel", "Cancel", nullptr, false},
      {"do not save", "Don't Save", nullptr, true},
  };
  for (const Case& c : cases) {
    Start({});
    saveCalls = 0;
    shell.saveDocumentAs = c.save;
    DlogRecord* open = dialogManager.getFileDialog;
    // Rows: ". <DIR>", ".. <DIR>", COURB.FON, dragon.ls, ...
    std::vector<ScriptStep> choose = c.opens
                                         ? Join({ClickOn(ListRow(open, 3), 300),
                                                 ClickOn(DialogItemSpot(open, "Open", true), 400)})
                                         : std::vector<ScriptStep>{};
    PlaySteps(Join({{ExtendedKey(100, 0x18, true)},  // Alt+O
                    ClickOn(DialogItemSpot(shell.openDialog, c.answer, true), 200),
                    choose,
                    {CloseWindow(500)},
                    ClickOn(DialogItemSpot(shell.quitDialog, "Don't Save", true), 600)}));
    OpenDisplay();
    RunEventLoopWithChanges();
    EXPECT_FALSE(InputScriptHasSteps()) << c.label;
    EXPECT_EQ(saveCalls, std::string(c.answer) == "Save" ? 1 : 0) << c.label;
    const char* name = c.opens ? "dragon.ls" : "default.ls";
    EXPECT_STREQ(document.documentFileName, name) << c.label;
    EXPECT_STREQ(drawing.drawingWindow->title, name) << c.label;
    EXPECT_STREQ(document.ruleTable[kSlotInitial], c.opens ? "L" : "D--D--D") << c.label;
  }
}

// A file given to open (a drop on the page) is opened at the next event as
// File > Open opens it: after the open question, in the file's folder.
TEST_F(OpenAndSaveAsTest, AGivenFileOpensAfterTheOpenQuestion) {
  fs::create_directories(folder / "given");
  fs::copy_file(fs::path(TARVO_SOURCE_DIR) / "data" / "examples" / "dragon.ls",
                folder / "given" / "dragon.ls");
  WriteWholeFile(folder / "given" / "notes.txt", "plain words\n");
  struct Case {
    const char* label;
    const char* file;
    const char* answer;  // button of the open question
    bool opens;
  };
  const Case cases[] = {
      {"don't save", "given/dragon.ls", "Don't Save", true},
      {"cancel", "given/dragon.ls", "Cancel", false},
      {"a file that is no document", "given/notes.txt", "Don't Save", false},
  };
  for (const Case& c : cases) {
    Start({});
    const std::string path = (folder / c.file).string();
    std::snprintf(display.input.givenFile, sizeof display.input.givenFile, "%s", path.c_str());
    // The alert of a file that is no document is closed with Return.
    PlayAndQuit(Join(
        {ClickOn(DialogItemSpot(shell.openDialog, c.answer, true), 200), {TypeKey(300, '\r')}}));
    EXPECT_FALSE(InputScriptHasSteps()) << c.label;
    EXPECT_EQ(display.input.givenFile[0], '\0') << c.label << ": the file is forgotten once taken";
    EXPECT_STREQ(document.documentFileName, c.opens ? "dragon.ls" : "default.ls") << c.label;
    EXPECT_STREQ(document.ruleTable[kSlotInitial], c.opens ? "L" : "D--D--D") << c.label;
    // Past the question, the file's folder is the current one, as the Open
    // dialog leaves it, whether or not the file held a document.
    EXPECT_EQ(fs::current_path() == folder / "given", std::string(c.answer) == "Don't Save")
        << c.label;
    fs::current_path(folder);
  }
}

TEST_F(OpenAndSaveAsTest, SaveBeforeOpeningSavesForRealOrCallsTheOpenOff) {
  fs::copy_file(fs::path(TARVO_SOURCE_DIR) / "data" / "examples" / "dragon.ls",
                folder / "dragon.ls");
  struct Case {
    const char* label;
    const char* typed;  // the name typed into the put-file dialog
    bool saves;
  };
  const Case cases[] = {{"saved under mine.ls, then opened", "mine.ls", true},
                        {"a save that fails calls the open off", "no-such-folder/x.ls", false}};
  for (const Case& c : cases) {
    Start({});
    DlogRecord* open = dialogManager.getFileDialog;
    // The put-file dialog, the level to store (Return), then either the
    // get-file dialog (rows: ". <DIR>", ".. <DIR>", COURB.FON, dragon.ls,
    // mine.ls, ...) or the alert of the failed save (Return).
    std::vector<ScriptStep> after = c.saves
                                        ? Join({ClickOn(ListRow(open, 3), 400),
                                                ClickOn(DialogItemSpot(open, "Open", true), 450)})
                                        : std::vector<ScriptStep>{TypeKey(400, '\r')};
    PlaySteps(Join({{ExtendedKey(100, 0x18, true)},
                    ClickOn(DialogItemSpot(shell.openDialog, "Save", true), 150),
                    TypeSaveName(c.typed, 200),
                    {TypeKey(300, '\r')},
                    after,
                    {CloseWindow(500)},
                    ClickOn(DialogItemSpot(shell.quitDialog, "Don't Save", true), 600)}));
    OpenDisplay();
    RunEventLoopWithChanges();
    EXPECT_FALSE(InputScriptHasSteps()) << c.label;
    EXPECT_EQ(ReadWholeFile(folder / "mine.ls").rfind("Tarvo File\r\nmine\r\n", 0) == 0, c.saves)
        << c.label;
    EXPECT_STREQ(document.documentFileName, c.saves ? "dragon.ls" : "default.ls") << c.label;
    EXPECT_STREQ(document.ruleTable[kSlotInitial], c.saves ? "L" : "D--D--D") << c.label;
    fs::remove(folder / "mine.ls");
  }
}

TEST_F(OpenAndSaveAsTest, ExportWithABlankNameDoesNothing) {
  for (const char* typed : {"", "  "}) {
    Start({});
    PlaySteps(Join({{ExtendedKey(100, 0x12, true)},  // Alt+E
                    TypeSaveName(typed, 200),
                    {CloseWindow(500)},
                    ClickOn(DialogItemSpot(shell.quitDialog, "Don't Save", true), 600)}));
    OpenDisplay();
    uint64_t before = interpreter.segmentCount;
    RunEventLoopWithChanges();
    EXPECT_FALSE(InputScriptHasSteps()) << "no alert to close";
    EXPECT_STREQ(document.objectFileName, "default.qx");
    EXPECT_EQ(interpreter.segmentCount, before) << "nothing drawn for an export";
    EXPECT_EQ(ItemText(shell.alertDialog, kAlertMessageItem), "");
  }
}

// An export under a program file's name is refused as Save As refuses it:
// nothing drawn, the file as it was, the old export name kept.
TEST_F(OpenAndSaveAsTest, ExportToAProgramFileIsRefused) {
  for (const char* typed : {"XResource", "Tarvo.Prf", "COURB.FON"}) {
    const std::string before = ReadWholeFile(folder / typed);
    Start({});
    const uint64_t drawn = interpreter.segmentCount;
    PlayAndQuit(Join({{ExtendedKey(100, 0x12, true)},  // Alt+E
                      TypeSaveName(typed, 200),
                      {TypeKey(400, '\r')}}));  // the alert
    EXPECT_FALSE(InputScriptHasSteps()) << typed;
    EXPECT_EQ(ItemText(shell.alertDialog, kAlertMessageItem), ErrorMessage(kProgramFileError))
        << typed;
    EXPECT_EQ(interpreter.segmentCount, drawn) << typed << ": nothing drawn";
    EXPECT_EQ(ReadWholeFile(folder / typed), before) << typed;
    EXPECT_STREQ(document.objectFileName, "default.qx") << typed;
  }
}

TEST_F(OpenAndSaveAsTest, AFileThatIsNoDocumentLeavesTheDocumentAndSaysSo) {
  // The last two have a header but end before their sixteen numbers.
  const char* const contents[] = {"", "a letter, not a drawing\r\n", "Tarv",
                                  "Tarvo File\r\n\x93\x01\xfe garbage \x7f\x80 more",
                                  "Tarvo File\r\nx\r\n0000000000\r\npt\r\n5\r\n"};
  for (const char* content : contents) {
    std::ofstream(folder / "bad.ls", std::ios::binary) << content;
    Start({});
    SetItemTextByNumber(shell.controlDialog, kLevelField, "2");
    ReadControlValues();
    const Rectangle& r = drawing.drawingWindow->bounds;
    std::vector<uint8_t> figure;
    for (int y = r.top - 15; y <= r.bottom; ++y)
      figure.insert(figure.end(), &screen.pixels[y][r.left], &screen.pixels[y][r.right] + 1);
    // Rows: ". <DIR>", ".. <DIR>", bad.ls, ...; the alert is closed by
    // Return, then the program goes on until it is closed.
    PlaySteps(Join({{ExtendedKey(100, 0x18, true)},
                    ClickOn(ListRow(dialogManager.getFileDialog, 2), 200),
                    ClickOn(DialogItemSpot(dialogManager.getFileDialog, "Open", true), 300),
                    {TypeKey(400, '\r'), CloseWindow(500)}}));
    OpenDisplay();
    uint64_t before = interpreter.segmentCount;
    RunEventLoop();
    EXPECT_FALSE(InputScriptHasSteps()) << '"' << content << '"';
    EXPECT_EQ(ItemText(shell.alertDialog, kAlertMessageItem),
              "Cannot open file\nNot a Tarvo document")
        << '"' << content << '"';
    EXPECT_EQ(interpreter.segmentCount, before) << "no drawing: the figure stays";
    EXPECT_STREQ(document.documentFileName, "default.ls");
    EXPECT_STREQ(drawing.drawingWindow->title, "default.ls");
    EXPECT_STREQ(document.ruleTable[kSlotInitial], "D--D--D");
    EXPECT_EQ(document.level, 2) << "the level in force, not a default";
    std::vector<uint8_t> after;
    for (int y = r.top - 15; y <= r.bottom; ++y)
      after.insert(after.end(), &screen.pixels[y][r.left], &screen.pixels[y][r.right] + 1);
    EXPECT_TRUE(after == figure) << "the drawing window and its title as they were";
    ResetProgram();
  }
}

// Unsaved means other than the file: an example opened, drawn and closed
// asks nothing; a change asks, and a change taken back asks nothing.
TEST_F(OpenAndSaveAsTest, TheQuitAsksOnlyWhenTheDocumentDiffersFromItsFile) {
  fs::copy_file(fs::path(TARVO_SOURCE_DIR) / "data" / "examples" / "dragon.ls",
                folder / "dragon.ls");
  struct Case {
    const char* label;
    std::vector<int> presses;  // control window items pressed after opening
    bool typesLevel;           // the level typed into its field, as it was
    bool asks;
  };
  const Case cases[] = {
      {"opened and drawn again", {kDrawButton}, false, false},
      {"the level typed as it was, and drawn", {}, true, false},
      {"level raised", {kLevelUpButton}, false, true},
      {"level raised and lowered again", {kLevelUpButton, kLevelDownButton}, false, false},
      {"turn angle raised and lowered again",
       {kTurnAngleUpButton, kTurnAngleDownButton},
       false,
       false},
      {"view turned", {kRotateRightButton}, false, true},
  };
  for (const Case& c : cases) {
    Start({});
    DlogRecord* open = dialogManager.getFileDialog;
    std::vector<ScriptStep> changes;
    uint32_t at = 300;
    for (int item : c.presses) {
      changes = Join({changes, ClickOn(DialogItemSpot(shell.controlDialog, item), at)});
      at += 10;
    }
    if (c.typesLevel) {
      changes = Join({changes, ClickOn(DialogItemSpot(shell.controlDialog, kLevelField), at)});
      for (int i = 0; i < 6; ++i)
        changes.push_back(TypeKey(at + 2, '\b'));
      for (char key : std::string("11\r"))
        changes.push_back(TypeKey(at + 4, key));
    }
    // Rows: ". <DIR>", ".. <DIR>", COURB.FON, dragon.ls, ...
    PlaySteps(Join({{ExtendedKey(100, 0x18, true)},
                    ClickOn(ListRow(open, 3), 200),
                    ClickOn(DialogItemSpot(open, "Open", true), 250),
                    changes,
                    {CloseWindow(500)},
                    ClickOn(DialogItemSpot(shell.quitDialog, "Don't Save", true), 600)}));
    OpenDisplay();
    RunEventLoop();
    EXPECT_STREQ(document.documentFileName, "dragon.ls") << c.label;
    EXPECT_EQ(shell.quitRequested, 1) << c.label;
    // The question's answer is left over when nothing asked.
    EXPECT_EQ(InputScriptHasSteps(), !c.asks) << c.label;
  }
}

// A document never opened or saved has no file yet: Save asks for a name,
// and does not write default.ls into whatever folder is current.
TEST_F(OpenAndSaveAsTest, SaveOfADocumentWithoutAFileAsksForItsName) {
  Start({});
  PlaySteps(Join({{ExtendedKey(100, 0x1F, true)},  // Alt+S
                  TypeSaveName("first.ls", 200),
                  {TypeKey(300, '\r'), CloseWindow(500)},
                  ClickOn(DialogItemSpot(shell.quitDialog, "Don't Save", true), 600)}));
  OpenDisplay();
  RunEventLoop();
  EXPECT_EQ(ReadWholeFile(folder / "first.ls").rfind("Tarvo File\r\nfirst\r\n", 0), 0u);
  EXPECT_FALSE(fs::exists(folder / "default.ls"));
  EXPECT_STREQ(document.documentFileName, "first.ls");
  EXPECT_STREQ(drawing.drawingWindow->title, "first.ls");
  EXPECT_TRUE(InputScriptHasSteps()) << "saved: the quit asks nothing";
}

// Save As over a file asks first; the program's own files are refused.
TEST_F(OpenAndSaveAsTest, SaveAsAsksBeforeReplacingAndRefusesTheProgramsOwnFiles) {
  struct Case {
    const char* label;
    const char* typed;
    const char* answer;  // to the Replace question; none when it must not come
    bool refused;        // the program's file alert comes instead
  };
  const Case cases[] = {
      {"an existing document, replaced", "old.ls", "Replace", false},
      {"an existing document, kept", "old.ls", "Cancel", false},
      {"the resource file", "XResource", nullptr, true},
      {"a font", "COURB.FON", nullptr, true},
      {"the preferences", "Tarvo.Prf", nullptr, true},
      {"the help file, not there", "Tarvo.hlp", nullptr, true},
      {"the resource file by a path", "./XResource", nullptr, true},
      {"a new name", "new.ls", nullptr, false},
  };
  for (const Case& c : cases) {
    std::ofstream(folder / "old.ls", std::ios::binary) << "old\r\n";
    const fs::path target = folder / c.typed;
    const bool existed = fs::exists(target);
    const std::string before = existed ? ReadWholeFile(target) : "";
    const bool saves = !c.refused && (c.answer == nullptr || std::string(c.answer) == "Replace");
    Start({});
    std::vector<ScriptStep> steps =
        Join({{ExtendedKey(100, 0x1E, true)}, TypeSaveName(c.typed, 200)});
    if (c.answer != nullptr)
      steps = Join({steps, ClickOn(DialogItemSpot(shell.replaceDialog, c.answer, true), 300)});
    if (saves) steps.push_back(TypeKey(350, '\r'));      // the level to store
    if (c.refused) steps.push_back(TypeKey(400, '\r'));  // the alert
    PlayAndQuit(steps);
    EXPECT_FALSE(InputScriptHasSteps()) << c.label;
    if (c.answer != nullptr) {
      EXPECT_EQ(ItemText(shell.replaceDialog, kReplaceQuestionItem), "Replace old.ls?") << c.label;
    }
    if (saves) {
      EXPECT_EQ(ReadWholeFile(target).rfind("Tarvo File\r\n", 0), 0u) << c.label;
      EXPECT_STREQ(document.documentFileName, c.typed) << c.label;
    } else {
      EXPECT_EQ(fs::exists(target), existed) << c.label;
      EXPECT_EQ(existed ? ReadWholeFile(target) : "", before) << c.label;
      EXPECT_STREQ(document.documentFileName, "default.ls") << c.label;
    }
    EXPECT_EQ(ItemText(shell.alertDialog, kAlertMessageItem) == ErrorMessage(kProgramFileError),
              c.refused)
        << c.label;
    fs::remove(folder / "new.ls");
  }
}

// Installed, the program's files are in its data folder and the user's:
// those are refused there, and the same names elsewhere are free.
TEST_F(OpenAndSaveAsTest, InstalledTheProgramsFilesAreRefusedWhereTheyAre) {
  fs::create_directories(folder / "share");
  fs::create_directories(folder / "config");
  std::ofstream(folder / "share" / "Tarvo.hlp") << "help";
  struct Case {
    const char* typed;
    bool refused;
  };
  const Case cases[] = {{"share/Tarvo.hlp", true},
                        {"share/XResource", true},
                        {"config/Tarvo.Prf", true},
                        {"config/Tarvo.hlp", false}};
  for (const Case& c : cases) {
    Start({});
    programPlaces = ProgramPlaces{true, (folder / "share").string(), (folder / "config").string(),
                                  folder.string()};
    std::vector<ScriptStep> steps =
        Join({{ExtendedKey(100, 0x1E, true)}, TypeSaveName(c.typed, 200)});
    steps.push_back(TypeKey(350, '\r'));  // the alert, or the level to store
    PlayAndQuit(steps);
    EXPECT_FALSE(InputScriptHasSteps()) << c.typed;
    EXPECT_EQ(ItemText(shell.alertDialog, kAlertMessageItem) == ErrorMessage(kProgramFileError),
              c.refused)
        << c.typed;
    EXPECT_EQ(ReadWholeFile(folder / c.typed).rfind("Tarvo File", 0) == 0, !c.refused) << c.typed;
    ResetProgramPlaces();
  }
  EXPECT_EQ(ReadWholeFile(folder / "share" / "Tarvo.hlp"), "help");
}

TEST_F(OpenAndSaveAsTest, SaveAsTakesTheNameOnlyWhenTheSaveWorked) {
  struct Case {
    const char* label;
    const char* typed;
    bool asksForTheLevel;
    bool fails;  // the save is tried and fails: the alert is closed
    const char* nameAfter;
    const char* alert;  // the alert's text; none when there is no alert
  };
  const std::string tooLong = std::string(97, 'n') + ".ls";
  const Case cases[] = {
      {"an empty name does nothing", "", false, false, "default.ls", nullptr},
      {"a blank name does nothing", "   ", false, false, "default.ls", nullptr},
      {"a name that cannot be written", "no-such-folder/x.ls", true, true, "default.ls",
       "Cannot save file\nNo such file or directory"},
      {"a name of 100 characters is refused; the dialog is cancelled after", tooLong.c_str(), false,
       true, "default.ls", "The name is too long: a file name has at most 79 characters"},
      {"a good name", "mine.ls", true, false, "mine.ls", nullptr},
  };
  for (const Case& c : cases) {
    Start({});
    std::vector<ScriptStep> steps = {ExtendedKey(100, 0x1E, true)};  // Alt+A
    steps = Join({steps, TypeSaveName(c.typed, 200)});
    if (c.asksForTheLevel) steps.push_back(TypeKey(300, '\r'));
    if (c.fails) steps.push_back(TypeKey(400, '\r'));
    // A refused name leaves the dialog open once the alert is closed.
    if (c.fails && !c.asksForTheLevel) steps.push_back(TypeKey(450, 27));
    PlayAndQuit(steps);
    EXPECT_FALSE(InputScriptHasSteps()) << c.label;
    EXPECT_STREQ(document.documentFileName, c.nameAfter) << c.label;
    EXPECT_STREQ(drawing.drawingWindow->title, c.nameAfter) << c.label;
    EXPECT_EQ(fs::exists(folder / "mine.ls"), std::string(c.nameAfter) == "mine.ls") << c.label;
    if (c.alert != nullptr) {
      EXPECT_EQ(ItemText(shell.alertDialog, kAlertMessageItem), c.alert) << c.label;
    }
  }
}

}  // namespace

namespace {

// The program started as a desktop starts it: with a file, after a signal
// ended the last run, and ended by a signal itself.
class DesktopStartTest : public OpenAndSaveAsTest {
 protected:
  void SetUp() override {
    OpenAndSaveAsTest::SetUp();
    // The program's own folder, as main records it before anything moves.
    ForgetProgramFolder();
    RecordProgramFolder();
    fs::create_directories(folder / "sub");
    fs::copy_file(fs::path(TARVO_SOURCE_DIR) / "data" / "examples" / "dragon.ls",
                  folder / "sub" / "dragon.ls");
  }
  void TearDown() override {
    ResetEndingSignals();
    ForgetProgramFolder();
    OpenAndSaveAsTest::TearDown();
  }
};

TEST_F(DesktopStartTest, AFileGivenAtStartOpensAsFileOpenWould) {
  WriteWholeFile(folder / "sub" / "bad.ls", "a letter, not a drawing\r\n");
  struct Case {
    std::string path;
    bool opens;
    const char* alert;  // with its cause; "" when the file opens
  };
  const Case cases[] = {
      {"sub/dragon.ls", true, ""},
      {(folder / "sub" / "dragon.ls").string(), true, ""},
      {"sub/missing.ls", false, "Cannot open file\nNo such file or directory"},
      {"sub/bad.ls", false, "Cannot open file\nNot a Tarvo document"},
      {"no-such-folder/dragon.ls", false, "Cannot open file\nNo such file or directory"},
      {"sub/", false, "Cannot open file\nIs a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    fs::current_path(folder);
    // A file that does not open: its alert, closed by Return, then the
    // default document. One that opens is as its file holds it: no question.
    Start(c.opens ? std::vector<ScriptStep>{CloseWindow(100)}
                  : std::vector<ScriptStep>{TypeKey(100, '\r'), CloseWindow(200)});
    EXPECT_EQ(RunAfterStartUp(c.path.c_str()), 0);
    EXPECT_FALSE(InputScriptHasSteps());
    EXPECT_STREQ(document.documentFileName, c.opens ? "dragon.ls" : "default.ls");
    EXPECT_STREQ(drawing.drawingWindow->title, c.opens ? "dragon.ls" : "default.ls");
    EXPECT_STREQ(document.ruleTable[kSlotInitial], c.opens ? "L" : "D--D--D");
    EXPECT_EQ(ItemText(shell.alertDialog, kAlertMessageItem), c.alert);
    if (c.opens) {
      EXPECT_EQ(fs::current_path(), folder / "sub") << "a save goes back to the file";
    }
    EXPECT_TRUE(fs::exists(folder / "Tarvo.Prf")) << "beside the program, not in sub/";
    EXPECT_FALSE(fs::exists(folder / "sub" / "Tarvo.Prf"));
  }
}

// Each signal ends the run as Quit would, asking nothing: the preferences
// written, unsaved changes kept whole as recovered.ls with the document's
// place, the status 128 + the signal's number.
TEST_F(DesktopStartTest, SignalsEndTheRunAsQuitWithoutAsking) {
  struct Case {
    int number;
    bool unsaved;
  };
  const Case cases[] = {{SIGTERM, true}, {SIGHUP, true}, {SIGINT, true}, {SIGTERM, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + (c.unsaved ? " unsaved" : " saved"));
    fs::current_path(folder);
    EXPECT_EXIT(
        {
          Start({});
          fs::remove(folder / "Tarvo.Prf");  // read: the end must write it again
          PlaySteps({CloseWindow(1000)});    // never reached
          CatchEndingSignals(EndOnSignal);
          fs::current_path(folder / "sub");  // where a file dialog left the program
          CopyText(document.documentFileName, "mine.ls");
          shell.documentInFile = 1;
          document.preferenceFlags[5] = 1;
          TakeDocumentAsSaved();
          if (c.unsaved) document.level = 5;
          OpenDisplay();
          raise(c.number);
          RunLoopUntilQuit();  // the signal is acted on at the first wait
          std::exit(0);
        },
        ::testing::ExitedWithCode(128 + c.number), "");
    EXPECT_EQ(ReadWholeFile(folder / "Tarvo.Prf").substr(0, 10), "0002010000");
    EXPECT_EQ(fs::exists(folder / "recovered.ls"), c.unsaved);
    if (c.unsaved) {
      ASSERT_TRUE(ReadDocumentFile((folder / "recovered.ls").c_str()));
      EXPECT_EQ(document.level, 5);
      EXPECT_EQ(ReadWholeFile(folder / "recovered.place"),
                (folder / "sub" / "mine.ls").string() + "\nin-file\n");
    }
    EXPECT_FALSE(fs::exists(folder / "sub" / "mine.ls")) << "the document's own file untouched";
    fs::remove(folder / "recovered.ls");
    fs::remove(folder / "recovered.place");
  }
}

// The next start says so and opens the recovered document under its name,
// in its folder, unsaved; the file goes once it is saved or given up.
TEST_F(DesktopStartTest, ARecoveredDocumentOpensUnsavedUntilSavedOrGivenUp) {
  struct Case {
    const char* label;
    bool inFile;  // the document was in its file before the changes
    bool save;    // File > Save (Alt+S) before closing; else Don't Save at the question
  };
  const Case cases[] = {{"saved into its file", true, true},
                        {"never in a file: Save asks for the name", false, true},
                        {"given up", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::current_path(folder);
    ResetProgram();
    SetRuleText(kSlotInitial, "DD");
    document.level = 4;
    ASSERT_TRUE(WriteDocumentFile((folder / "recovered.ls").c_str(), "mine.ls", 4));
    WriteWholeFile(folder / "recovered.place",
                   (folder / "sub" / "mine.ls").string() + (c.inFile ? "\nin-file\n" : "\nnew\n"));
    Start({});
    const auto dontSave = DialogItemSpot(shell.quitDialog, "Don't Save", true);
    ResetProgram();
    std::vector<ScriptStep> steps = {TypeKey(100, '\r')};  // the alert
    if (c.save && c.inFile) {
      steps = Join({steps, {ExtendedKey(200, 0x1F, true), TypeKey(300, '\r'), CloseWindow(400)}});
    } else if (c.save) {
      // The put-file dialog with the name, then the level to store.
      steps = Join({steps,
                    {ExtendedKey(200, 0x1F, true)},
                    TypeSaveName("mine.ls", 210),
                    {TypeKey(300, '\r'), CloseWindow(400)}});
    } else {
      steps = Join({steps, {CloseWindow(400)}, ClickOn(dontSave, 500)});
    }
    Start(steps);
    EXPECT_EQ(RunAfterStartUp(), 0);
    EXPECT_FALSE(InputScriptHasSteps());
    EXPECT_STREQ(document.documentFileName, "mine.ls");
    EXPECT_STREQ(drawing.drawingWindow->title, "mine.ls");
    EXPECT_STREQ(document.ruleTable[kSlotInitial], "DD");
    EXPECT_EQ(document.level, 4);
    EXPECT_EQ(ItemText(shell.alertDialog, kAlertMessageItem), ErrorMessage(kRecoveredAlert));
    EXPECT_EQ(fs::exists(folder / "sub" / "mine.ls"), c.save) << "saved where it belongs";
    EXPECT_FALSE(fs::exists(folder / "recovered.ls"));
    EXPECT_FALSE(fs::exists(folder / "recovered.place"));
    fs::remove(folder / "sub" / "mine.ls");
  }
}

}  // namespace

namespace {

class SignalDuringExportTest : public DesktopStartTest {};

// A signal in the middle of an export ends the program with the export's
// temporaries removed and the file it was writing not made.
TEST_F(SignalDuringExportTest, TheExportsTemporariesGo) {
  struct Case {
    const char* name;
    int level;  // deep enough to be drawing when the signal comes
  };
  const Case cases[] = {{"big.qx", 10}, {"big.svg", 11}, {"big.obj", 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::current_path(folder);
    EXPECT_EXIT(
        {
          Start({});
          PlaySteps({CloseWindow(100000)});  // never reached
          CatchEndingSignals(EndOnSignal);
          CopyText(document.objectFileName, c.name);
          SetItemTextByNumber(shell.controlDialog, kLevelField, std::to_string(c.level).c_str());
          OpenDisplay();
          // SIGTERM a tenth of a second into the export.
          timer_t timer{};
          sigevent event{};
          event.sigev_notify = SIGEV_SIGNAL;
          event.sigev_signo = SIGTERM;
          timer_create(CLOCK_MONOTONIC, &event, &timer);
          itimerspec due{};
          due.it_value.tv_nsec = 100000000;
          timer_settime(timer, 0, &due, nullptr);
          SaveObjectsEvent();
          std::exit(0);
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "");
    EXPECT_EQ(NamesIn(folder),
              (std::vector<std::string>{"COURB.FON", "TMSRB.FON", "Tarvo.Prf", "XResource", "sub"}))
        << "no temporary and no half export left";
    for (const std::string& name : NamesIn(folder)) {
      if (name.rfind("big.", 0) == 0) fs::remove(folder / name);
    }
  }
}

}  // namespace
