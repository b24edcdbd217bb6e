// What the page calls in the program (browser build only).
#include <emscripten.h>

#include "engine/document.h"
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
