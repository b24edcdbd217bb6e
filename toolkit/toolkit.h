// The toolkit as a whole: every one of its records back at program start.
#pragma once

// Events, text, fonts, resources, the window and dialog managers, the
// dialog items, the list manager and the file dialogs as at program start,
// then the hooks between the window and dialog managers registered. The
// display, raster and port are the drawing path's, reset by
// ResetDrawingPath; the program's own hooks come after this.
void ResetToolkit();
