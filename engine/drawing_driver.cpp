#include "engine/drawing_driver.h"

#include "engine/document.h"
#include "engine/drawing_plan.h"
#include "engine/interpreter.h"
#include "engine/interpreter_walk.h"
#include "engine/parallel_drawing.h"
#include "engine/projection.h"
#include "engine/segment_path.h"
#include "platform/display.h"
#include "toolkit/graphics/port.h"
#include "toolkit/graphics/raster.h"

namespace {

// Fills the inside of the drawing window, which stays the current port.
void EraseInDrawingWindow() {
  if (drawing.drawingWindow == nullptr) return;
  SetCurrentPort(drawing.drawingWindow);
  const Rectangle& bounds = drawing.drawingWindow->bounds;
  Rectangle local{};
  SetRectangle(local, 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top);
  EraseRectInterior(local);
}

// The level's walk on the screen, from the document's start.
template <bool kReturnsAtPoll>
WalkEnd WalkLevel(const DecodedRules& rules, bool resume) {
  return WalkRule<ScreenSink, kReturnsAtPoll>(
      rules, kSlotInitial, static_cast<float>(document.startX), static_cast<float>(document.startY),
      static_cast<float>(document.startZ), static_cast<float>(document.startHeadingXZ),
      static_cast<float>(document.startHeadingXY), static_cast<float>(document.startHeadingYZ),
      document.divisor1 * document.stepLength, drawing.currentLevel, resume);
}

// A slice of the level: the walk up to its next poll or its end.
WalkEnd WalkLevelSlice(const DecodedRules& rules, bool resume) {
  return WalkLevel<true>(rules, resume);
}
// Called through a pointer, so that it stays a function of its own, which
// the browser build leaves out of what may unwind (web/web.cmake).
WalkEnd (*volatile walkLevelSlice)(const DecodedRules&, bool) = WalkLevelSlice;

// The level with its polls run here, between slices: no frame of the walk
// is below a poll that waits.
void WalkLevelInSlices(const DecodedRules& rules) {
  for (bool resume = false; walkLevelSlice(rules, resume) == WalkEnd::atPoll; resume = true) {
    if (drawing.hooks.expansionStart != nullptr) drawing.hooks.expansionStart();
    drawing.hooks.pollInterrupt();
    if (drawing.stopRequested) return;
  }
}

}  // namespace

void EraseDrawingWindow() {
  if (drawing.drawingWindow == nullptr) return;
  EraseInDrawingWindow();
  SetCurrentPort(drawing.controlWindow);
}

void DrawDocumentLevels() {
  PlanDrawing();
  DrawPlannedLevels();
}

void DrawPlannedLevels() {
  const DrawingPlan& plan = drawingPlan;
  ResetTurtleStack();
  SetCurrentPort(drawing.drawingWindow);
  drawing.currentLevel = 0;
  if (drawing.firstLevel > 1 && drawing.firstLevel <= document.level)
    drawing.currentLevel = static_cast<int16_t>(drawing.firstLevel - 1);
  drawing.lastLevelFlag = 0;
  // No level to draw: the window still shows none of an older figure.
  if (document.level < 1) EraseInDrawingWindow();
  // A step's display waits inside the walk.
  const bool stepping = document.stepMode != 0 && drawing.hooks.showStepInfo != nullptr;
  while (drawing.currentLevel < document.level) {
    if (drawing.stopRequested) break;
    if (drawing.currentLevel + 1 >= document.level) drawing.lastLevelFlag = 1;
    // The drawing window is the current port from here to the level's end.
    EraseInDrawingWindow();
    ++drawing.currentLevel;
    if (ParallelDrawingApplies()) {
      InterpretRuleInParallel(
          plan.rules, static_cast<float>(document.startX), static_cast<float>(document.startY),
          static_cast<float>(document.startZ), static_cast<float>(document.startHeadingXZ),
          static_cast<float>(document.startHeadingXY), static_cast<float>(document.startHeadingYZ),
          document.divisor1 * document.stepLength, drawing.currentLevel);
    } else if (drawing.hooks.pollOutsideWalk && !stepping) {
      WalkLevelInSlices(plan.rules);
    } else {
      WalkLevel<false>(plan.rules, false);
    }
    if (drawing.hooks.levelDrawn != nullptr) drawing.hooks.levelDrawn();
  }
  DrawAxes();
  DrawStartMarker();
  drawing.stoppedEarly = drawing.stopRequested;
  drawing.stopRequested = 0;
}
