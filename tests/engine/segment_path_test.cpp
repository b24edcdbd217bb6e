// The interpreter draws most segments on its own inline path; the same
// drawing through DrawSegment for every segment must leave the same pixels,
// the same exported segments and the same state for every hook and every
// later call to see.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/parallel_drawing.h"
#include "engine/rules.h"
#include "engine/segment_path.h"
#include "program/record_resets.h"
#include "tests/support/engine_fixture.h"
#include "toolkit/graphics/events.h"
#include "tools/figure_window.h"

namespace {

// What a hook or a later call can see of a drawing.
struct Seen {
  uint32_t changeCount;
  int16_t pointerHides;
  bool pointerWanted;
  int penX, penY;
  int clipLeft, clipTop, clipRight, clipBottom;
  WindowHead* port;
  int16_t portLeft, portTop;
  uint64_t segments;
  int color;
  float turtleX, turtleY, turtleZ;
  bool operator==(const Seen&) const = default;
};

Seen Look() {
  return Seen{screen.changeCount,
              events.pointerHides,
              display.pointerWanted,
              raster.penX,
              raster.penY,
              raster.clipLeft,
              raster.clipTop,
              raster.clipRight,
              raster.clipBottom,
              port.currentPort,
              port.portBounds.left,
              port.portBounds.top,
              interpreter.segmentCount,
              CurrentColor(),
              interpreter.turtle.x,
              interpreter.turtle.y,
              interpreter.turtle.z};
}

std::vector<Seen> seenAtPolls;
std::vector<Segment> exported;
std::vector<double> projected;  // the listener's lines, four values each
WindowHead elsewhere{1, {100, 300, 120, 320}, 0, 1, ""};

// Looks at the state, and now and then changes the pen colour, the current
// port or the clip box as a stop question or a status line would.
void LookAtPoll() {
  seenAtPolls.push_back(Look());
  size_t polls = seenAtPolls.size();
  if (polls % 5 == 0) SetDrawColor(static_cast<int>(polls / 5 % 16));
  if (polls % 7 == 0) SetCurrentPort(&elsewhere);
  if (polls % 11 == 0) SetClipBox(0, 0, 10, 10);
  if (polls % 13 == 0) ShowMouseCursor();
}

void RecordExport(float x1, float y1, float z1, float x2, float y2, float z2) {
  exported.push_back(Segment{x1, y1, z1, x2, y2, z2});
}

void RecordProjectedLine(double h1, double v1, double h2, double v2) {
  projected.insert(projected.end(), {h1, v1, h2, v2});
}

struct PathCase {
  const char* label;
  const char* initial;
  const char* rule;
  float turnAngle;
  int level;
  float zoom;
  double viewY, viewX, viewZ;
  int16_t startZ;
  float stepLength;
  float divisor2;
  bool exporting;
};

struct Drawing {
  std::vector<uint8_t> pixels;
  std::vector<Seen> atPolls;
  Seen atEnd;
  std::vector<Segment> exported;
  std::vector<double> projected;
};

Drawing Draw(const PathCase& c, SegmentFunction output) {
  ResetRecordsThrough<ResetLayer::drawing>();
  UseDisplayBackend(&headlessBackend);
  InitScreen();
  OpenFigureWindow(2);
  SetDrawColor(0);
  SetRuleText(kSlotInitial, c.initial);
  SetRuleText(kSlotUpperD, c.rule);
  document.turnAngle = c.turnAngle;
  document.level = static_cast<int16_t>(c.level);
  document.zoom = c.zoom;
  document.viewAngleY = c.viewY;
  document.viewAngleX = c.viewX;
  document.viewAngleZ = c.viewZ;
  document.startZ = c.startZ;
  document.stepLength = c.stepLength;
  document.divisor2 = c.divisor2;
  document.exportActive = c.exporting ? 1 : 0;
  seenAtPolls.clear();
  exported.clear();
  projected.clear();
  drawing.drawingWindow = &figureWindow;
  drawing.hooks.outputSegment = output;
  drawing.hooks.pollInterrupt = LookAtPoll;
  drawing.hooks.exportSegment = RecordExport;
  drawing.hooks.projectedLine = RecordProjectedLine;
  DrawDocumentLevels();
  Drawing result;
  const uint8_t* pixels = &screen.pixels[0][0];
  result.pixels.assign(pixels, pixels + sizeof screen.pixels);
  result.atPolls = seenAtPolls;
  result.atEnd = Look();
  result.exported = exported;
  result.projected = projected;
  return result;
}

class SegmentPathTest : public EngineTest {};

TEST_F(SegmentPathTest, DrawsAndLeavesEverythingAsDrawSegmentDoes) {
  const PathCase cases[] = {
      {"default Koch", "D--D--D", "D+D--D+D", 60, 5, 300, 0, 0, 0, 0, 200, 0, false},
      {"rotated view in two planes", "D^^D^^D|", "D&D^^D&D|", 60, 5, 300, 0.7, 0.45, 0.2, 0, 200, 0,
       false},
      {"lines leaving the window", "D--D--D", "D+D--D+D", 60, 4, 1500, 0, 0, 0, 0, 200, 0, false},
      {"ends beyond the coordinate limit", "D--D--D", "D+D--D+D", 60, 4, 60000, 0.3, 0, 0, 0, 200,
       0, false},
      {"a start at the viewer", "D&D&D", "D+D&D", 90, 3, 300, 0, 0, 0, 300, 200, 0, false},
      {"steps growing past the float range", "D}D}D}D}D", "D}D", 30, 3, 300, 0, 0, 0, 0, 1e30f,
       1e10f, false},
      {"a start at the viewer, exported", "D&D&D", "D+D&D", 90, 3, 300, 0, 0, 0, 300, 200, 0, true},
      {"the deepest level exported", "D--D--D", "D+D--D+D", 60, 3, 300, 0.2, 0.1, 0, 0, 200, 0,
       true},
  };
  for (const PathCase& c : cases) {
    Drawing onPath = Draw(c, nullptr);
    Drawing general = Draw(c, DrawSegment);
    EXPECT_TRUE(onPath.pixels == general.pixels) << c.label;
    EXPECT_TRUE(onPath.atPolls == general.atPolls) << c.label;
    EXPECT_TRUE(onPath.atEnd == general.atEnd) << c.label;
    EXPECT_EQ(onPath.exported, general.exported) << c.label;
    EXPECT_TRUE(onPath.projected == general.projected) << c.label;
    EXPECT_FALSE(general.projected.empty()) << c.label;
    EXPECT_GT(general.atEnd.changeCount, 0u) << c.label << ": something was drawn";
    EXPECT_EQ(general.exported.empty(), !c.exporting) << c.label;
  }
}

// The vector picture listens to the projected lines: the drawing keeps its
// inline path for it, and the listener hears every line (test above).
TEST_F(SegmentPathTest, AListenerOnProjectedLinesKeepsThePath) {
  OpenFigureWindow(2);
  drawing.drawingWindow = &figureWindow;
  drawing.hooks.projectedLine = RecordProjectedLine;
  EXPECT_TRUE(ReadSegmentPathSetup().enabled);
  // On threads too: the drawing thread tells it of the lines in their order
  // (parallel_drawing_test).
  parallelDrawing.threads = 4;
  drawing.lastLevelFlag = 1;
  EXPECT_TRUE(ParallelDrawingApplies());
  drawing.hooks.projectedLine = nullptr;
  EXPECT_TRUE(ParallelDrawingApplies()) << "the same drawing without the listener";
  ResetParallelDrawing();
  drawing.hooks.projectedLine = RecordProjectedLine;
  drawing.hooks.outputSegment = DrawSegment;
  EXPECT_FALSE(ReadSegmentPathSetup().enabled) << "an output hook takes every segment itself";
}

}  // namespace
