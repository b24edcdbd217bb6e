// Sections: dispatch, Apple, File and quit, Edit, generators and divisors,
// sizes, options, view.
#include "shell/menu_commands.h"

#include "accessories/about_box.h"
#include "accessories/help_viewer.h"
#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "files/document_file.h"
#include "files/object_export.h"
#include "platform/bounded_text.h"
#include "platform/directory.h"
#include "shell/alerts.h"
#include "shell/drawing.h"
#include "shell/preferences.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "shell/value_dialogs.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/lists/file_dialogs.h"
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

namespace {

// The put-file dialog's prompt above the name.
constexpr int kPutFilePromptItem = 6;

// Runs a file dialog on a copy of the name; the name changes only when the
// user chose one.
bool ChooseName(bool existing, char (&name)[kFileNameSize]) {
  FileReply reply{};
  CopyText(reply.fileName, name);
  Point where{};
  if (existing) {
    GetFileDialog(where, "", nullptr, 0, nullptr, nullptr, &reply);
  } else {
    PutFileDialog(where, "", name, nullptr, &reply);
  }
  if (!reply.replyOk) return false;
  CopyText(name, reply.fileName);
  return true;
}

bool Blank(const char* name) {
  for (; *name != '\0'; ++name) {
    if (*name != ' ') return false;
  }
  return true;
}

// Asks with dialog (the quit or the open question) what becomes of unsaved
// changes: 1 save, 2 cancel, 3 do not save. Return counts as 1, Escape as 2.
int AskAboutChanges(DlogRecord* dialog) {
  OpenDialog(dialog);
  int16_t item = 0;
  do {
    RunModalDialog(nullptr, &item);
  } while (item < 1 || item > 3);
  DismissWindow(dialog);
  return item;
}

// True when the document may be replaced: nothing unsaved, saved now, or
// the user chose not to save. A cancelled or failed save keeps it.
bool ChangesMayGo(DlogRecord* dialog) {
  if (documentClean != 0) return true;
  int answer = AskAboutChanges(dialog);
  if (answer == 2) return false;
  if (answer == 1) return shell.saveDocumentAs != nullptr && shell.saveDocumentAs();
  return true;
}

// The put-file dialog of the export, titled as its command so that it is
// not taken for Save As. A blank name exports nothing and keeps the old one.
bool ChooseExportName() {
  DlogRecord* dialog = dialogManager.putFileDialog;
  char title[kWindowTitleSize];
  char prompt[kItemTextSize] = "";
  DialogItem* promptItem = nullptr;
  if (dialog != nullptr) {
    CopyText(title, dialog->title);
    CopyText(dialog->title, "Export Objects");
    // The prompt says which formats the name's extension chooses.
    int16_t kind = 0;
    Rectangle box{};
    LookUpDialogItem(dialog, kPutFilePromptItem, &kind, &promptItem, &box);
    if (promptItem != nullptr) {
      CopyText(prompt, promptItem->text);
      CopyText(promptItem->text, "Name (.qx, .svg or .obj):");
    }
  }
  char name[kFileNameSize];
  CopyText(name, document.objectFileName);
  bool chosen = ChooseName(false, name) && !Blank(name);
  if (dialog != nullptr) CopyText(dialog->title, title);
  if (promptItem != nullptr) CopyText(promptItem->text, prompt);
  if (chosen) CopyText(document.objectFileName, name);
  return chosen;
}

void OpenDocument() {
  if (!ChangesMayGo(shell.openDialog)) return;
  char name[kFileNameSize];
  CopyText(name, document.documentFileName);
  if (!ChooseName(true, name)) return;
  // The file is read over the document with a copy kept: a file that is no
  // document leaves the one in place, its name and its title as they were.
  const LSystemDocument kept = document;
  uint16_t keptClean = documentClean;
  CopyText(document.documentFileName, name);
  if (!LoadDocument()) {
    document = kept;
    documentClean = keptClean;
    ReportError(21, "OpenDocument");
    return;
  }
  DrawWindowTitle(*shell.drawingWindow, document.documentFileName);
  EraseDrawingWindow();
  ShowControlValues();
  RedrawIfAutomatic();
}

}  // namespace

bool SaveDocumentAs() {
  char name[kFileNameSize];
  CopyText(name, document.documentFileName);
  if (!ChooseName(false, name) || Blank(name)) return false;
  // The document takes the new name only once it is saved under it.
  char previous[kFileNameSize];
  CopyText(previous, document.documentFileName);
  CopyText(document.documentFileName, name);
  SaveDocument();
  if (documentClean != 1) {
    CopyText(document.documentFileName, previous);
    return false;
  }
  DrawWindowTitle(*shell.drawingWindow, document.documentFileName);
  return true;
}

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

void ConfirmQuit() {
  // A save that was cancelled or failed takes the quit back: the document
  // is never lost on the way out.
  if (!ChangesMayGo(shell.quitDialog)) shell.quitRequested = 0;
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
