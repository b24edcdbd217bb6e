// Sections: choosing names, open, the clipboard, save, export, quit.
#include "shell/file_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/drawing_plan.h"
#include "engine/segment_forecast.h"
#include "files/document_file.h"
#include "files/object_export.h"
#include "files/share_link.h"
#include "files/vector_files.h"
#include "platform/bounded_text.h"
#include "platform/clipboard.h"
#include "platform/directory.h"
#include "platform/display.h"
#include "platform/file_replace.h"
#include "platform/program_places.h"
#include "platform/staged_outputs.h"
#include "shell/alerts.h"
#include "shell/drawing.h"
#include "shell/recovery.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "shell/value_dialogs.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/events.h"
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

}  // namespace

void TellNameRefused(NameRefusal refusal) {
  if (refusal == NameRefusal::tooLong) ReportError(kNameTooLongError, "TellNameRefused");
  if (refusal == NameRefusal::controlCharacter) ReportError(kNameControlError, "TellNameRefused");
}

namespace {

bool Blank(const char* name) {
  for (; *name != '\0'; ++name) {
    if (*name != ' ') return false;
  }
  return true;
}

// Asks with dialog (the quit or the open question) what becomes of unsaved
// changes: kSaveChangesItem, kKeepChangesItem or kDropChangesItem.
int AskAboutChanges(DlogRecord* dialog) {
  OpenDialog(dialog);
  int16_t item = 0;
  do {
    RunModalDialog(nullptr, &item);
  } while (item < kSaveChangesItem || item > kDropChangesItem);
  DismissWindow(dialog);
  return item;
}

// True when the document may be replaced: nothing unsaved, saved now, or
// the user chose not to save. A cancelled or failed save keeps it.
bool AnswerLetsChangesGo(int answer) {
  if (answer == kKeepChangesItem) return false;
  if (answer == kSaveChangesItem) return shell.saveDocumentAs != nullptr && shell.saveDocumentAs();
  return true;
}

bool ChangesMayGo(DlogRecord* dialog) {
  return !DocumentUnsaved() || AnswerLetsChangesGo(AskAboutChanges(dialog));
}

}  // namespace

// ---- open ------------------------------------------------------------------------

bool LoadDocument() {
  if (!ReadDocumentFile(document.documentFileName)) return false;
  TakeDocumentAsSaved();
  shell.documentInFile = 1;
  return true;
}

void OpenDocument() {
  if (!ChangesMayGo(shell.openDialog)) return;
  char name[kFileNameSize];
  CopyText(name, document.documentFileName);
  if (!ChooseName(true, name)) return;
  OpenDocumentNamed(name, "OpenDocument");
}

bool OpenDocumentNamed(const char* name, const char* routine) {
  // The file is read over the document with a copy kept: a file that is no
  // document leaves the one in place, its name and its title as they were.
  const LSystemDocument kept = document;
  CopyText(document.documentFileName, name);
  if (!LoadDocument()) {
    document = kept;
    ReportError(kFileNotOpenedError, routine, LastDocumentReadError());
    return false;
  }
  // The recovered document, if it was on the screen, made way by choice.
  ForgetRecoveredDocument();
  DrawWindowTitle(*drawing.drawingWindow, document.documentFileName);
  EraseDrawingWindow();
  ShowControlValues();
  if (document.autoRedraw) DrawDocument();
  return true;
}

void OpenStartFile(const char* path) {
  // As File > Open leaves it: the program in the file's folder, which a
  // Save writes to, and the file under its own name.
  const char* name = FileNameOf(path);
  const std::string folder(path, static_cast<size_t>(name - path));
  bool found = folder.empty() || ChangeFolder(folder.c_str());
  if (!found || *name == '\0' || std::strlen(name) >= kFileNameSize) {
    const int cause = !found ? errno : *name == '\0' ? EISDIR : ENAMETOOLONG;
    ReportError(kFileNotOpenedError, "OpenStartFile", FileErrorText(cause));
    return;
  }
  OpenDocumentNamed(name, "OpenStartFile");
}

void OpenGivenFile() {
  char path[kGivenFileSize];
  CopyText(path, display.input.givenFile);
  display.input.givenFile[0] = '\0';
  if (!ChangesMayGo(shell.openDialog)) return;
  OpenStartFile(path);
}

// ---- the clipboard ---------------------------------------------------------------

void CopyDocument() {
  // The turn angle typed into the control window is the one copied, as saved.
  ReadControlValues();
  PutClipboardText(DocumentFileText(document.documentFileName, document.level));
}

