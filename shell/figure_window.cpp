#include "shell/figure_window.h"

#include <algorithm>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "platform/bounded_text.h"
#include "platform/screen.h"

Window figureWindow;

void OpenFigureWindow(int windowSizeIndex) {
  WindowSize size = DrawingWindowSize(windowSizeIndex);
  document.preferenceFlags[kWindowSizeIndexByte] = static_cast<uint8_t>(windowSizeIndex);
  figureWindow = Window{};
  figureWindow.number = 601;
  figureWindow.kind = 4;
  // Wholly on the screen, as the program's window: the widest size moves
  // to the left edge and ends at the last column.
  int left = std::max(0, std::min(kDrawingWindowLeft, kScreenWidth - 1 - size.width));
  SetRectangle(figureWindow.bounds, left, kDrawingWindowTop,
               std::min(left + size.width, kScreenWidth - 1), kDrawingWindowTop + size.height);
  CopyText(figureWindow.title, document.documentFileName);
  DrawWindowFrame(figureWindow, figureWindow);
  figureWindow.visible = 1;
  drawing.drawingWindow = &figureWindow;
}
