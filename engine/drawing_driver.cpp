#include "engine/drawing_driver.h"

#include "engine/document.h"
#include "engine/interpreter.h"
#include "engine/interpreter_walk.h"
#include "engine/parallel_drawing.h"
#include "engine/projection.h"
#include "engine/rules.h"
#include "engine/segment_path.h"
#include "platform/display.h"
#include "toolkit/graphics/port.h"
#include "toolkit/graphics/raster.h"

void EraseDrawingWindow() {
  if (drawing.drawingWindow == nullptr) return;
  SetCurrentPort(drawing.drawingWindow);
  const Rectangle& bounds = drawing.drawingWindow->bounds;
  Rectangle local{};
  SetRectangle(local, 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top);
  EraseRectInterior(local);
  SetCurrentPort(drawing.controlWindow);
}

namespace {
// The rules each level walks, decoded before it.
DecodedRules levelRules;
}  // namespace

void DrawDocumentLevels() {
  ResetTurtleStack();
  PrepareRules();
  SetCurrentPort(drawing.drawingWindow);
  drawing.currentLevel = 0;
  if (drawing.firstLevel > 1 && drawing.firstLevel <= document.level)
    drawing.currentLevel = static_cast<int16_t>(drawing.firstLevel - 1);
  drawing.lastLevelFlag = 0;
  // No level to draw: the window still shows none of an older figure.
  if (document.level < 1) EraseDrawingWindow();
  SetCurrentPort(drawing.drawingWindow);
  while (drawing.currentLevel < document.level) {
    if (drawing.stopRequested) break;
    if (drawing.currentLevel + 1 >= document.level) drawing.lastLevelFlag = 1;
    EraseDrawingWindow();
    SetCurrentPort(drawing.drawingWindow);
    ++drawing.currentLevel;
    if (ParallelDrawingApplies()) {
      InterpretRuleInParallel(
          static_cast<float>(document.startX), static_cast<float>(document.startY),
          static_cast<float>(document.startZ), static_cast<float>(document.startHeadingXZ),
          static_cast<float>(document.startHeadingXY), static_cast<float>(document.startHeadingYZ),
          document.divisor1 * document.stepLength, drawing.currentLevel);
    } else {
      DecodeRules(&levelRules);
      WalkRule<ScreenSink>(levelRules, kSlotInitial, static_cast<float>(document.startX),
                           static_cast<float>(document.startY), static_cast<float>(document.startZ),
                           static_cast<float>(document.startHeadingXZ),
                           static_cast<float>(document.startHeadingXY),
                           static_cast<float>(document.startHeadingYZ),
                           document.divisor1 * document.stepLength, drawing.currentLevel);
    }
    if (drawing.hooks.levelDrawn != nullptr) drawing.hooks.levelDrawn();
  }
  DrawAxes();
  DrawStartMarker();
  drawing.stoppedEarly = drawing.stopRequested;
  drawing.stopRequested = 0;
}
