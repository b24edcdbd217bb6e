// The whole program in a folder of its own, driven by scripted input: the
// first drawing, redrawing by key, the stop question during a drawing, the
// quit question's answers, and preferences kept from one run to the next.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "platform/display.h"
#include "platform/screen.h"
#include "shell/main_loop.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "tests/support/input_steps.h"
#include "tests/support/pixel_rules.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/raster.h"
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

  // Where item of dialog will stand once the dialog is opened (centred).
  static std::pair<int, int> WhenOpen(DlogRecord* dialog, int item) {
    Rectangle saved = dialog->bounds;
    CentreDialog(dialog);
    Rectangle rect{};
    LookUpDialogItem(dialog, item, nullptr, nullptr, &rect);
    std::pair<int, int> spot{dialog->bounds.left + (rect.left + rect.right) / 2,
                             dialog->bounds.top + (rect.top + rect.bottom) / 2};
    dialog->bounds = saved;
    return spot;
  }
  static std::vector<ScriptStep> ClickAt(std::pair<int, int> spot, uint32_t at) {
    return {PressAt(at, spot.first, spot.second), ReleaseAt(at + 1, spot.first, spot.second)};
  }
  static std::vector<ScriptStep> Join(std::vector<std::vector<ScriptStep>> parts) {
    std::vector<ScriptStep> all;
    for (auto& part : parts)
      all.insert(all.end(), part.begin(), part.end());
    return all;
  }
  static int Count(int color, const Rectangle& r) {
    int n = 0;
    for (int y = r.top + 1; y < r.bottom; ++y) {
      for (int x = r.left + 1; x < r.right; ++x)
        n += screen.pixels[y][x] == color;
    }
    return n;
  }
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The loop as after an edit: RunEventLoop marks the document saved first.
  static void RunEventLoopWithChanges() {
    documentClean = 1;
    while (shell.quitRequested == 0) {
      documentClean = 0;
      WaitForEvent(0xFFFF, shell.theEvent);
      HandleEvent();
    }
  }

  fs::path previous;
  fs::path folder;
};

TEST_F(ProgramTest, StartUpDrawsTheDefaultFigureAndQuitsWithoutAQuestion) {
  Start({CloseWindow(100)});
  const Rectangle& figure = shell.drawingWindow->bounds;
  EXPECT_EQ(figure.top, 40);
  EXPECT_EQ(figure.left, 10);
  EXPECT_EQ(figure.right - figure.left, 400) << "400 x 400 on this screen";
  EXPECT_EQ(WindowSizeIndex(), 2);
  EXPECT_GT(Count(0, figure), 200) << "the Koch outline in black";
  EXPECT_GT(Count(4, figure), 40) << "the x axis";
  EXPECT_EQ(interpreter.segmentCount, 63u);
  EXPECT_TRUE(shell.controlDialog->visible);
  char level[kItemReadSize];
  GetItemTextByNumber(shell.controlDialog, 5, level);
  EXPECT_STREQ(level, "  3");
  EXPECT_EQ(screen.pixels[10][300], 9) << "the menu bar";
  EXPECT_EQ(RunEventLoop(), 0);
  EXPECT_EQ(shell.quitRequested, 1);
  EXPECT_EQ(ReadFile(folder / "Tarvo.Prf"), "0002010000\r\n11:00pm\r\n");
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
  auto dontSave = WhenOpen(shell.quitDialog, 3);
  PlaySteps(Join({{ExtendedKey(100, 0x22, true), TypeKey(200, '\r'), CloseWindow(300)},
                  ClickAt(dontSave, 400)}));
  OpenDisplay();
  EXPECT_EQ(RunEventLoop(), 0);
  EXPECT_EQ(interpreter.segmentCount, 3u * 63u) << "start-up, Alt+G and Return each drew";
}

TEST_F(ProgramTest, QuitQuestionAnswers) {
  struct Case {
    const char* label;
    int answer;  // item of the quit question
    bool (*save)();
    bool quitsAtFirst;
  };
  const Case cases[] = {
      {"save, and the save worked", 1, [] { return true; }, true},
      {"save, but the save was cancelled", 1, [] { return false; }, false},
      {"cancel", 2, nullptr, false},
      {"do not save", 3, nullptr, true},
  };
  for (const Case& c : cases) {
    Start({});
    shell.saveDocumentAs = c.save;
    auto answer = WhenOpen(shell.quitDialog, c.answer);
    auto dontSave = WhenOpen(shell.quitDialog, 3);
    // With unsaved changes: quit and answer; if the program goes on, quit
    // again without saving.
    PlaySteps(Join(
        {{CloseWindow(100)}, ClickAt(answer, 200), {CloseWindow(300)}, ClickAt(dontSave, 400)}));
    OpenDisplay();
    RunEventLoopWithChanges();
    EXPECT_EQ(shell.quitRequested, 1) << c.label;
    EXPECT_EQ(InputScriptHasSteps(), c.quitsAtFirst) << c.label;
  }
}

