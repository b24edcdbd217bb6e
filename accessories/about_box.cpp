/*
 * Shows the About box by running the shared OK/Cancel dialog loop.
 */
#include "accessories/about_box.h"

#include "toolkit/dialogs/dialog_items.h"

void ShowAboutBox(DlogRecord* aboutDialog) {
  RunOkCancelDialog(aboutDialog);
}
