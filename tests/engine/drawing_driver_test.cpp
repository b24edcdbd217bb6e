// The level loop: erasing, the last-level flag, stops, and the final picture.
#include "engine/drawing_driver.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/document.h"
#include "engine/drawing_plan.h"
#include "engine/interpreter.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/pixel_rules.h"
#include "tests/support/reference_images.h"
#include "tools/figure_window.h"

namespace {

class DrawingDriverTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    OpenFigureWindow(2);
    SetDrawColor(0);
  }

  int CountInWindow(int color) const {
    const Rectangle& r = figureWindow.bounds;
    return CountColor(r.left, r.top, r.right, r.bottom, color);
  }
  // Inside the window's outline: where the figure is drawn.
  int CountInside(int color) const {
    const Rectangle& r = figureWindow.bounds;
    return CountColor(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, color);
  }
};

struct LevelRecord {
  int level;
  int lastLevelFlag;
};
std::vector<LevelRecord> levelsSeen;
void RecordLevel(float, float, float, float, float, float) {
  levelsSeen.push_back(LevelRecord{drawing.currentLevel, drawing.lastLevelFlag});
}

TEST_F(DrawingDriverTest, DrawsEveryLevelWithTheFlagOnTheLast) {
  levelsSeen.clear();
  drawing.hooks.outputSegment = RecordLevel;
  DrawDocumentLevels();
  const int expectedCounts[] = {3, 12, 48};
  size_t index = 0;
  for (int level = 1; level <= 3; ++level) {
    for (int i = 0; i < expectedCounts[level - 1]; ++i, ++index) {
      ASSERT_LT(index, levelsSeen.size());
      EXPECT_EQ(levelsSeen[index].level, level);
      EXPECT_EQ(levelsSeen[index].lastLevelFlag, level == 3 ? 1 : 0) << level;
    }
  }
  EXPECT_EQ(index, levelsSeen.size());
  EXPECT_EQ(interpreter.segmentCount, 63u);
}

TEST_F(DrawingDriverTest, LevelThreeMatchesTheReferencePicture) {
  DrawDocumentLevels();
  const Rectangle& r = figureWindow.bounds;
  EXPECT_EQ(ScreenDifferencesFromFixture("koch_level3.png", r.left, r.top, r.right - r.left + 1,
                                         r.bottom - r.top + 1),
            0)
      << "-1: no such picture; else see koch_level3_actual.png in the build folder";
  EXPECT_EQ(CurrentColor(), 9) << "the marker leaves the pen at 9";
}

TEST_F(DrawingDriverTest, LevelZeroLeavesAnEmptyDrawingWithAxesAndMarker) {
  // The figure of a drawing before, in the figure's colour 0.
  document.hideAxes = 1;
  document.hideStartMarker = 1;
  DrawDocumentLevels();
  ASSERT_GT(CountInside(0), 100);
  document.hideAxes = 0;
  document.level = 0;
  const uint64_t before = interpreter.segmentCount;
  DrawDocumentLevels();
  EXPECT_EQ(interpreter.segmentCount, before);
  EXPECT_EQ(CountInside(0), 0) << "nothing of the old figure";
  EXPECT_GT(CountInWindow(15), 0) << "erased to the drawing's background";
  EXPECT_GT(CountInWindow(4), 0) << "x axis";
  // The marker has an arm in the figure's colour: shown too.
  document.hideStartMarker = 0;
  DrawDocumentLevels();
  EXPECT_GT(CountInWindow(5), 0) << "start marker";
}

int pollCount;
void StopDuringLevelTwo() {
  ++pollCount;
  if (drawing.currentLevel == 2) drawing.stopRequested = 1;
}

TEST_F(DrawingDriverTest, AStopEndsTheLoopAfterTheCurrentLevel) {
  document.level = 5;
  pollCount = 0;
  drawing.hooks.pollInterrupt = StopDuringLevelTwo;
  DrawDocumentLevels();
  EXPECT_EQ(drawing.currentLevel, 2);
  EXPECT_EQ(drawing.stopRequested, 0) << "cleared when the drawing ends";
  EXPECT_GT(CountInWindow(4), 0) << "the axes are still drawn";
  // Level 1 ran whole (3 segments); level 2 stopped at its first poll, so
  // its top-level walk only turned.
  EXPECT_EQ(interpreter.segmentCount, 3u);
}