TEST_F(ProgramTest, APressDuringADeepDrawingAsksWhetherToStop) {
  Start({});
  SetItemTextByNumber(shell.controlDialog, 5, "9");
  auto dontSave = WhenOpen(shell.quitDialog, 3);
  // Alt+G starts level 9; a press while it draws; Return answers "stop".
  PlaySteps(Join({{ExtendedKey(100, 0x22, true), PressAt(130, 600, 400), ReleaseAt(131, 600, 400),
                   TypeKey(2000, '\r'), CloseWindow(3000)},
                  ClickAt(dontSave, 4000)}));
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

TEST_F(ProgramTest, PreferencesOfOneRunAreThoseOfTheNext) {
  // Turn automatic redraw off in the preferences dialog (Edit, Alt+P).
  Start({});
  EXPECT_EQ(document.autoRedraw, 1) << "from the shipped preferences";
  auto redrawBox = WhenOpen(shell.preferencesDialog, 9);
  auto dontSave = WhenOpen(shell.quitDialog, 3);
  // Reading the dialog's fields counts as a change: the quit asks.
  PlaySteps(Join({{ExtendedKey(100, 0x19, true)},
                  ClickAt(redrawBox, 200),
                  {TypeKey(300, '\r'), CloseWindow(400)},
                  ClickAt(dontSave, 500)}));
  OpenDisplay();
  RunEventLoop();
  EXPECT_EQ(document.autoRedraw, 0);
  EXPECT_EQ(ReadFile(folder / "Tarvo.Prf"), "0002000000\r\n11:00pm\r\n");
  Start({CloseWindow(100)});
  EXPECT_EQ(document.autoRedraw, 0) << "read back at the next start";
  RunEventLoop();
}

}  // namespace

namespace {

class FileMenuTest : public ProgramTest {};

TEST_F(FileMenuTest, SaveAsSaveAndExportFromTheFileMenu) {
  Start({});
  auto dontSave = WhenOpen(shell.quitDialog, 3);
  // Save As (Alt+A) under the proposed name, Save (Alt+S) with the level
  // dialog answered, Export (Alt+E) under the proposed object name, quit.
  PlaySteps(Join(
      {{ExtendedKey(100, 0x1E, true), TypeKey(200, '\r'), ExtendedKey(300, 0x1F, true),
        TypeKey(400, '\r'), ExtendedKey(500, 0x12, true), TypeKey(600, '\r'), CloseWindow(700)},
       ClickAt(dontSave, 800)}));
  OpenDisplay();
  RunEventLoop();
  std::string saved = ReadFile(folder / "default.ls");
  EXPECT_EQ(saved.rfind("Tarvo File\r\ndefault\r\n", 0), 0u) << saved.substr(0, 40);
  std::string exported = ReadFile(folder / "default.qx");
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
  auto openButton = WhenOpen(open, 1);
  // Rows: ". <DIR>", "..", then the files ignoring case: COURB.FON, dragon.ls, ...
  Rectangle saved = open->bounds;
  CentreDialog(open);
  Rectangle list{};
  LookUpDialogItem(open, 3, nullptr, nullptr, &list);
  std::pair<int, int> dragonRow{open->bounds.left + list.left + 20,
                                open->bounds.top + list.top + 3 * 12 + 6};
  open->bounds = saved;
  auto dontSave = WhenOpen(shell.quitDialog, 3);
  PlaySteps(Join({{ExtendedKey(100, 0x18, true)},  // Alt+O
                  ClickAt(dragonRow, 200),
                  ClickAt(openButton, 300),
                  {CloseWindow(400)},
                  ClickAt(dontSave, 500)}));
  OpenDisplay();
  uint64_t before = interpreter.segmentCount;
  RunEventLoop();
  EXPECT_STREQ(document.documentFileName, "dragon.ls");
  EXPECT_STREQ(shell.drawingWindow->title, "dragon.ls");
  EXPECT_STREQ(document.ruleTable[kSlotL], "L+R+");
  EXPECT_EQ(document.level, 11);
  EXPECT_EQ(interpreter.segmentCount - before, 2047u) << "auto redraw drew levels 1 to 11";
}

}  // namespace
