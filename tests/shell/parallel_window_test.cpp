// The program's drawing with the deepest level on several threads against
// the same drawing on one: the window's pixels and the drawing's counts for
// documents, views and window sizes; what the presents show while the level
// grows; and the stop question, answered either way, coming at the same
// place and leaving the same figure and state as on one thread.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "engine/parallel_drawing.h"
#include "files/document_file.h"
#include "platform/display.h"
#include "platform/screen.h"
#include "shell/drawing.h"
#include "shell/menu_commands.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "tests/support/input_steps.h"
#include "tests/support/shell_fixture.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/graphics/events.h"
#include "toolkit/windows/window_manager.h"

namespace {

std::vector<uint8_t> ScreenPixels() {
  return std::vector<uint8_t>(&screen.pixels[0][0], &screen.pixels[0][0] + sizeof screen.pixels);
}

size_t Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return SIZE_MAX;
  size_t differing = 0;
  for (size_t i = 0; i < a.size(); ++i)
    differing += a[i] != b[i] ? 1 : 0;
  return differing;
}

// An example at a level, seen from a view, in a window size.
struct Case {
  const char* example;
  int level;
  int sizeItem;
  bool ownView;  // the document's view; else these angles and zoom
  double viewY, viewX, viewZ;
  float zoom;
};

std::string Label(const Case& c, int threads) {
  return std::string(c.example) + " level " + std::to_string(c.level) + ", size item " +
         std::to_string(c.sizeItem) + ", " + std::to_string(threads) + " threads";
}

// What a drawing leaves, and what the user saw while it ran.
struct Drawn {
  std::vector<uint8_t> pixels;                // the screen after the drawing
  std::vector<uint8_t> question;              // the screen as the stop question was first shown
  std::vector<std::vector<uint8_t>> growing;  // presents while the deepest level was drawn
  int16_t questionLevel;                      // the level being drawn at the question
  uint64_t segmentCount;
  uint64_t stepCount;
  TurtleState turtle;
  int16_t stackDepth;
  uint32_t changes;      // screen changes counted while it drew
  int16_t pointerHides;  // and the pointer's hide count after it
  bool stoppedEarly;
  std::vector<uint32_t> levelEndMillis;  // virtual time at which each level ended, [0] none
};

Drawn* watched = nullptr;

// Each present: the first showing the stop question, and those of the
// deepest level's growth.
void WatchPresent() {
  if (watched == nullptr) return;
  if (shell.stopDialog->visible) {
    if (watched->question.empty()) {
      watched->question = ScreenPixels();
      watched->questionLevel = drawing.currentLevel;
    }
    return;
  }
  if (drawing.lastLevelFlag && drawing.currentLevel == document.level)
    watched->growing.push_back(ScreenPixels());
}

void NoteLevelDrawn() {
  if (watched == nullptr) return;
  watched->levelEndMillis.resize(static_cast<size_t>(drawing.currentLevel) + 1);
  watched->levelEndMillis[static_cast<size_t>(drawing.currentLevel)] = inputScript.nowMillis;
}

class ParallelWindowTest : public ShellTest {
 protected:
  // The program as started, the case's document in its window, the
  // deepest level on `threads` threads in stretches of `spanSteps`, and the
  // levels below it from `lowerLevelSteps` (0: the default).
  void Prepare(const Case& c, int threads, uint64_t spanSteps, uint64_t lowerLevelSteps = 0) {
    SetUp();
    SetWindowSize(c.sizeItem);
    const std::string path = std::string(TARVO_SOURCE_DIR "/data/examples/") + c.example + ".ls";
    ASSERT_TRUE(ReadDocumentFile(path.c_str())) << path;
    document.level = static_cast<int16_t>(c.level);
    if (!c.ownView) {
      document.viewAngleY = c.viewY;
      document.viewAngleX = c.viewX;
      document.viewAngleZ = c.viewZ;
      document.zoom = c.zoom;
    }
    document.hideAxes = 1;
    document.hideStartMarker = 1;
    ShowControlValues();
    // The progress text follows the real clock; the drawings here are
    // compared on the script's.
    shell.progress.delayMicros = UINT32_MAX;
    parallelDrawing.threads = threads;
    parallelDrawing.spanSteps = spanSteps;
    parallelDrawing.lowerLevelSteps = lowerLevelSteps;
  }

