// A clean engine for every test, with the segments it outputs recorded.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "engine/projection.h"
#include "platform/display.h"
#include "platform/screen.h"
#include "toolkit/graphics/port.h"
#include "toolkit/graphics/raster.h"

struct Segment {
  float x1, y1, z1, x2, y2, z2;
  bool operator==(const Segment&) const = default;
};

// Segments recorded by RecordSegment, in output order.
extern std::vector<Segment> recordedSegments;
void RecordSegment(float x1, float y1, float z1, float x2, float y2, float z2);

// Resets every engine and graphics state record; the screen is up, with no
// window, and no segment is recorded until a test installs RecordSegment.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The records this fixture starts from and leaves clean: a prefix of the
  // program's reset table, through the files here.
  virtual void ResetRecords();

  // Runs InterpretRule on slot 0 as the drawing driver does for one level,
  // after preparing the rules, with segments recorded.
  std::vector<Segment> InterpretLevel(int level);
};

// Prints a segment in failure messages.
void PrintTo(const Segment& segment, std::ostream* out);
