#include "shell/figure_window.h"

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "platform/bounded_text.h"

Window figureWindow;

void OpenFigureWindow(int windowSizeIndex) {
  WindowSize size = DrawingWindowSize(windowSizeIndex);
  document.preferenceFlags[kWindowSizeIndexByte] = static_cast<uint8_t>(windowSizeIndex);
  figureWindow = Window{};
  figureWindow.number = 601;
  figureWindow.kind = 4;
  SetRectangle(figureWindow.bounds, kDrawingWindowLeft, kDrawingWindowTop,
               kDrawingWindowLeft + size.width, kDrawingWindowTop + size.height);
  CopyText(figureWindow.title, document.documentFileName);
  DrawWindowFrame(figureWindow, figureWindow);
  figureWindow.visible = 1;
  drawing.drawingWindow = &figureWindow;
}
