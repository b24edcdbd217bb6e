// Sections: the drawing, the stop question, the step window,
// the turn angle's text.
#include "shell/drawing.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/drawing_plan.h"
#include "engine/interpreter.h"
#include "engine/parallel_drawing.h"
#include "engine/projection.h"
#include "engine/segment_forecast.h"
#include "platform/bounded_text.h"
#include "platform/display.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/colour_roles.h"
#include "toolkit/graphics/port.h"
#include "toolkit/graphics/raster.h"
#include "toolkit/graphics/text.h"
#include "toolkit/windows/window_manager.h"

namespace {

// Every rule expansion polls here: a latched state, and the display
// serviced when due, so that the poll costs a few nanoseconds.
void PollForStop() {
  ServiceDisplayWhenDue();
  ShowProgressWhenDue();
  if (drawing.stopRequested) return;  // answered: the drawing is unwinding
  // Escape asks as a press does; the keys before it go with it.
  if (PressPending() || TakeEscapeKey()) HandleDrawInterrupt();
}

void ForgetFigure() {
  shell.figureImage = SavedImage{};
}

// What the drawing window shows as the drawing ends, stopped or not.
void KeepFigure() {
  ForgetFigure();
  if (drawing.drawingWindow == nullptr) return;
  const Rectangle& r = drawing.drawingWindow->bounds;
  SaveImage(r.left, r.top, r.right, r.bottom, shell.figureImage);
}

// The nearest whole number, held to 16 bits: a turtle at -49.9999 is shown
// at -50, where it is drawn.
int16_t Whole(float value) {
  float rounded = std::round(value);
  if (!(rounded >= -32768.0f)) return -32768;
  if (rounded > 32767.0f) return 32767;
  return static_cast<int16_t>(rounded);
}

}  // namespace

// ---- progress ------------------------------------------------------------------

namespace {

// A drawing longer than this shows how far it is.
constexpr uint32_t kProgressDelayMicros = 500000;
constexpr uint64_t kProgressIntervalMicros = 250000;

}  // namespace

void StartProgress() {
  ShellState::DrawingProgress& p = shell.progress;
  const DrawingForecast& forecast = drawingPlan.forecast;
  p.startMicros = MonotonicMicros();
  p.lastMicros = 0;
  // Steps, not segments: symbols that draw nothing take time all the same.
  p.startSteps = interpreter.stepCount;
  p.totalSteps = forecast.steps.more ? 0 : forecast.steps.value;
  p.percentShown = -1;
  if (p.delayMicros == 0) p.delayMicros = kProgressDelayMicros;
}

void ShowProgressWhenDue() {
  ShellState::DrawingProgress& p = shell.progress;
  if (p.totalSteps == 0) return;
  uint64_t now = MonotonicMicros();
  if (now - p.startMicros < p.delayMicros || now - p.lastMicros < kProgressIntervalMicros) return;
  p.lastMicros = now;
  int percent = ProgressPercent(interpreter.stepCount - p.startSteps, p.totalSteps);
  if (percent == p.percentShown) return;
  p.percentShown = static_cast<int16_t>(percent);
  // The figure goes on in its own colour.
  const int figureColor = CurrentColor();
  // Fits the indicator's 14 characters.
  char text[24];
  std::snprintf(text, sizeof text, "Drawing... %d%%", percent);
  SetBusyText(text);
  SelectColor(figureColor);
}

// ---- the drawing ---------------------------------------------------------------

namespace {

// The drawing, with a plan of its own unless the caller made one.
void DrawFigure(bool planHere) {
  InputEvent unused{};
  // The press that started the drawing must not stop it: wait for its
  // release and forget it.
  DrainEvents(0xFFFF, unused);
  // The figure kept for redraws is the one this drawing replaces: a window
  // taken away meanwhile (the step window after a stop question) must not
  // bring it back over the new one.
  ForgetFigure();
  bool stepping = document.stepMode != 0 && shell.stepWindow != nullptr;
  if (stepping) {
    PresentWindow(shell.stepWindow);
    DrawDialogItems(shell.stepWindow);
  }
  SetCurrentPort(drawing.drawingWindow);
  SetBusyIndicator(shell.busyCursor);
  ReadControlValues();
  if (planHere) PlanDrawing();
  StartProgress();
  drawing.controlWindow = shell.controlDialog;
  drawing.hooks.pollInterrupt = PollForStop;
  drawing.hooks.pollOnlyWithWork = true;
#ifdef __EMSCRIPTEN__
  // The page's poll yields to the browser: it runs between slices of the walk.
  drawing.hooks.pollOutsideWalk = true;
#endif
  drawing.hooks.showStepInfo = ShowStepInfo;
  DrawPlannedLevels();
  if (stepping) DismissWindow(shell.stepWindow);
  // Keys typed while the figure was drawn were meant for nothing that is
  // there now: a Return would draw it all again, Alt+Q would ask late.
  TakePendingInput();
  DiscardKeys();
  KeepFigure();
  // The drawing went over a control window kept in front: it comes back.
  if (shell.controlsInFront != 0) ShowControlWindow();
  SetCurrentPort(shell.controlDialog);
  SetBusyIndicator(arrowCursor);
  PresentScreenNow();
}

}  // namespace

