// What the page calls in the program (browser build only).
#include <emscripten.h>

#include <string>

#include "engine/document.h"
#include "files/document_file.h"
#include "shell/preferences.h"
#include "shell/shell.h"
#include "toolkit/dialogs/dialog_manager.h"

// The page is hidden or closed, or a click has ended: a closed tab never
// reaches the quit command, so the preferences are written now as well. Not
// while the preferences dialog is open: its choices count only once it is
// confirmed.
extern "C" EMSCRIPTEN_KEEPALIVE void TarvoSavePreferences() {
  if (shell.preferencesDialog != nullptr && shell.preferencesDialog->visible) return;
  SavePreferences();
}

// 1 when the document has changes no file holds: the page asks before it goes.
extern "C" EMSCRIPTEN_KEEPALIVE int TarvoDocumentUnsaved() {
  return DocumentUnsaved() ? 1 : 0;
}

// The document's file text (Latin-1, NUL-ended) while it has unsaved
// changes, else an empty text: the page keeps it as a recovery copy. Valid
// until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* TarvoRecoveryText() {
  static std::string text;
  text = DocumentUnsaved() ? DocumentFileText(document.documentFileName, document.level)
                           : std::string();
  return text.c_str();
}

// The document's file text (Latin-1, NUL-ended) as Save would write it now:
// what the page's Share link carries. Valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* TarvoDocumentText() {
  static std::string text;
  text = DocumentFileText(document.documentFileName, document.level);
  return text.c_str();
}
