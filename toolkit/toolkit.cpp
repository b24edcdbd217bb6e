/*
 * Runs each manager's own reset in turn, then connects the dialog manager once no reset is left to
 * run.
 */
#include "toolkit/toolkit.h"

#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/raster.h"
#include "toolkit/graphics/text.h"
#include "toolkit/lists/file_dialogs.h"
#include "toolkit/lists/list_manager.h"
#include "toolkit/windows/resources.h"
#include "toolkit/windows/window_manager.h"

void ResetToolkit() {
  ResetEvents();
  ResetText();
  ResetRasterFonts();
  // Frees the loaded menus, dialogs, item lists and pictures, so pointers to them kept from before
  // dangle.
  ResetResources();
  ResetWindowManager();
  ResetDialogManager();
  ResetDialogItems();
  ResetListManager();
  ResetFileDialogs();
  ConnectDialogManager();
}