  // Draws as the program does with the script playing, watching its presents.
  Drawn DrawWatched(const std::vector<ScriptStep>& script) {
    static DisplayBackend watching = scriptedBackend;
    watching.present = WatchPresent;
    Drawn drawn{};
    Play(script);
    UseDisplayBackend(&watching);
    watched = &drawn;
    drawing.hooks.levelDrawn = NoteLevelDrawn;
    const uint64_t segments = interpreter.segmentCount;
    const uint64_t steps = interpreter.stepCount;
    const uint32_t changes = screen.changeCount;
    DrawDocument();
    watched = nullptr;
    drawn.pixels = ScreenPixels();
    drawn.segmentCount = interpreter.segmentCount - segments;
    drawn.stepCount = interpreter.stepCount - steps;
    drawn.turtle = interpreter.turtle;
    drawn.stackDepth = interpreter.stackDepth;
    drawn.changes = screen.changeCount - changes;
    drawn.pointerHides = events.pointerHides;
    drawn.stoppedEarly = drawing.stoppedEarly != 0;
    return drawn;
  }

  // Where item of the stop question stands once it is open.
  static ScreenSpot StopAnswerSpot(int item) {
    CentreDialog(shell.stopDialog);
    return DialogItemSpot(shell.stopDialog, item);
  }
};

void ExpectSameDrawing(const Drawn& one, const Drawn& many, const std::string& label) {
  EXPECT_EQ(Differing(one.pixels, many.pixels), 0u) << label;
  EXPECT_EQ(one.segmentCount, many.segmentCount) << label;
  EXPECT_EQ(one.stepCount, many.stepCount) << label;
  EXPECT_EQ(std::memcmp(&one.turtle, &many.turtle, sizeof one.turtle), 0) << label;
  EXPECT_EQ(one.stackDepth, many.stackDepth) << label;
  EXPECT_EQ(one.changes, many.changes) << label;
  EXPECT_EQ(one.pointerHides, many.pointerHides) << label;
  EXPECT_EQ(one.stoppedEarly, many.stoppedEarly) << label;
}

const Case kCases[] = {
    {"koch-snowflake", 8, kSize400x400Item, true, 0, 0, 0, 0},
    {"koch-snowflake", 7, kSize640x400Item, false, 0.4, -0.3, 0.2, 450.0f},
    {"koch-in-depth", 8, kSize320x200Item, true, 0, 0, 0, 0},
    {"plant-bush", 7, kSize640x400Item, false, 0.0, 0.35, 0.0, 300.0f},
    {"dragon", 16, kSize320x320Item, true, 0, 0, 0, 0},
    {"binary-tree", 15, kSize400x400Item, false, 1.2, 0.0, 0.5, 900.0f},
    {"gosper", 6, kSize320x200Item, false, 0.0, 0.0, 0.0, 4000.0f},
};

TEST_F(ParallelWindowTest, TheWindowShowsOnSeveralThreadsWhatItShowsOnOne) {
  for (const Case& c : kCases) {
    Prepare(c, 1, 0);
    const Drawn one = DrawWatched({});
    ASSERT_GT(one.segmentCount, 1000u) << Label(c, 1);
    const struct {
      int threads;
      uint64_t spanSteps;
      uint64_t lowerLevelSteps;  // 1: every level on threads
    } runs[] = {{2, 0, 0}, {7, 0, 0}, {4, 300, 0}, {3, 0, 1}};
    for (const auto& run : runs) {
      Prepare(c, run.threads, run.spanSteps, run.lowerLevelSteps);
      const Drawn many = DrawWatched({});
      ExpectSameDrawing(one, many,
                        Label(c, run.threads) + ", stretch " + std::to_string(run.spanSteps));
    }
  }
}

TEST_F(ParallelWindowTest, WhileTheDeepestLevelGrowsThePresentsShowMoreAndMoreOfIt) {
  for (const Case& c : {kCases[0], kCases[3], kCases[5]}) {
    Prepare(c, 4, 500);
    const Drawn many = DrawWatched({});
    const Rectangle& r = drawing.drawingWindow->bounds;
    // The figure's pixels inside the window, in a present and at the end.
    auto figure = [&](const std::vector<uint8_t>& pixels) {
      size_t count = 0;
      for (int y = r.top + 1; y < r.bottom; ++y) {
        for (int x = r.left + 1; x < r.right; ++x)
          count += pixels[static_cast<size_t>(y) * kScreenWidth + x] != 15 ? 1 : 0;
      }
      return count;
    };
    const size_t whole = figure(many.pixels);
    size_t partly = 0;
    size_t before = 0;
    for (const std::vector<uint8_t>& present : many.growing) {
      // Only lines of the figure, where the figure ends up, and more of them each time.
      size_t stray = 0;
      for (int y = r.top + 1; y < r.bottom; ++y) {
        for (int x = r.left + 1; x < r.right; ++x) {
          const size_t at = static_cast<size_t>(y) * kScreenWidth + x;
          stray += present[at] != 15 && present[at] != many.pixels[at] ? 1 : 0;
        }
      }
      EXPECT_EQ(stray, 0u) << Label(c, 4);
      const size_t shown = figure(present);
      EXPECT_GE(shown, before) << Label(c, 4);
      before = shown;
      if (shown > 0 && shown < whole) ++partly;
    }
    EXPECT_GE(partly, 1u) << Label(c, 4) << ": a part of the level seen before its end, of "
                          << many.growing.size() << " presents";
  }
}

