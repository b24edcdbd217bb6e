// The deepest level on several threads against the one-thread drawing, for
// many generated documents: every pixel, count and state a drawing leaves.
#include "engine/parallel_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/drawing_plan.h"
#include "engine/interpreter.h"
#include "engine/projection.h"
#include "platform/screen.h"
#include "tests/support/engine_fixture.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/raster.h"
#include "tools/figure_window.h"

namespace {

// What one drawing leaves behind.
struct DrawingResult {
  std::vector<uint8_t> pixels;
  uint64_t segmentCount;
  uint64_t stepCount;
  TurtleState turtle;
  int16_t stackDepth;
  int32_t ignoredPushes;
  std::vector<TurtleState> stack;
  int penX, penY;
  uint32_t changeCount;
  int16_t pointerHides;
  LastProjected last;
  std::vector<std::array<uint32_t, 6>> exported;  // the export's segments, as bits
  std::vector<std::array<uint64_t, 4>> lines;     // the projected lines heard, as bits
  bool heardElsewhere;  // the export or the listener heard one on another thread
};

// The export's hook and the listener on projected lines while a test
// draws: everything they hear, and on which thread.
struct Heard {
  std::vector<std::array<uint32_t, 6>> segments;
  std::vector<std::array<uint64_t, 4>> lines;
  std::thread::id drawingThread;
  bool elsewhere;
} heard;

void HearExportedSegment(float x1, float y1, float z1, float x2, float y2, float z2) {
  std::array<uint32_t, 6> bits;
  const float values[] = {x1, y1, z1, x2, y2, z2};
  std::memcpy(bits.data(), values, sizeof values);
  heard.segments.push_back(bits);
  if (std::this_thread::get_id() != heard.drawingThread) heard.elsewhere = true;
}

void HearProjectedLine(double h1, double v1, double h2, double v2) {
  std::array<uint64_t, 4> bits;
  const double values[] = {h1, v1, h2, v2};
  std::memcpy(bits.data(), values, sizeof values);
  heard.lines.push_back(bits);
  if (std::this_thread::get_id() != heard.drawingThread) heard.elsewhere = true;
}

// Where two lists first differ; their common length when they do not.
template <typename List>
size_t FirstDiffering(const List& one, const List& many) {
  size_t i = 0;
  while (i < one.size() && i < many.size() && one[i] == many[i])
    ++i;
  return i;
}

bool SameTurtle(const TurtleState& a, const TurtleState& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A generated document: rules of turtle symbols (more steps and turns than
// brackets and scales), a level that keeps the drawing small, any view.
struct GeneratedDocument {
  std::string rules[8];  // slot 0 and the generators d D L R X Y T
  int level;
  int windowSize;
  float turnAngle, divisor1, divisor2, divisor3, stepLength, zoom;
  double viewY, viewX, viewZ;
  int startX, startY, startZ, headingXZ, headingYZ, headingXY;
};

GeneratedDocument Generate(std::mt19937& random) {
  static const char kSymbols[] = "DDDDLLRRXYTBtbHd+++---&^()|[]{}<>";
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<>(low, high)(random); };
  GeneratedDocument made{};
  for (std::string& rule : made.rules) {
    int length = pick(0, 9);
    for (int i = 0; i < length; ++i)
      rule += kSymbols[pick(0, static_cast<int>(sizeof kSymbols) - 2)];
  }
  made.rules[0] += "D";  // something to draw at every level
  made.level = pick(1, 7);
  made.windowSize = pick(0, 3);
  const float angles[] = {90.0f, 60.0f, 45.0f, 25.7f, 120.0f, 33.0f};
  made.turnAngle = angles[pick(0, 5)];
  made.divisor1 = pick(0, 3) == 0 ? 1.0f : 1.0f + pick(0, 30) / 10.0f;
  made.divisor2 = 1.0f + pick(0, 20) / 10.0f;
  made.divisor3 = pick(0, 4) == 0 ? 0.0f : 0.5f + pick(0, 20) / 10.0f;
  made.stepLength = static_cast<float>(pick(1, 400));
  made.zoom = static_cast<float>(pick(50, 7000));
  const bool rotated = pick(0, 1) == 1;
  made.viewY = rotated ? pick(-300, 300) / 100.0 : 0.0;
  made.viewX = rotated ? pick(-300, 300) / 100.0 : 0.0;
  made.viewZ = rotated ? pick(-300, 300) / 100.0 : 0.0;
  made.startX = pick(-200, 200);
  made.startY = pick(-200, 200);
  made.startZ = pick(0, 3) == 0 ? pick(-400, 400) : 0;
  made.headingXZ = pick(0, 3) == 0 ? pick(0, 360) : 0;
  made.headingYZ = pick(0, 3) == 0 ? pick(0, 360) : 0;
  made.headingXY = pick(0, 360);
  return made;
}

// A figure of one rule (of D) in the middle-sized window, heading up.
GeneratedDocument Figure(const char* axiom, const char* rule, float turnAngle, int level,
                         float stepLength, float divisor1, float zoom) {
  GeneratedDocument made{};
  made.rules[0] = axiom;
  made.rules[2] = rule;
  made.level = level;
  made.windowSize = 2;
  made.turnAngle = turnAngle;
  made.divisor1 = divisor1;
  made.divisor2 = 1.5f;
  made.divisor3 = 1.25f;
  made.stepLength = stepLength;
  made.zoom = zoom;
  made.headingXY = 90;
  return made;
}

std::string Describe(const GeneratedDocument& made) {
  std::string text = "level " + std::to_string(made.level) + ", window " +
                     std::to_string(made.windowSize) + ", rules";
  for (const std::string& rule : made.rules)
    text += " '" + rule + "'";
  return text;
}

class ParallelDrawingTest : public EngineTest {
 protected:
  DrawingResult Draw(const GeneratedDocument& made, int threads, uint64_t spanSteps,
                     uint64_t lowerLevelSteps = 0, bool exporting = false,
                     bool exportOnly = false) {
    ResetRecords();
    UseDisplayBackend(&headlessBackend);
    InitScreen();
    for (int slot = 0; slot < 8; ++slot)
      std::snprintf(document.ruleTable[slot], kRuleSlotSize, "%s", made.rules[slot].c_str());
    document.level = static_cast<int16_t>(made.level);
    document.turnAngle = made.turnAngle;
    document.divisor1 = made.divisor1;
    document.divisor2 = made.divisor2;
    document.divisor3 = made.divisor3;
    document.stepLength = made.stepLength;
    document.zoom = made.zoom;
    document.viewAngleY = made.viewY;
    document.viewAngleX = made.viewX;
    document.viewAngleZ = made.viewZ;
    document.startX = static_cast<int16_t>(made.startX);
    document.startY = static_cast<int16_t>(made.startY);
    document.startZ = static_cast<int16_t>(made.startZ);
    document.startHeadingXZ = static_cast<int16_t>(made.headingXZ);
    document.startHeadingYZ = static_cast<int16_t>(made.headingYZ);
    document.startHeadingXY = static_cast<int16_t>(made.headingXY);
    document.hideAxes = 1;
    document.hideStartMarker = 1;
    OpenFigureWindow(made.windowSize);
    SetDrawColor(0);
    parallelDrawing.threads = threads;
    parallelDrawing.spanSteps = spanSteps;
    parallelDrawing.lowerLevelSteps = lowerLevelSteps;
    heard = Heard{{}, {}, std::this_thread::get_id(), false};
    if (exporting) {
      // Exported alone, nothing is drawn: no line to hear.
      document.exportActive = 1;
      drawing.hooks.exportSegment = HearExportedSegment;
      drawing.hooks.projectedLine = exportOnly ? nullptr : HearProjectedLine;
      drawing.exportOnly = exportOnly ? 1 : 0;
    }
    DrawDocumentLevels();
    DrawingResult result{};
    result.exported = std::move(heard.segments);
    result.lines = std::move(heard.lines);
    result.heardElsewhere = heard.elsewhere;
    result.pixels.assign(&screen.pixels[0][0], &screen.pixels[0][0] + sizeof screen.pixels);
    result.segmentCount = interpreter.segmentCount;
    result.stepCount = interpreter.stepCount;
    result.turtle = interpreter.turtle;
    result.stackDepth = interpreter.stackDepth;
    result.ignoredPushes = interpreter.ignoredPushes;
    result.stack.assign(interpreter.turtleStack, interpreter.turtleStack + interpreter.stackDepth);
    result.penX = raster.penX;
    result.penY = raster.penY;
    result.changeCount = screen.changeCount;
    result.pointerHides = events.pointerHides;
    result.last = projection.last;
    return result;
  }
};

void ExpectSame(const DrawingResult& one, const DrawingResult& many, const std::string& label) {
  size_t differing = 0;
  for (size_t i = 0; i < one.pixels.size(); ++i)
    differing += one.pixels[i] != many.pixels[i] ? 1 : 0;
  EXPECT_EQ(differing, 0u) << label;
  EXPECT_EQ(one.segmentCount, many.segmentCount) << label;
  EXPECT_EQ(one.stepCount, many.stepCount) << label;
  EXPECT_TRUE(SameTurtle(one.turtle, many.turtle)) << label;
  EXPECT_EQ(one.stackDepth, many.stackDepth) << label;
  EXPECT_EQ(one.ignoredPushes, many.ignoredPushes) << label;
  ASSERT_EQ(one.stack.size(), many.stack.size()) << label;
  for (size_t i = 0; i < one.stack.size(); ++i)
    EXPECT_TRUE(SameTurtle(one.stack[i], many.stack[i])) << label << ", stack entry " << i;
  EXPECT_EQ(one.penX, many.penX) << label;
  EXPECT_EQ(one.penY, many.penY) << label;
  EXPECT_EQ(one.changeCount, many.changeCount) << label;
  EXPECT_EQ(one.pointerHides, many.pointerHides) << label;
  EXPECT_EQ(one.last.valid, many.last.valid) << label;
  if (one.last.valid && many.last.valid) {
    EXPECT_EQ(one.last.point.h, many.last.point.h) << label;
    EXPECT_EQ(one.last.point.v, many.last.point.v) << label;
  }
  EXPECT_EQ(one.exported.size(), many.exported.size()) << label;
  EXPECT_EQ(FirstDiffering(one.exported, many.exported), one.exported.size())
      << label << ": the first exported segment that differs";
  EXPECT_EQ(one.lines.size(), many.lines.size()) << label;
  EXPECT_EQ(FirstDiffering(one.lines, many.lines), one.lines.size())
      << label << ": the first projected line that differs";
  EXPECT_FALSE(many.heardElsewhere) << label << ": a hook heard a segment on another thread";
}

TEST_F(ParallelDrawingTest, GeneratedDocumentsDrawAsOnOneThread) {
  std::mt19937 random(20261226);
  int drawnSomething = 0;
  for (int round = 0; round < 150; ++round) {
    GeneratedDocument made = Generate(random);
    const DrawingResult one = Draw(made, 1, 0);
    if (one.segmentCount > 0) ++drawnSomething;
    // Short stretches: many of them, beginning and ending everywhere; the
    // last two draw every level on threads, each handing the next its stack.
    const struct {
      int threads;
      uint64_t spanSteps;
      uint64_t lowerLevelSteps;
    } runs[] = {{4, 1, 0}, {8, 7, 0}, {3, 300, 0}, {8, 0, 0}, {3, 5, 1}, {6, 0, 1}};
    for (const auto& run : runs) {
      const DrawingResult many = Draw(made, run.threads, run.spanSteps, run.lowerLevelSteps);
      ExpectSame(one, many,
                 Describe(made) + ", " + std::to_string(run.threads) + " threads, stretch " +
                     std::to_string(run.spanSteps) + ", lower levels from " +
                     std::to_string(run.lowerLevelSteps) + " steps");
    }
  }
  EXPECT_GT(drawnSomething, 100) << "the generated documents draw";
}

// An export hears the deepest level's segments from the threads, and the
// listener on projected lines their lines, on the drawing's thread, every
// one in the order one thread draws them: stretches
// of every length, figures with brackets, scales, turns in depth, steps too
// short to move and lines far beyond the window.
TEST_F(ParallelDrawingTest, AnExportAndTheLineListenerHearInOrderAsFromOneThread) {
  const struct {
    const char* label;
    const char* axiom;
    const char* rule;  // of D
    float turnAngle;
    int level;
    float stepLength, divisor1, zoom;
    double viewY;
    size_t exportedAtLeast;  // and as many projected lines, but where the figure leaves the window
  } rows[] = {
      {"snowflake", "D--D--D", "D+D--D+D", 60.0f, 7, 250.0f, 3.0f, 300.0f, 0.0, 10000},
      {"dragon with scales", "D", "D+{D}-D<D>", 90.0f, 9, 120.0f, 2.0f, 300.0f, 0.4, 2000},
      {"in depth", "D&D", "D+D^D-D&D", 90.0f, 6, 160.0f, 2.5f, 300.0f, 0.4, 2000},
      {"a bush", "D", "D[+D]D[-D]D", 30.0f, 7, 300.0f, 3.0f, 300.0f, 0.0, 1000},
      {"brackets beyond the stack", "D", "DD[+[-[+[-[+[-[+[-D]]]]]]]]D", 30.0f, 6, 200.0f, 1.6f,
       300.0f, 0.0, 1000},
      // Steps that become too short to move the turtle: nothing to export.
      {"steps too short", "D", "D+DD-D", 90.0f, 6, 1.0f, 1e6f, 300.0f, 0.0, 0},
      {"far beyond the window", "D", "D++D++D++D++D", 72.0f, 6, 800.0f, 1.0f, 7000.0f, 0.3, 3000},
  };
  const struct {
    int threads;
    uint64_t spanSteps;
  } runs[] = {{4, 1}, {8, 7}, {3, 300}, {2, 0}};
  for (const auto& row : rows) {
    GeneratedDocument made = Figure(row.axiom, row.rule, row.turnAngle, row.level, row.stepLength,
                                    row.divisor1, row.zoom);
    made.viewY = row.viewY;
    const DrawingResult one = Draw(made, 1, 0, 0, true);
    EXPECT_GE(one.exported.size(), row.exportedAtLeast) << row.label;
    EXPECT_GE(one.lines.size(), std::min<size_t>(row.exportedAtLeast, 100)) << row.label;
    for (const auto& run : runs) {
      ExpectSame(one, Draw(made, run.threads, run.spanSteps, 0, true),
                 std::string(row.label) + ", " + std::to_string(run.threads) +
                     " threads, stretch " + std::to_string(run.spanSteps));
    }
    // Exported alone: the same segments, and the window as a figure that
    // draws nothing leaves it.
    GeneratedDocument nothing = made;
    nothing.rules[0] = "d";
    const std::vector<uint8_t> blank = Draw(nothing, 1, 0).pixels;
    for (int threads : {1, 4}) {
      const DrawingResult alone = Draw(made, threads, 0, 0, true, true);
      const std::string label =
          std::string(row.label) + ", exported alone on " + std::to_string(threads) + " threads";
      EXPECT_TRUE(alone.exported == one.exported) << label;
      EXPECT_EQ(alone.segmentCount, one.segmentCount) << label;
      EXPECT_TRUE(alone.pixels == blank) << label;
    }
  }
}

// Figures reaching beyond the window and beyond the coordinate limit: most
// of their lines are cut, at the window or at the limit.
TEST_F(ParallelDrawingTest, LinesCutAtTheWindowAndTheLimitDrawAsOnOneThread) {
  const struct {
    const char* label;
    float stepLength;
    int startZ;
    float zoom;
    uint32_t changesAtLeast;  // lines that reach the window
  } rows[] = {
      {"cut at the window", 400.0f, 0, 300.0f, 1000},
      {"cut at the limit", 800.0f, 0, 7000.0f, 100},
  };
  for (const auto& row : rows) {
    GeneratedDocument made{};
    // Stars of stars: long lines that close on themselves.
    made.rules[0] = "D";
    made.rules[2] = "D++D++D++D++D";
    made.level = 6;
    made.windowSize = 1;
    made.turnAngle = 72.0f;
    made.divisor1 = 1.0f;
    made.divisor2 = 1.0f;
    made.divisor3 = 1.0f;
    made.stepLength = row.stepLength;
    made.zoom = row.zoom;
    made.startZ = row.startZ;
    made.viewY = 0.3;
    const DrawingResult one = Draw(made, 1, 0);
    ASSERT_GT(one.changeCount, row.changesAtLeast)
        << row.label << ", " << one.segmentCount << " segments";
    ExpectSame(one, Draw(made, 6, 5), row.label);
  }
}

// Figures whose expansions the walk ahead takes from its memo, moving
// through many binades (across zero, by powers of two), in 3D, with scales
// and with brackets.
TEST_F(ParallelDrawingTest, ExpansionsTakenFromTheMemoDrawAsOnOneThread) {
  const struct {
    const char* label;
    const char* axiom;
    const char* rule;  // of D
    float turnAngle;
    int level;
    int startX, startY;
    float stepLength, divisor1;
  } rows[] = {
      {"snowflake across zero", "D--D--D", "D+D--D+D", 60.0f, 8, 0, 0, 250.0f, 3.0f},
      {"snowflake by powers of two", "D--D--D", "D+D--D+D", 60.0f, 8, 64, -128, 190.0f, 3.0f},
      {"dragon with scales", "D", "D+{D}-D<D>", 90.0f, 7, 2, 1, 120.0f, 2.0f},
      {"in depth", "D&D", "D+D^D-D&D", 90.0f, 6, -1, 3, 160.0f, 2.5f},
      {"an odd angle", "D", "D+D--D+D", 25.7f, 8, 5, 5, 200.0f, 2.2f},
      {"a bush", "D", "D[+D]D[-D]D", 30.0f, 7, 0, -150, 300.0f, 3.0f},
      // Brackets nested deeper than the stack holds: pushes are ignored.
      {"brackets beyond the stack", "D", "DD[+[-[+[-[+[-[+[-D]]]]]]]]D", 30.0f, 7, 3, -90, 200.0f,
       1.6f},
  };
  for (const auto& row : rows) {
    GeneratedDocument made =
        Figure(row.axiom, row.rule, row.turnAngle, row.level, row.stepLength, row.divisor1, 300.0f);
    made.startX = row.startX;
    made.startY = row.startY;
    made.viewY = 0.4;
    const DrawingResult one = Draw(made, 1, 0);
    const DrawingResult many = Draw(made, 5, 64);
    EXPECT_GT(parallelDrawing.remembered, 100u) << row.label;
    ExpectSame(one, many, row.label);
  }
}

// Which levels go to the threads: the deepest whenever more than one is
// asked for, one below it from the given number of steps, none in step mode.
void NoSteps(char) {}

TEST_F(ParallelDrawingTest, TheDeepestLevelAndLongLevelsBelowItGoToTheThreads) {
  std::snprintf(document.ruleTable[0], kRuleSlotSize, "D");
  std::snprintf(document.ruleTable[2], kRuleSlotSize, "D+D--D+D");
  document.level = 6;
  document.turnAngle = 60.0f;
  OpenFigureWindow(1);
  PlanDrawing();
  const uint64_t third = PlannedLevel(drawingPlan, 3).steps.value;
  const uint64_t thirdSegments = PlannedLevel(drawingPlan, 3).segments.value;
  const uint64_t sixthSegments = PlannedLevel(drawingPlan, 6).segments.value;
  ASSERT_GT(third, 10u);
  ASSERT_GT(sixthSegments, 10u);
  const struct {
    const char* label;
    int threads;
    int level;
    uint64_t lowerLevelSteps;  // 0: the default
    bool stepping;
    bool applies;
    bool exporting = false;
    bool listening = false;  // to the projected lines
    uint64_t leastSegments = 0;
  } rows[] = {
      {"one thread", 1, 6, 0, false, false},
      {"the deepest", 4, 6, 0, false, true},
      {"the deepest of an export", 4, 6, 0, false, true, true},
      {"the deepest of an export, stepping", 4, 6, 0, true, false, true},
      {"the deepest of an export on one thread", 1, 6, 0, false, false, true},
      {"the deepest heard by a listener", 4, 6, 0, false, true, false, true},
      {"a long level below heard by a listener", 4, 3, third, false, true, false, true},
      {"the deepest, stepping", 4, 6, 0, true, false},
      {"a short level below", 4, 3, 0, false, false},
      {"a level below as long as asked", 4, 3, third, false, true},
      {"a level below one step shorter", 4, 3, third + 1, false, false},
      {"a level below on one thread", 1, 3, 1, false, false},
      {"a level below, stepping", 4, 3, 1, true, false},
      {"the deepest of as many segments as asked", 4, 6, 0, false, true, false, false,
       sixthSegments},
      {"the deepest one segment short", 4, 6, 0, false, false, false, false, sixthSegments + 1},
      {"a long level below one segment short", 4, 3, third, false, false, false, false,
       thirdSegments + 1},
  };
  for (const auto& row : rows) {
    parallelDrawing.threads = row.threads;
    parallelDrawing.lowerLevelSteps = row.lowerLevelSteps;
    parallelDrawing.leastSegments = row.leastSegments;
    drawing.currentLevel = static_cast<int16_t>(row.level);
    drawing.lastLevelFlag = row.level == document.level ? 1 : 0;
    document.stepMode = row.stepping ? 1 : 0;
    drawing.hooks.showStepInfo = NoSteps;
    document.exportActive = row.exporting ? 1 : 0;
    drawing.hooks.exportSegment = row.exporting ? HearExportedSegment : nullptr;
    drawing.hooks.projectedLine = row.listening ? HearProjectedLine : nullptr;
    EXPECT_EQ(ParallelDrawingApplies(), row.applies) << row.label;
  }
}

}  // namespace