void DrawDocument() {
  DrawFigure(true);
}

void DrawPlannedDocument() {
  DrawFigure(false);
}

void ShowKeptFigure() {
  if (drawing.drawingWindow == nullptr) return;
  SetCurrentPort(drawing.drawingWindow);
  const Rectangle& r = drawing.drawingWindow->bounds;
  // An empty figure (none kept, or one forgotten) matches no window.
  if (shell.figureImage.width == r.right - r.left + 1 &&
      shell.figureImage.height == r.bottom - r.top + 1) {
    RestoreImage(r.left, r.top, shell.figureImage, kRestoreAsSaved);
  }
  DrawAxes();
  DrawStartMarker();
  SetCurrentPort(shell.controlDialog);
}

bool ReadControlValues() {
  if (shell.controlDialog == nullptr) return false;
  const int16_t level = document.level;
  const float angle = document.turnAngle;
  // The fields as typed, then the limits every drawing and save keeps.
  GetItemInt(shell.controlDialog, kLevelField, &document.level, INT16_MIN, INT16_MAX);
  char typed[kItemReadSize];
  GetItemTextByNumber(shell.controlDialog, kTurnAngleField, typed);
  // The text shown for an angle need not read back as that angle: unless
  // the user changed it, the angle stays the one it was made from.
  if (std::strcmp(typed, shell.shownTurnAngleText) == 0) {
    document.turnAngle = shell.shownTurnAngle;
  } else {
    GetItemReal(shell.controlDialog, kTurnAngleField, &document.turnAngle, -FLT_MAX, FLT_MAX);
  }
  HoldControlValues();
  SetItemTextByNumber(shell.controlDialog, kLevelField, FormatInt(document.level));
  ShowTurnAngle(document.turnAngle);
  return document.level != level || document.turnAngle != angle;
}

// ---- the stop question -----------------------------------------------------------

void HandleDrawInterrupt() {
  InputEvent unused{};
  // The question shows the figure as far as the walk has come, and a stop
  // keeps that much, on however many threads the level is drawn.
  SettleParallelDrawing();
  // The question comes at the press, while the button may still be held:
  // the dialog's loop waits for the release before it takes a choice.
  ForgetPress();
  // The indicator and the dialog draw in colours of their own; the figure
  // goes on in the colour it was drawn in.
  const int figureColor = CurrentColor();
  SetBusyIndicator(arrowCursor);
  drawing.stopRequested = RunOkCancelDialog(shell.stopDialog) ? 1 : 0;
  SetBusyIndicator(shell.busyCursor);
  shell.progress.percentShown = -1;
  SelectColor(figureColor);
  // The dialog answers as the button goes down. Until it comes up again
  // the drawing's poll would take the same press for a new one and ask
  // again: wait for the release and forget the press. The indicator is
  // back first: the drawing is not over while the button is held.
  DrainEvents(0xFFFF, unused);
  SetCurrentPort(drawing.drawingWindow);
}

// ---- the step window -------------------------------------------------------------

void ShowStepInfo(char symbol) {
  DlogRecord* step = shell.stepWindow;
  if (step == nullptr) return;
  SetCurrentPort(step);
  const TurtleState& turtle = interpreter.turtle;
  // The level being drawn: the driver has already counted it in.
  SetItemTextByNumber(step, kStepLevelField, FormatInt(drawing.currentLevel));
  char shown[3] = {' ', symbol, '\0'};
  SetItemTextByNumber(step, kStepSymbolField, shown);
  SetItemTextByNumber(step, kStepHeadingXZField, FormatInt(Whole(turtle.headingXZ)));
  SetItemTextByNumber(step, kStepHeadingYZField, FormatInt(Whole(turtle.headingYZ)));
  SetItemTextByNumber(step, kStepHeadingXYField, FormatInt(Whole(turtle.headingXY)));
  SetItemTextByNumber(step, kStepXField, FormatInt(Whole(turtle.x)));
  SetItemTextByNumber(step, kStepYField, FormatInt(Whole(turtle.y)));
  SetItemTextByNumber(step, kStepZField, FormatInt(Whole(turtle.z)));
  SetCurrentPort(drawing.drawingWindow);
  PresentScreenNow();
  for (;;) {
    // Escape first: a space typed before it must not step past the question.
    if (IsButtonDown() || TakeEscapeKey()) {
      HandleDrawInterrupt();
      return;
    }
    if (SpaceBarPressed()) return;
    // Nobody is left to press the space bar: stop instead of waiting for ever.
    if (InputEnded()) {
      drawing.stopRequested = 1;
      return;
    }
    WaitForInput(100);
  }
}

// ---- the turn angle's text -------------------------------------------------------

const char* FormatTurnAngle(float angle) {
  FormatTurnAngleText(angle, shell.turnAngleText, sizeof shell.turnAngleText);
  return shell.turnAngleText;
}

void ShowTurnAngle(float angle) {
  if (shell.controlDialog == nullptr) return;
  SetItemTextByNumber(shell.controlDialog, kTurnAngleField, FormatTurnAngle(angle));
  shell.shownTurnAngle = angle;
  CopyText(shell.shownTurnAngleText, shell.turnAngleText);
}
