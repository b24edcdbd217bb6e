// The program's export command, apart from the export itself so that tools
// can link the export without the program's dialogs.
#include "engine/document.h"
#include "files/object_export.h"
#include "shell/alerts.h"
#include "shell/drawing.h"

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
