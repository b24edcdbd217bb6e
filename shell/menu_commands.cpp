// Sections: dispatch, Apple, File and quit, Edit, generators and divisors,
// sizes, options, view.
#include "shell/menu_commands.h"

#include "accessories/about_box.h"
#include "accessories/help_viewer.h"
#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "platform/bounded_text.h"
#include "platform/directory.h"
#include "shell/alerts.h"
#include "shell/drawing.h"
#include "shell/file_commands.h"
#include "shell/preferences.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "shell/value_dialogs.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/windows/window_manager.h"

namespace {

constexpr double kQuarterTurnBack = 4.7123889795;  // 270 degrees

void RedrawIfAutomatic() {
  if (document.autoRedraw) DrawDocument();
}

}  // namespace

// ---- dispatch ------------------------------------------------------------------

void HandleMenuChoice(MenuChoice choice) {
  if (choice == 0) return;
  int item = HighWord(choice);
  switch (LowWord(choice)) {
    case 400:
      HandleAppleChoice(item);
      break;
    case 401:
      HandleFileChoice(item);
      break;
    case 402:
      HandleEditChoice(item);
      break;
    case 403:
      HandleGeneratorChoice(item);
      break;
    case 404:
      HandleDivisorChoice(item);
      break;
    case 405:
      HandleSizeChoice(item);
      break;
    case 406:
      HandleOptionsChoice(item);
      break;
    case 407:
      HandleViewChoice(item);
      break;
    default:
      break;
  }
}

// ---- Apple ---------------------------------------------------------------------

void HandleAppleChoice(int item) {
  if (item == 1) ShowAboutBox(shell.aboutDialog);
  // The help file lives beside the program, whatever folder a dialog moved to.
  if (item == 2 && !ShowHelp(ProgramFilePath("Tarvo.hlp").c_str()))
    ReportError(12, "HandleAppleChoice");
}

// ---- File and quit -------------------------------------------------------------

void HandleFileChoice(int item) {
  switch (item) {
    case 1:
      OpenDocument();
      break;
    case 2:
      SaveDocument();
      break;
    case 3:
      SaveDocumentAs();
      break;
    case 4:
      if (ChooseExportName()) SaveObjectsEvent();
      break;
    case 5:
      shell.quitRequested = 1;
      if (documentClean == 0) ConfirmQuit();
      break;
    default:
      break;
  }
}

// ---- Edit ----------------------------------------------------------------------

void HandleEditChoice(int item) {
  if (item == 6) DoPreferences();
}

// ---- generators and divisors -----------------------------------------------------

void HandleGeneratorChoice(int item) {
  static const char* const kPrompts[7] = {
      "Enter the d generator string", "Enter the D generator string",
      "Enter the L generator string", "Enter the R generator string",
      "Enter the X generator string", "Enter the Y generator string",
      "Enter the T generator string",
  };
  if (item < 1 || item > 7) return;
  EnterString(kPrompts[item - 1], document.ruleTable[item]);
  documentClean = 0;
}

void HandleDivisorChoice(int item) {
  static const char* const kPrompts[3] = {"Enter the divisor", "Enter the divisor #2",
                                          "Enter the divisor #3"};
  float* const divisors[3] = {&document.divisor1, &document.divisor2, &document.divisor3};
  if (item < 1 || item > 3) return;
  documentClean = 0;
  EnterNumber(kPrompts[item - 1], divisors[item - 1]);
}

// ---- sizes -----------------------------------------------------------------------

void SetWindowSize(int item) {
  if (item < 1 || item > 4) return;
  EraseDrawingWindow();
  for (int i = 1; i <= 4; ++i)
    SetMenuItemCheck(shell.sizeMenu, i, false);
  documentClean = 0;
  document.preferenceFlags[kWindowSizeIndexByte] = static_cast<uint8_t>(item - 1);
  SetMenuItemCheck(shell.sizeMenu, item, true);
  WindowSize size = DrawingWindowSize(item - 1);
  SetCurrentPort(shell.drawingWindow);
  delete shell.figureImage;
  shell.figureImage = nullptr;
  ResizeWindow(shell.drawingWindow, size.width, size.height, shell.drawingWindowLeft);
  // The new window shows the drawing's background, not the window colour.
  SetCurrentPort(shell.drawingWindow);
  const Rectangle& bounds = shell.drawingWindow->bounds;
  Rectangle content{};
  SetRectangle(content, 0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top);
  EraseRectInterior(content);
}

void HandleSizeChoice(int item) {
  if (item < 1 || item > 4) return;
  SetWindowSize(item);
  RedrawIfAutomatic();
  SetCurrentPort(shell.drawingWindow);
}

// ---- options ---------------------------------------------------------------------

void HandleOptionsChoice(int item) {
  switch (item) {
    case 1:
      DoStartHeadingsDialog();
      break;
    case 2:
      DoStepLengthDialog();
      break;
    case 3:
      DoStartPositionDialog();
      break;
    case 4:
      shell.autoRepeat =
          static_cast<uint8_t>(ToggleMenuFlag(shell.optionsMenu, shell.autoRepeat, 4));
      break;
    case 5:
      document.autoRedraw =
          static_cast<uint8_t>(ToggleMenuFlag(shell.optionsMenu, document.autoRedraw, 5));
      break;
    case 6:
      document.stepMode =
          static_cast<uint8_t>(ToggleMenuFlag(shell.optionsMenu, document.stepMode, 6));
      break;
    default:
      break;
  }
}

// ---- view ------------------------------------------------------------------------

void HandleViewChoice(int item) {
  auto preset = [](double y, double x) {
    documentClean = 0;
    document.viewAngleY = y;
    document.viewAngleX = x;
    document.viewAngleZ = 0.0;
    RedrawIfAutomatic();
  };
  switch (item) {
    case 1:
      preset(0.0, 0.0);
      break;
    case 2:
      preset(kQuarterTurnBack, 0.0);
      break;
    case 3:
      preset(0.0, kQuarterTurnBack);
      break;
    case 4:
      DoViewAnglesDialog();
      break;
    case 5:
      DoZoomDialog();
      break;
    case 6:
      document.hideStartMarker =
          static_cast<uint8_t>(ToggleMenuFlag(shell.viewMenu, document.hideStartMarker, 6));
      RedrawIfAutomatic();
      break;
    case 7:
      document.hideAxes =
          static_cast<uint8_t>(ToggleMenuFlag(shell.viewMenu, document.hideAxes, 7));
      RedrawIfAutomatic();
      break;
    default:
      break;
  }
}
