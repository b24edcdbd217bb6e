/*
 * Brings the engine's records to a clean state around each test and collects output segments in
 * one global vector. SetUp resets the records before it selects the headless display and starts
 * the screen. InterpretLevel hooks the recorder into the drawing record and returns a copy of what
 * one run output.
 */
#include "tests/support/engine_fixture.h"

#include <ostream>

#include "engine/rules.h"
#include "program/record_resets.h"

std::vector<Segment> recordedSegments;

void RecordSegment(float x1, float y1, float z1, float x2, float y2, float z2) {
  recordedSegments.push_back(Segment{x1, y1, z1, x2, y2, z2});
}

void EngineTest::SetUp() {
  ResetRecords();
  UseDisplayBackend(&headlessBackend);
  InitScreen();
  recordedSegments.clear();
}

void EngineTest::TearDown() {
  ResetRecords();
}

void EngineTest::ResetRecords() {
  // Derived fixtures override this to reset more, and SetUp and TearDown follow.
  ResetRecordsThrough<ResetLayer::files>();
}

std::vector<Segment> EngineTest::InterpretLevel(int level) {
  // Keeps repeated calls in one test from adding up.
  recordedSegments.clear();
  drawing.hooks.outputSegment = RecordSegment;
  ResetTurtleStack();
  PrepareRules();
  InterpretRule(kSlotInitial, document.startX, document.startY, document.startZ,
                document.startHeadingXZ, document.startHeadingXY, document.startHeadingYZ,
                document.divisor1 * document.stepLength, static_cast<int16_t>(level));
  return recordedSegments;
}

void PrintTo(const Segment& s, std::ostream* out) {
  *out << "(" << s.x1 << ", " << s.y1 << ", " << s.z1 << ")-(" << s.x2 << ", " << s.y2 << ", "
       << s.z2 << ")";
}
