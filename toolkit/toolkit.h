// The toolkit as a whole: every one of its records back at program start.
#pragma once

// Events, text, fonts, resources, the window and dialog managers, the
// dialog items, the list manager and the file dialogs as at program start.
// The display, raster and port are the drawing path's, reset by
// ResetDrawingPath. Hooks between the managers are set afterwards, once.
void ResetToolkit();
