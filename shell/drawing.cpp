// Sections: shell state, the drawing, the stop question, the step window,
// the turn angle's text.
#include "shell/drawing.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "platform/display.h"
#include "shell/shell.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/port.h"
#include "toolkit/windows/window_manager.h"

ShellState shell;

void ResetShell() {
  delete shell.figureImage;
  shell = ShellState{};
}

namespace {

// Every rule expansion polls here: a latched state, and the display
// serviced when due, so that the poll costs a few nanoseconds.
void PollForStop() {
  ServiceDisplayWhenDue();
  const InputRecord& input = display.input;
  if (input.buttonDown || input.pressLatched) HandleDrawInterrupt();
}

void KeepFigure() {
  if (shell.drawingWindow == nullptr) return;
  delete shell.figureImage;
  shell.figureImage = new SavedImage{};
  const Rectangle& r = shell.drawingWindow->bounds;
  SaveImage(r.left, r.top, r.right, r.bottom, *shell.figureImage);
}

int16_t Whole(float value) {
  float truncated = std::trunc(value);
  if (!(truncated >= -32768.0f)) return -32768;
  if (truncated > 32767.0f) return 32767;
  return static_cast<int16_t>(truncated);
}

}  // namespace

// ---- the drawing ---------------------------------------------------------------

void DrawDocument() {
  InputEvent unused{};
  // The press that started the drawing must not stop it: wait for its
  // release and forget it.
  DrainEvents(0xFFFF, unused);
  bool stepping = document.stepMode != 0 && shell.stepWindow != nullptr;
  if (stepping) {
    PresentWindow(shell.stepWindow);
    DrawDialogItems(shell.stepWindow);
  }
  SetCurrentPort(shell.drawingWindow);
  SetBusyIndicator(shell.busyCursor);
  ReadControlValues();
  drawing.drawingWindow = shell.drawingWindow;
  drawing.controlWindow = shell.controlDialog;
  drawing.hooks.pollInterrupt = PollForStop;
  drawing.hooks.pollOnlyWithWork = true;
  drawing.hooks.showStepInfo = ShowStepInfo;
  DrawDocumentLevels();
  if (stepping) DismissWindow(shell.stepWindow);
  KeepFigure();
  SetCurrentPort(shell.controlDialog);
  SetBusyIndicator(arrowCursor);
  PresentScreenNow();
}

void ReadControlValues() {
  if (shell.controlDialog == nullptr) return;
  GetItemInt(shell.controlDialog, 5, &document.level, 0, kMaxLevel);
  GetItemReal(shell.controlDialog, 10, &document.turnAngle, 0.0f, 360.0f);
  ShowTurnAngle(document.turnAngle);
}

// ---- the stop question -----------------------------------------------------------

void HandleDrawInterrupt() {
  InputEvent unused{};
  DrainEvents(0xFFFF, unused);
  SetBusyIndicator(arrowCursor);
  drawing.stopRequested = RunOkCancelDialog(shell.stopDialog) ? 1 : 0;
  SetBusyIndicator(shell.busyCursor);
  SetCurrentPort(shell.drawingWindow);
}

// ---- the step window -------------------------------------------------------------

void ShowStepInfo(char symbol) {
  DlogRecord* step = shell.stepWindow;
  if (step == nullptr) return;
  SetCurrentPort(step);
  const TurtleState& turtle = interpreter.turtle;
  // The level being drawn: the driver has already counted it in.
  SetItemTextByNumber(step, 20, FormatInt(drawing.currentLevel));
  char shown[3] = {' ', symbol, '\0'};
  SetItemTextByNumber(step, 10, shown);
  SetItemTextByNumber(step, 14, FormatInt(Whole(turtle.headingXZ)));
  SetItemTextByNumber(step, 15, FormatInt(Whole(turtle.headingYZ)));
  SetItemTextByNumber(step, 16, FormatInt(Whole(turtle.headingXY)));
  SetItemTextByNumber(step, 13, FormatInt(Whole(turtle.x)));
  SetItemTextByNumber(step, 12, FormatInt(Whole(turtle.y)));
  SetItemTextByNumber(step, 5, FormatInt(Whole(turtle.z)));
  SetCurrentPort(shell.drawingWindow);
  PresentScreenNow();
  for (;;) {
    if (SpaceBarPressed()) return;
    if (IsButtonDown()) {
      HandleDrawInterrupt();
      return;
    }
    // Nobody is left to press the space bar: stop instead of waiting for ever.
    if (display.input.closeRequested || !display.open) {
      drawing.stopRequested = 1;
      return;
    }
    WaitForDisplayInput(100);
  }
}

// ---- the turn angle's text -------------------------------------------------------

const char* FormatTurnAngle(float angle) {
  char* shown = shell.turnAngleText;
  const size_t size = sizeof shell.turnAngleText;
  if (angle == std::trunc(angle) && std::fabs(angle) < 32768.0f) {
    std::snprintf(shown, size, "%3d", static_cast<int>(angle));
    return shown;
  }
  for (int decimals = 1; decimals <= 6; ++decimals) {
    std::snprintf(shown, size, "%.*f", decimals, static_cast<double>(angle));
    if (std::strtof(shown, nullptr) == angle) return shown;
  }
  return shown;
}

void ShowTurnAngle(float angle) {
  if (shell.controlDialog == nullptr) return;
  SetItemTextByNumber(shell.controlDialog, 10, FormatTurnAngle(angle));
}
