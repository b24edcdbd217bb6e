// The program's export command, apart from the export itself so that tools
// can link the export without the program's dialogs.
#include <cstdio>
#include <string>

#include "engine/document.h"
#include "engine/rules.h"
#include "engine/segment_forecast.h"
#include "files/object_export.h"
#include "files/vector_files.h"
#include "shell/alerts.h"
#include "shell/drawing.h"
#include "shell/shell.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"

namespace {

// Exports whose forecast passes this size ask first.
constexpr double kLargeExportBytes = 500e6;
// The question's text item in the yes/no dialog.
constexpr int kQuestionTextItem = 3;

// True when the export may go on: its forecast size is modest, or the user
// said yes to it.
bool ExportSizeAccepted(ExportFormat format) {
  if (shell.yesNoDialog == nullptr) return true;
  PrepareRules();
  SegmentCount deepest = ForecastDrawing(document.level).deepest;
  double bytes = deepest.more ? 1e30 : static_cast<double>(deepest.value) * BytesPerSegment(format);
  if (bytes <= kLargeExportBytes) return true;
  char question[kItemTextSize];
  if (bytes < 1e15) {
    std::snprintf(question, sizeof question, "The file will be about %.0f MB. Export it?",
                  bytes / 1e6);
  } else {
    std::snprintf(question, sizeof question, "The file would be far too large to write.");
  }
  SetItemTextByNumber(shell.yesNoDialog, kQuestionTextItem, question);
  return RunOkCancelDialog(shell.yesNoDialog);
}

}  // namespace

void SaveObjectsEvent() {
  const uint16_t clean = documentClean;
  // The level the drawing will use, for the forecast; only the drawing
  // itself counts as reading the values for the clean flag.
  ReadControlValues();
  documentClean = clean;
  ExportFormat format = ExportFormatForName(document.objectFileName);
  if (!ExportSizeAccepted(format)) return;
  if (format != ExportFormat::objectFile) {
    std::string error;
    if (WriteVectorExport(format, document.objectFileName, DrawDocument, &error)) {
      // The file holds what the window showed; the user learns it is not all.
      if (LastVectorExport().stopped) ReportError(22, "SaveObjectsEvent");
      return;
    }
    documentClean = clean;
    ReportError(20, "SaveObjectsEvent");
    return;
  }
  if (ExportObjects(document.objectFileName, DrawDocument)) return;
  if (LastExportResult() == ExportResult::noMemory) {
    ReportError(1, "SaveObjectsEvent");
    return;
  }
  // Nothing was saved: the document is as clean or as changed as before.
  documentClean = clean;
  ReportError(20, "SaveObjectsEvent");
}