void PasteDocument() {
  ClipboardText pasted = TakeClipboardText();
  // The page's Share link is the document it holds; a damaged one is no
  // document, as an empty text is.
  std::string linked;
  if (!pasted.overLimit) {
    const ShareLinkRead link = ReadShareLink(pasted.text, kClipboardLimit, linked);
    if (link != ShareLinkRead::notALink) pasted.text = linked;
  }
  // The text is read before anything is asked: one that holds no document
  // changes nothing.
  const LSystemDocument kept = document;
  if (pasted.overLimit || !ReadDocumentText(pasted.text)) {
    document = kept;
    ReportError(kFileNotOpenedError, "PasteDocument",
                pasted.overLimit ? FileErrorText(EFBIG) : LastDocumentReadError());
    return;
  }
  const LSystemDocument read = document;
  document = kept;
  if (!ChangesMayGo(shell.openDialog)) return;
  // The pasted document takes the name in force, and is not saved under it.
  char name[kFileNameSize];
  CopyText(name, document.documentFileName);
  const uint8_t windowSize = document.preferenceFlags[kWindowSizeIndexByte];
  document = read;
  CopyText(document.documentFileName, name);
  document.preferenceFlags[kWindowSizeIndexByte] = windowSize;
  EraseDrawingWindow();
  ShowControlValues();
  if (document.autoRedraw) DrawDocument();
}

// ---- save ------------------------------------------------------------------------

namespace {

// Asks for the level to store and writes the document under its name.
bool SaveUnderName() {
  int16_t level = document.level;
  if (shell.saveLevelDialog != nullptr) level = ChooseSaveLevel(level);
  ReadControlValues();  // the turn angle typed into the control window is the one stored
  if (!WriteDocumentFile(document.documentFileName, document.documentFileName, level)) {
    const int cause = errno;  // the save's own reason, before the alert's calls
    if (shell.alertDialog != nullptr)
      ReportError(kFileNotSavedError, "SaveDocument", FileErrorText(cause));
    return false;
  }
  TakeDocumentAsSaved();
  shell.documentInFile = 1;
  ForgetRecoveredDocument();
  return true;
}

// The files the program reads at start-up: its data, and the preferences,
// which are the user's own file (in the start folder when run from a build).
constexpr const char* kProgramDataFiles[] = {"XResource", "TMSRB.FON", "COURB.FON", "Tarvo.hlp",
                                             "Tarvo.Prf"};
constexpr const char kPreferencesFile[] = "Tarvo.Prf";

bool IsProgramFileName(const char* name) {
  for (const char* own : kProgramDataFiles) {
    if (SameTarget(name, DataFilePath(own).c_str())) return true;
  }
  return SameTarget(name, UserFilePath(kPreferencesFile).c_str());
}

// True, after the alert that says so, when name is one of the program's
// own files: neither a document nor an export may go there.
bool RefusedAsProgramFile(const char* name) {
  if (!IsProgramFileName(name)) return false;
  if (shell.alertDialog != nullptr) ReportError(kProgramFileError, "RefusedAsProgramFile");
  return true;
}

// True when name may be written: not one of the program's own files, and
// not an existing file unless the user said to replace it.
bool MayWriteName(const char* name) {
  if (RefusedAsProgramFile(name)) return false;
  if (!PathExists(name) || shell.replaceDialog == nullptr) return true;
  char question[kItemTextSize];
  std::snprintf(question, sizeof question, "Replace %s?", name);
  SetItemTextByNumber(shell.replaceDialog, kReplaceQuestionItem, question);
  return RunOkCancelDialog(shell.replaceDialog);
}

}  // namespace

bool SaveDocument() {
  if (shell.documentInFile == 0) return SaveDocumentAs();
  return SaveUnderName();
}

bool SaveDocumentAs() {
  char name[kFileNameSize];
  CopyText(name, document.documentFileName);
  if (!ChooseName(false, name) || Blank(name) || !MayWriteName(name)) return false;
  // The document takes the new name only once it is saved under it.
  char previous[kFileNameSize];
  CopyText(previous, document.documentFileName);
  CopyText(document.documentFileName, name);
  if (!SaveUnderName()) {
    CopyText(document.documentFileName, previous);
    return false;
  }
  DrawWindowTitle(*drawing.drawingWindow, document.documentFileName);
  return true;
}

// ---- export ----------------------------------------------------------------------