TEST_F(ParallelWindowTest, TheStopQuestionComesAndLeavesAsOnOneThread) {
  struct Stop {
    Case drawn;
    int eighths;  // the press, in eighths of the level's time
    int answer;   // 1 stops, 2 goes on
    bool escape;  // asked by Escape rather than a press in the window
    int below;    // the level pressed in: the deepest less this many, every level on threads
  };
  const Stop stops[] = {
      {{"koch-snowflake", 9, kSize400x400Item, true, 0, 0, 0, 0}, 2, 1, false, 0},
      {{"koch-snowflake", 9, kSize400x400Item, true, 0, 0, 0, 0}, 5, 2, true, 0},
      {{"koch-in-depth", 9, kSize640x400Item, true, 0, 0, 0, 0}, 6, 1, true, 0},
      {{"plant-bush", 8, kSize320x320Item, false, 0.3, 0.0, 0.0, 300.0f}, 4, 2, false, 0},
      {{"plant-bush", 8, kSize320x320Item, false, 0.3, 0.0, 0.0, 300.0f}, 7, 1, false, 0},
      {{"binary-tree", 16, kSize320x200Item, true, 0, 0, 0, 0}, 3, 1, true, 0},
      {{"koch-snowflake", 10, kSize320x320Item, true, 0, 0, 0, 0}, 4, 1, false, 1},
      {{"plant-bush", 9, kSize400x400Item, true, 0, 0, 0, 0}, 5, 2, true, 1},
  };
  for (const Stop& stop : stops) {
    // The level's time on the script's clock, nobody pressing.
    Prepare(stop.drawn, 1, 0);
    const Drawn whole = DrawWatched({});
    const int pressed = stop.drawn.level - stop.below;
    ASSERT_EQ(whole.levelEndMillis.size(), static_cast<size_t>(stop.drawn.level) + 1);
    const uint32_t start = whole.levelEndMillis[static_cast<size_t>(pressed) - 1];
    const uint32_t end = whole.levelEndMillis[static_cast<size_t>(pressed)];
    ASSERT_GT(end, start + 16) << Label(stop.drawn, 1);
    const uint32_t at = start + (end - start) * stop.eighths / 8;
    Drawn runs[2];
    const int threads[2] = {1, 6};
    for (int i = 0; i < 2; ++i) {
      Prepare(stop.drawn, threads[i], i == 0 ? 0 : 2000, stop.below > 0 ? 1 : 0);
      const ScreenSpot answer = StopAnswerSpot(stop.answer);
      std::vector<ScriptStep> script;
      if (stop.escape) {
        script.push_back(TypeKey(at, 27));
      } else {
        script.push_back(PressAt(at, 200, 300));
        script.push_back(ReleaseAt(at + 1, 200, 300));
      }
      script.push_back(PressAt(at + 100, answer.h, answer.v));
      script.push_back(ReleaseAt(at + 101, answer.h, answer.v));
      runs[i] = DrawWatched(script);
    }
    const std::string label = Label(stop.drawn, threads[1]) + ", press at " +
                              std::to_string(stop.eighths) + "/8 of level " +
                              std::to_string(pressed) + ", answer " + std::to_string(stop.answer);
    const Drawn& one = runs[0];
    const Drawn& many = runs[1];
    ASSERT_FALSE(one.question.empty()) << label << ": the question was asked";
    ASSERT_EQ(one.questionLevel, pressed) << label << ": during the level pressed in";
    ASSERT_FALSE(many.question.empty()) << label;
    EXPECT_EQ(many.questionLevel, pressed) << label;
    EXPECT_EQ(Differing(one.question, many.question), 0u)
        << label << ": the screen at the question";
    ExpectSameDrawing(one, many, label);
    if (stop.answer == 1) {
      EXPECT_TRUE(many.stoppedEarly) << label;
      EXPECT_LT(many.segmentCount, whole.segmentCount) << label;
    } else {
      // The question's own drawing aside, as if nobody had asked.
      EXPECT_EQ(Differing(whole.pixels, many.pixels), 0u) << label;
      EXPECT_EQ(whole.segmentCount, many.segmentCount) << label;
      EXPECT_EQ(whole.stepCount, many.stepCount) << label;
      EXPECT_EQ(std::memcmp(&whole.turtle, &many.turtle, sizeof whole.turtle), 0) << label;
    }
  }
}

}  // namespace
