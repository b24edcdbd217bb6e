// Every record of the program back as at process start, from one ordered
// table, layer by layer: the program, the test fixtures, the fuzz targets and
// the tools all reset through it, the whole table or a prefix of it.
//
// Header only: a prefix calls (and so links) the resets of its own layers and
// no others, so tarvo-render resets through the files without the shell.
#pragma once

#include <cstddef>
#include <iterator>

#include "accessories/help_viewer.h"
#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/drawing_plan.h"
#include "engine/drawing_state.h"
#include "engine/interpreter.h"
#include "engine/parallel_drawing.h"
#include "engine/projection.h"
#include "files/object_export.h"
#include "files/vector_files.h"
#include "platform/clipboard.h"
#include "platform/display.h"
#include "platform/screen.h"
#include "shell/recovery.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "shell/undo_history.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/port.h"
#include "toolkit/graphics/raster.h"
#include "toolkit/graphics/text.h"
#include "toolkit/lists/file_dialogs.h"
#include "toolkit/lists/list_manager.h"
#include "toolkit/windows/resources.h"
#include "toolkit/windows/window_manager.h"

// The layers in the order they are reset; each needs only those before it.
enum class ResetLayer {
  model,        // the document, the interpreter, the drawing's plan and state
  platform,     // the screen, the display and its clipboard
  graphics,     // raster, port, events, text, fonts
  drawing,      // projection and the level loop
  files,        // the exports
  windows,      // resources and the window manager
  dialogs,      // the dialog manager and items, then its hooks
  lists,        // the list manager and the file dialogs
  accessories,  // the help viewer
  shell,        // the program's own records
  shellHooks,   // the program's hooks into the toolkit, once all is reset
};

struct RecordReset {
  ResetLayer layer;
  const char* records;  // the records it puts back, by name; "" for hooks
  void (*reset)();
};

inline constexpr RecordReset kRecordResets[] = {
    {ResetLayer::model, "document savedDocument", ResetDocument},
    {ResetLayer::model, "interpreter", ResetInterpreter},
    {ResetLayer::model, "drawingPlan", ResetDrawingPlan},
    {ResetLayer::model, "drawing", ResetDrawing},
    {ResetLayer::platform, "screen", ResetScreen},
    {ResetLayer::platform, "display clipboard", ResetDisplay},
    {ResetLayer::graphics, "raster", ResetRaster},
    {ResetLayer::graphics, "port", ResetPort},
    {ResetLayer::graphics, "events", ResetEvents},
    {ResetLayer::graphics, "text", ResetText},
    {ResetLayer::graphics, "rasterFonts", ResetRasterFonts},
    {ResetLayer::drawing, "projection", ResetProjection},
    {ResetLayer::drawing, "parallelDrawing", ResetParallelDrawing},
    {ResetLayer::files, "state", ResetObjectExport},
    {ResetLayer::files, "svgState objState lastSummary gifState lastGif", ResetVectorExports},
    {ResetLayer::windows, "resources", ResetResources},
    {ResetLayer::windows, "windowManager", ResetWindowManager},
    {ResetLayer::dialogs, "dialogManager", ResetDialogManager},
    {ResetLayer::dialogs, "dialogItems", ResetDialogItems},
    {ResetLayer::dialogs, "", ConnectDialogManager},
    {ResetLayer::lists, "listManager", ResetListManager},
    {ResetLayer::lists, "fileDialogs", ResetFileDialogs},
    {ResetLayer::accessories, "helpViewer", ResetHelpViewer},
    {ResetLayer::shell, "shell", ResetShell},
    {ResetLayer::shell, "recovery", ResetRecovery},
    {ResetLayer::shell, "undo", ResetUndo},
    {ResetLayer::shellHooks, "", ConnectShell},
};

// Runs the table's resets in order up to and including the layer last.
template <ResetLayer last, std::size_t row = 0>
void ResetRecordsThrough() {
  if constexpr (row < std::size(kRecordResets) && kRecordResets[row].layer <= last) {
    // A constant, so that only the resets of the prefix are linked.
    constexpr void (*reset)() = kRecordResets[row].reset;
    reset();
    ResetRecordsThrough<last, row + 1>();
  }
}

// The whole table: every record of the program as at process start, then
// the shell's hooks into the toolkit registered.
inline void ResetProgram() {
  ResetRecordsThrough<ResetLayer::shellHooks>();
}