namespace {

// Exports whose forecast passes this size ask first.
constexpr double kLargeExportBytes = 500e6;
// And those whose drawing walks more symbols than this, about 20 s: rules
// that draw little may take long all the same.
constexpr double kLongExportSteps = 4e9;

// True when the export may go on: its forecast size is modest, or the user
// said yes to it.
bool ExportSizeAccepted(ExportFormat format) {
  if (shell.yesNoDialog == nullptr) return true;
  const DrawingForecast& forecast = drawingPlan.forecast;
  double bytes = ForecastExportBytes(format, drawingPlan);
  double steps = forecast.steps.more ? 1e30 : static_cast<double>(forecast.steps.value);
  if (bytes <= kLargeExportBytes && steps <= kLongExportSteps) return true;
  char question[kItemTextSize];
  if (bytes <= kLargeExportBytes) {
    std::snprintf(question, sizeof question,
                  "The drawing will take long: about %.0f million steps. Export it?",
                  std::min(steps / 1e6, 1e18));
  } else if (bytes < 1e15) {
    std::snprintf(question, sizeof question, "The file will be about %.0f MB. Export it?",
                  bytes / 1e6);
  } else {
    std::snprintf(question, sizeof question, "The file would be far too large to write.");
  }
  SetItemTextByNumber(shell.yesNoDialog, kYesNoQuestionItem, question);
  return RunOkCancelDialog(shell.yesNoDialog);
}

// A finished export says where it went and how much it holds, in a note
// that the next event takes away.
void NoteExportWritten(uint64_t count, const char* what) {
  char note[kStatusNoteSize];
  std::snprintf(note, sizeof note, "Exported %s: %llu %s", FileNameOf(document.objectFileName),
                static_cast<unsigned long long>(count), what);
  ShowStatusNote(note);
}

// The export's name as the dialog first offers it: the document's name
// with the extension of the last export (.qx at first), so koch.ls gives
// koch.qx.
void OfferExportName(char (&name)[kFileNameSize]) {
  const char* documentName = FileNameOf(document.documentFileName);
  const char* documentDot = std::strrchr(documentName, '.');
  const size_t stem = documentDot != nullptr && documentDot != documentName
                          ? static_cast<size_t>(documentDot - documentName)
                          : std::strlen(documentName);
  const char* lastName = FileNameOf(document.objectFileName);
  const char* extension = std::strrchr(lastName, '.');
  if (extension == nullptr || extension == lastName) extension = ".qx";
  // The stem gives way where both would not fit.
  const size_t limit = kFileNameSize - 1;
  const size_t room = limit - std::min(std::strlen(extension), limit);
  std::snprintf(name, sizeof name, "%.*s%s", static_cast<int>(std::min(stem, room)), documentName,
                extension);
}

}  // namespace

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
      CopyText(promptItem->text, "Name (.qx, .svg, .obj, .gif):");
    }
  }
  char name[kFileNameSize];
  OfferExportName(name);
  bool chosen = ChooseName(false, name) && !Blank(name);
  if (dialog != nullptr) CopyText(dialog->title, title);
  if (chosen && RefusedAsProgramFile(name)) chosen = false;
  if (promptItem != nullptr) CopyText(promptItem->text, prompt);
  if (chosen) CopyText(document.objectFileName, name);
  return chosen;
}

void SaveObjectsEvent() {
  // The level the drawing will use, for the plan that the size question,
  // the drawing and the export's count all read.
  ReadControlValues();
  PlanDrawing();
  ExportFormat format = ExportFormatForName(document.objectFileName);
  if (!ExportSizeAccepted(format)) return;
  if (format != ExportFormat::objectFile) {
    std::string error;
    if (WriteVectorExport(format, document.objectFileName, DrawPlannedDocument, &error)) {
      // The file holds what the window showed; the user learns it is not all.
      if (LastVectorExport().stopped) {
        ReportError(kDrawingStoppedAlert, "SaveObjectsEvent");
      } else {
        NoteExportWritten(LastVectorExport().lines, format == ExportFormat::svg   ? "lines"
                                                    : format == ExportFormat::gif ? "frames"
                                                                                  : "segments");
      }
      return;
    }
    if (LastVectorExport().outOfMemory) {
      ReportError(kOutOfMemoryError, "SaveObjectsEvent");
      return;
    }
    ReportError(kFileNotSavedError, "SaveObjectsEvent", error.c_str());
    return;
  }
  if (ExportObjects(document.objectFileName, DrawPlannedDocument)) {
    if (drawing.stoppedEarly) {
      char message[kItemTextSize];
      std::snprintf(message, sizeof message, "Drawing stopped: the file holds %d objects",
                    static_cast<int>(ExportedObjectCount()));
      ReportMessage(message);
    } else {
      NoteExportWritten(static_cast<uint64_t>(ExportedObjectCount()), "objects");
    }
    return;
  }
  if (LastExportResult() == ExportResult::noMemory) {
    ReportError(kOutOfMemoryError, "SaveObjectsEvent");
    return;
  }
  ReportError(kFileNotSavedError, "SaveObjectsEvent", LastExportError());
}

// ---- quit ------------------------------------------------------------------------

void ConfirmQuit() {
  // A save that was cancelled or failed takes the quit back: the document
  // is never lost on the way out.
  if (!DocumentUnsaved()) return;
  const int answer = AskAboutChanges(shell.quitDialog);
  if (answer == kKeepChangesItem && dialogManager.choiceKey == kChoiceByCloseRequest) {
    // The window closed again while asked, or a run with nobody to answer:
    // the program ends as on a signal, the changes kept for the next start.
    if (!KeepRecoveredDocument()) shell.quitRequested = 0;
    return;
  }
  if (!AnswerLetsChangesGo(answer)) shell.quitRequested = 0;
}
