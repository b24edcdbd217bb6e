// What the page calls in the program (browser build only).
#include <emscripten.h>

#include "shell/preferences.h"

// The page is hidden or closed: a closed tab never reaches the quit command,
// so the preferences are written now as well.
extern "C" EMSCRIPTEN_KEEPALIVE void TarvoSavePreferences() {
  SavePreferences();
}
