// The program's drawing: the stop question answered by clicks of every
// length, step mode showing the turtle and keeping what it drew, the turn
// angle's text, and error alerts that end the program or not by number.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "engine/segment_forecast.h"
#include "files/document_file.h"
#include "platform/display.h"
#include "platform/screen.h"
#include "shell/alerts.h"
#include "shell/drawing.h"
#include "shell/main_loop.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "tests/support/input_steps.h"
#include "tests/support/shell_fixture.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/windows/window_manager.h"

namespace {

class ProgramDrawingTest : public ShellTest {
 protected:
  // Where item of the stop question stands once it is open (centred).
  static ScreenSpot StopAnswerSpot(int item) {
    CentreDialog(shell.stopDialog);
    return DialogItemSpot(shell.stopDialog, item);
  }
  // Segments of a whole drawing of the current document, nobody pressing.
  static uint64_t WholeDrawing() {
    uint64_t before = interpreter.segmentCount;
    DrawDocument();
    return interpreter.segmentCount - before;
  }
};

TEST_F(ProgramDrawingTest, TheStopQuestionAnswersOnceHoweverLongTheClickIsHeld) {
  struct Case {
    int answer;  // 1 stops, 2 goes on
    uint32_t heldMillis;
  };
  // Held 0: press and release come together, as a quick click on an idle
  // machine. Held longer, the drawing polls while the button is still down.
  const Case cases[] = {{1, 0}, {1, 1}, {1, 80}, {1, 400}, {2, 0}, {2, 1}, {2, 80}, {2, 400}};
  SetItemTextByNumber(shell.controlDialog, kLevelField, "7");
  Play({});
  const uint64_t whole = WholeDrawing();
  for (const Case& c : cases) {
    ScreenSpot answer = StopAnswerSpot(c.answer);
    // A press in the drawing as it starts, the click on the answer, then a
    // key that would give the other answer if the question came back.
    Play({PressAt(3, 200, 300), ReleaseAt(4, 200, 300), PressAt(100, answer.h, answer.v),
          ReleaseAt(100 + c.heldMillis, answer.h, answer.v),
          TypeKey(1000, c.answer == 1 ? 27 : '\r')});
    uint64_t before = interpreter.segmentCount;
    DrawDocument();
    uint64_t drawn = interpreter.segmentCount - before;
    if (c.answer == 1) {
      EXPECT_LT(drawn, whole / 2) << "stopped, held " << c.heldMillis;
    } else {
      EXPECT_EQ(drawn, whole) << "went on to the end, held " << c.heldMillis;
    }
    EXPECT_TRUE(InputScriptHasSteps() || display.input.keyCount > 0)
        << "the question came back, held " << c.heldMillis;
    EXPECT_FALSE(shell.stopDialog->visible);
    EXPECT_EQ(drawing.stopRequested, 0);
  }
}

TEST_F(ProgramDrawingTest, EscapeDuringADrawingAsksTheStopQuestion) {
  SetItemTextByNumber(shell.controlDialog, kLevelField, "7");
  Play({});
  const uint64_t whole = WholeDrawing();
  for (int answer : {1, 2}) {
    ScreenSpot spot = StopAnswerSpot(answer);
    // Keys before the Escape go with it; the click answers the question.
    Play({TypeKey(2, 'x'), TypeKey(2, 27), PressAt(100, spot.h, spot.v),
          ReleaseAt(101, spot.h, spot.v)});
    uint64_t before = interpreter.segmentCount;
    DrawDocument();
    uint64_t drawn = interpreter.segmentCount - before;
    EXPECT_FALSE(InputScriptHasSteps()) << "the question was asked, answer " << answer;
    if (answer == 1) {
      EXPECT_LT(drawn, whole / 2) << "stopped";
    } else {
      EXPECT_EQ(drawn, whole) << "went on to the end";
    }
  }
}

TEST_F(ProgramDrawingTest, KeysTypedDuringADrawingAreDroppedWhenItEnds) {
  SetEventHandler(&shell.theEvent, HandleEvent);
  SetItemTextByNumber(shell.controlDialog, kLevelField, "8");
  // Return would draw it all again, Alt+Q would ask to quit afterwards.
  Play({TypeKey(2, '\r'), ExtendedKey(3, 0x10, true), TypeKey(4, 'a')});
  DrawDocument();
  ASSERT_GT(inputScript.nowMillis, 4u) << "the keys came while the figure was drawn";
  EXPECT_EQ(display.input.keyCount, 0) << "no key left for the main loop";
  EXPECT_FALSE(KeyWaiting());
}

// The first virtual time at which a present showed the stop question: the
// scripted backend's table with a present that looks at the dialog.
uint32_t stopQuestionShownAt;
void PresentNotingTheStopQuestion() {
  if (shell.stopDialog->visible && stopQuestionShownAt == 0)
    stopQuestionShownAt = inputScript.nowMillis;
}

TEST_F(ProgramDrawingTest, TheStopQuestionComesAtThePressWhileTheButtonIsHeld) {
  SetItemTextByNumber(shell.controlDialog, kLevelField, "8");
  // Kept past the test: the fixture closes the display through it.
  static DisplayBackend noting = scriptedBackend;
  noting.present = PresentNotingTheStopQuestion;
  for (uint32_t held : {0u, 300u, 3000u}) {
    ScreenSpot stop = StopAnswerSpot(1);
    Play({PressAt(3, 200, 300), ReleaseAt(4 + held, 200, 300), PressAt(4000, stop.h, stop.v),
          ReleaseAt(4001, stop.h, stop.v)});
    UseDisplayBackend(&noting);
    stopQuestionShownAt = 0;
    DrawDocument();
    EXPECT_GT(stopQuestionShownAt, 0u) << "held " << held;
    EXPECT_LT(stopQuestionShownAt, 50u) << "shown at the press, held " << held;
    EXPECT_TRUE(drawing.stoppedEarly) << "held " << held;
    EXPECT_FALSE(InputScriptHasSteps()) << "held " << held;
  }
}

TEST_F(ProgramDrawingTest, AfterStopInStepModeNoFurtherSegmentIsDrawn) {
  struct Case {
    const char* document;  // an example, or the program's own when none
    int spaces;            // step displays passed before the press
  };
  const Case cases[] = {{nullptr, 0},     {nullptr, 3},     {nullptr, 5},
                        {"spiral.ls", 0}, {"spiral.ls", 5}, {"spiral.ls", 40}};
  const Rectangle& r = drawing.drawingWindow->bounds;
  for (const Case& c : cases) {
    ResetDocument();
    if (c.document != nullptr) {
      const std::string path = std::string(TARVO_SOURCE_DIR "/data/examples/") + c.document;
      ASSERT_TRUE(ReadDocumentFile(path.c_str()));
    }
    document.level = 1;
    document.stepMode = 1;
    document.hideAxes = 1;
    document.hideStartMarker = 1;
    ShowControlValues();
    // The symbols shown before the press, and the one whose display waits.
    const std::string symbols(document.ruleTable[kSlotInitial], c.spaces + 1);
    const uint64_t steps = static_cast<uint64_t>(std::count(symbols.begin(), symbols.end(), 'D'));
    ScreenSpot stop = StopAnswerSpot(1);
    std::vector<ScriptStep> script;
    for (int i = 0; i < c.spaces; ++i)
      script.push_back(TypeKey(10 + i, ' '));
    for (ScriptStep step : {PressAt(200, 200, 300), ReleaseAt(201, 200, 300),
                            PressAt(300, stop.h, stop.v), ReleaseAt(380, stop.h, stop.v)})
      script.push_back(step);
    Play(script);
    const uint64_t before = interpreter.segmentCount;
    DrawDocument();
    const std::string label = std::string(c.document ? c.document : "default") + ", " +
                              std::to_string(c.spaces) + " spaces";
    EXPECT_EQ(interpreter.segmentCount - before, steps) << label;
    EXPECT_TRUE(drawing.stoppedEarly) << label;
    EXPECT_GT(CountColor(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, 0), 10)
        << "what was drawn stays, " << label;
  }
}

TEST_F(ProgramDrawingTest, AfterGoOnTheFigureKeepsItsColour) {
  document.hideAxes = 1;
  document.hideStartMarker = 1;
  SetItemTextByNumber(shell.controlDialog, kLevelField, "7");
  ScreenSpot goOn = StopAnswerSpot(2);
  Play({PressAt(3, 200, 300), ReleaseAt(4, 200, 300), PressAt(100, goOn.h, goOn.v),
        ReleaseAt(110, goOn.h, goOn.v)});
  DrawDocument();
  const Rectangle& r = drawing.drawingWindow->bounds;
  EXPECT_GT(CountColor(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, 0), 1000);
  EXPECT_EQ(CountColor(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, 4), 0)
      << "no part of the figure in the indicator's red";
}

// The busy text's place as the deepest level's last segment is drawn.
std::vector<uint8_t> busyBoxDuringDrawing;
void LookAtTheBusyBox(float, float, float, float, float, float) {
  busyBoxDuringDrawing.clear();
  for (int y = 5; y <= 20; ++y)
    busyBoxDuringDrawing.insert(busyBoxDuringDrawing.end(), &screen.pixels[y][550],
                                &screen.pixels[y][639] + 1);
}

TEST_F(ProgramDrawingTest, ALongDrawingShowsHowFarItIs) {
  const struct {
    uint64_t drawn, total;
    int percent;
  } rows[] = {{0, 100, 0},    {37, 100, 37}, {99, 100, 99},
              {100, 100, 99}, {5, 0, 0},     {UINT64_MAX / 200, UINT64_MAX / 100, 50}};
  for (auto row : rows)
    EXPECT_EQ(ProgressPercent(row.drawn, row.total), row.percent);

  // The plain busy text, for comparison.
  SetBusyIndicator(shell.busyCursor);
  LookAtTheBusyBox(0, 0, 0, 0, 0, 0);
  const std::vector<uint8_t> plain = busyBoxDuringDrawing;
  SetBusyIndicator(arrowCursor);
  // A drawing that counts as long at once.
  shell.progress.delayMicros = 1;
  document.hideAxes = 1;
  document.hideStartMarker = 1;
  SetItemTextByNumber(shell.controlDialog, kLevelField, "7");
  document.exportActive = 1;
  drawing.hooks.exportSegment = LookAtTheBusyBox;
  Play({});
  DrawDocument();
  document.exportActive = 0;
  drawing.hooks.exportSegment = nullptr;
  ASSERT_EQ(busyBoxDuringDrawing.size(), plain.size());
  EXPECT_NE(busyBoxDuringDrawing, plain) << "the progress in place of the plain text";
  EXPECT_GT(std::count(busyBoxDuringDrawing.begin(), busyBoxDuringDrawing.end(), 4), 20)
      << "in the busy text's red";
  // When the drawing is over the indicator is gone, progress and all.
  LookAtTheBusyBox(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(std::count(busyBoxDuringDrawing.begin(), busyBoxDuringDrawing.end(), 4), 0);
  const Rectangle& r = drawing.drawingWindow->bounds;
  EXPECT_EQ(CountColor(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, 4), 0)
      << "the figure in its own colour, not the progress text's";
}

TEST_F(ProgramDrawingTest, StepModeShowsTheTurtleAfterEverySymbol) {
  document.stepMode = 1;
  document.level = 1;
  SetItemTextByNumber(shell.controlDialog, kLevelField, "1");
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
  EXPECT_EQ(ItemText(shell.stepWindow, kStepLevelField), "  1") << "the level being drawn";
  EXPECT_EQ(ItemText(shell.stepWindow, kStepSymbolField), " D") << "the symbol just carried out";
  EXPECT_EQ(ItemText(shell.stepWindow, kStepXField), "-100") << "x back at the start";
  EXPECT_EQ(ItemText(shell.stepWindow, kStepYField), "-50") << "y";
  EXPECT_EQ(ItemText(shell.stepWindow, kStepHeadingXYField), "210")
      << "heading after two turns of -60 from 330";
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

TEST_F(ProgramDrawingTest, AStopInStepModeKeepsWhatWasDrawnForRedraws) {
  SetEventHandler(&shell.theEvent, HandleEvent);
  const Rectangle& r = drawing.drawingWindow->bounds;
  auto figure = [&r] {
    std::vector<uint8_t> pixels;
    for (int y = r.top; y <= r.bottom; ++y)
      pixels.insert(pixels.end(), &screen.pixels[y][r.left], &screen.pixels[y][r.right] + 1);
    return pixels;
  };
  // First the whole level-3 figure, kept for redraws.
  Play({});
  DrawDocument();
  const int wholeFigure = CountColor(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, 0);
  // Then level 2 in step mode: the seven symbols of level 1, two of level
  // 2, a press, and Stop held a while.
  document.stepMode = 1;
  SetItemTextByNumber(shell.controlDialog, kLevelField, "2");
  ScreenSpot stop = StopAnswerSpot(1);
  std::vector<ScriptStep> steps;
  for (int i = 0; i < 9; ++i)
    steps.push_back(TypeKey(10 + 10 * i, ' '));
  for (ScriptStep step : {PressAt(100, 200, 300), ReleaseAt(101, 200, 300),
                          PressAt(200, stop.h, stop.v), ReleaseAt(280, stop.h, stop.v)})
    steps.push_back(step);
  Play(steps);
  DrawDocument();
  // Nothing is drawn after the stop: the level-2 expansion under way ends
  // at the symbol whose display the press answered.
  EXPECT_EQ(interpreter.segmentCount, 63u + 3u + 2u) << "level 1, then two steps of level 2";
  EXPECT_FALSE(shell.stepWindow->visible);
  const int stoppedFigure = CountColor(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, 0);
  EXPECT_GT(stoppedFigure, 50) << "a side of the level-2 figure";
  EXPECT_LT(stoppedFigure, wholeFigure / 2) << "not the level-3 figure of the drawing before";
  // A redraw of the drawing window puts back the same picture.
  const std::vector<uint8_t> onScreen = figure();
  shell.theEvent = InputEvent{};
  shell.theEvent.kind = Update;
  shell.theEvent.window = drawing.drawingWindow;
  HandleEvent();
  EXPECT_EQ(figure(), onScreen) << "the figure kept is what the drawing left";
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
      {kOutOfMemoryError,
       "Out of Memory  --  Try closing some windows and give more memory to the application", true},
      {kFileNotFoundError, "File not found Error", true},
      {kPreferencesNotSavedError, "Cannot save preferences file", true},
      {kPreferencesNotFoundError, "Cannot find preferences file", false},
      {kHelpFileNotFoundError, "Error: Help File not found", false},
      {kFileNotSavedError, "Cannot save file", false},
      {kFileNotOpenedError, "Cannot open file", false},
      {0, "Unknown Error number", true},
      {-3, "Unknown Error number", true},
      {13, "Unknown Error number", true},
  };
  for (const Case& c : cases) {
    shell.quitRequested = 0;
    Play({TypeKey(5, 27)});  // Escape closes it as well as Return
    ReportError(c.number, "test");
    EXPECT_EQ(ItemText(shell.alertDialog, kAlertMessageItem), c.message) << c.number;
    EXPECT_EQ(shell.quitRequested, c.ends ? 1 : 0) << c.number;
    EXPECT_FALSE(shell.alertDialog->visible) << c.number;
  }
}

}  // namespace