TEST_F(DrawingDriverTest, BracketStackCarriesOverBetweenLevels) {
  SetRuleText(kSlotInitial, "[D");
  document.level = 4;
  DrawDocumentLevels();
  EXPECT_EQ(interpreter.stackDepth, 4);
  // A new drawing starts from an empty stack.
  document.level = 1;
  DrawDocumentLevels();
  EXPECT_EQ(interpreter.stackDepth, 1);
}

TEST_F(DrawingDriverTest, EraseFillsTheInsideAndKeepsThePen) {
  SetDrawColor(6);
  drawing.controlWindow = nullptr;
  EraseDrawingWindow();
  EXPECT_EQ(CurrentColor(), 6);
  EXPECT_EQ(CountInWindow(15), 399 * 399);
  EXPECT_EQ(CountInWindow(0), 4 * 400) << "the outline stays";
}

int pollCalls;
void CountAndServicePoll() {
  ++pollCalls;
  ServiceDisplayWhenDue();
}

// On the screen a poll that only services the display and looks for a
// press is called only when it has work; every skipped poll is still
// counted for the display.
TEST_F(DrawingDriverTest, APollWithoutWorkIsCountedInsteadOfCalled) {
  struct Case {
    const char* label;
    bool onlyWithWork;
    bool buttonDown;
    bool everyPollCalled;
  };
  const Case cases[] = {
      {"every poll called", false, false, true},
      {"only polls with work", true, false, false},
      {"a press held: every poll has work", true, true, true},
  };
  // Levels 1 to 8: each polls once at its start and at every expansion,
  // 3 + 12 + ... + 3 * 4^(level - 2) of them.
  document.level = 8;
  int polls = 0;
  for (int level = 1; level <= document.level; ++level) {
    polls += 1;
    for (int depth = 0, count = 3; depth < level - 1; ++depth, count *= 4)
      polls += count;
  }
  for (const Case& c : cases) {
    display.pollsSinceClockRead = 0;
    display.input.buttonDown = c.buttonDown;
    pollCalls = 0;
    drawing.hooks.outputSegment = CountSegmentOnly;
    drawing.hooks.pollInterrupt = CountAndServicePoll;
    drawing.hooks.pollOnlyWithWork = c.onlyWithWork;
    DrawDocumentLevels();
    if (c.everyPollCalled) {
      EXPECT_EQ(pollCalls, polls) << c.label;
    } else {
      EXPECT_EQ(pollCalls, polls / static_cast<int>(kPollsPerClockRead)) << c.label;
    }
    EXPECT_EQ(display.pollsSinceClockRead, polls % kPollsPerClockRead) << c.label;
  }
}

std::vector<Segment> planSegments;
void RecordPlanSegment(float x1, float y1, float z1, float x2, float y2, float z2) {
  planSegments.push_back(Segment{x1, y1, z1, x2, y2, z2});
}
void ChangeTheRulesAfterALevel() {
  document.turnAngle = 90.0f;
  SetRuleText(kSlotUpperD, "D-D");
}

// One plan per drawing: every level walks the rules as they were when the
// drawing was planned, whatever changes in the document meanwhile.
TEST_F(DrawingDriverTest, EveryLevelWalksTheRulesItWasPlannedWith) {
  document.level = 3;
  drawing.hooks.outputSegment = RecordPlanSegment;
  planSegments.clear();
  DrawDocumentLevels();
  const std::vector<Segment> planned = planSegments;
  ASSERT_EQ(planned.size(), 3u + 12u + 48u);

  SetDefaultDocument();
  document.level = 3;
  planSegments.clear();
  drawing.hooks.levelDrawn = ChangeTheRulesAfterALevel;
  DrawDocumentLevels();
  EXPECT_EQ(planSegments, planned);
  EXPECT_EQ(drawingPlan.forecast.total.value, planned.size());
}

}  // namespace
