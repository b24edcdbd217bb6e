/*
 * Builds a window record without the resource file, draws its frame and hands it to the engine
 * through drawing.drawingWindow. The record is a single global, so each call replaces the window
 * set up before.
 */
#include "tools/figure_window.h"

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "platform/bounded_text.h"
#include "toolkit/windows/window_manager.h"

Window figureWindow;

void OpenFigureWindow(int windowSizeIndex) {
  WindowSize size = DrawingWindowSize(windowSizeIndex);
  document.preferenceFlags[kWindowSizeIndexByte] = static_cast<uint8_t>(windowSizeIndex);
  figureWindow = Window{};
  figureWindow.number = kDrawingWindowNumber;
  figureWindow.kind = kDrawingWindowKind;
  // Placed as the program's window is resized to that size.
  figureWindow.bounds = kDrawingWindowBounds;
  // PlaceWindow works from the top already in bounds, hence the copy before it.
  PlaceWindow(figureWindow.bounds, size.width, size.height, kDrawingWindowBounds.left);
  CopyText(figureWindow.title, document.documentFileName);
  DrawWindowFrame(figureWindow, figureWindow);
  figureWindow.visible = 1;
  drawing.drawingWindow = &figureWindow;
}
