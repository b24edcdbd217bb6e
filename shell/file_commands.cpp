// Sections: choosing names, open, save, export, quit.
#include "shell/file_commands.h"

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "files/document_file.h"
#include "files/object_export.h"
#include "platform/bounded_text.h"
#include "shell/alerts.h"
#include "shell/drawing.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "shell/value_dialogs.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/lists/file_dialogs.h"
#include "toolkit/windows/window_manager.h"

// ---- choosing names ------------------------------------------------------------

namespace {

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

}  // namespace

// ---- open ------------------------------------------------------------------------

bool LoadDocument() {
  return ReadDocumentFile(document.documentFileName);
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
  if (document.autoRedraw) DrawDocument();
}

// ---- save ------------------------------------------------------------------------

void SaveDocument() {
  int16_t level = document.level;
  if (shell.saveLevelDialog != nullptr) level = ChooseSaveLevel(level);
  ReadControlValues();  // the turn angle typed into the control window is the one stored
  if (!WriteDocumentFile(document.documentFileName, document.documentFileName, level)) {
    if (shell.alertDialog != nullptr) ReportError(20, "SaveDocument");
    return;
  }
  documentClean = 1;
}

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

// ---- export ----------------------------------------------------------------------

// The put-file dialog of the export, titled as its command so that it is
// not taken for Save As. A blank name exports nothing and keeps the old one.
bool ChooseExportName() {
  DlogRecord* dialog = dialogManager.putFileDialog;
  char title[kWindowTitleSize];
  if (dialog != nullptr) {
    CopyText(title, dialog->title);
    CopyText(dialog->title, "Export Objects");
  }
  char name[kFileNameSize];
  CopyText(name, document.objectFileName);
  bool chosen = ChooseName(false, name) && !Blank(name);
  if (dialog != nullptr) CopyText(dialog->title, title);
  if (chosen) CopyText(document.objectFileName, name);
  return chosen;
}

void SaveObjectsEvent() {
  const uint16_t clean = documentClean;
  if (ExportObjects(document.objectFileName, DrawDocument)) return;
  if (LastExportResult() == ExportResult::noMemory) {
    ReportError(1, "SaveObjectsEvent");
    return;
  }
  // Nothing was saved: the document is as clean or as changed as before.
  documentClean = clean;
  ReportError(20, "SaveObjectsEvent");
}

// ---- quit ------------------------------------------------------------------------

void ConfirmQuit() {
  // A save that was cancelled or failed takes the quit back: the document
  // is never lost on the way out.
  if (!ChangesMayGo(shell.quitDialog)) shell.quitRequested = 0;
}
