#include "tools/figure_window.h"

#include <algorithm>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "platform/bounded_text.h"
#include "platform/screen.h"
#include "toolkit/windows/window_manager.h"

Window figureWindow;

void OpenFigureWindow(int windowSizeIndex) {
  WindowSize size = DrawingWindowSize(windowSizeIndex);
  document.preferenceFlags[kWindowSizeIndexByte] = static_cast<uint8_t>(windowSizeIndex);
  figureWindow = Window{};
  figureWindow.number = kDrawingWindowNumber;
  figureWindow.kind = kDrawingWindowKind;
  // Wholly on the screen, as the program's window: the widest size moves
  // to the left edge and ends at the last column.
  const int top = kDrawingWindowBounds.top;
  int left = std::max(0, std::min<int>(kDrawingWindowBounds.left, kScreenWidth - 1 - size.width));
  SetRectangle(figureWindow.bounds, left, top, std::min(left + size.width, kScreenWidth - 1),
               top + size.height);
  CopyText(figureWindow.title, document.documentFileName);
  DrawWindowFrame(figureWindow, figureWindow);
  figureWindow.visible = 1;
  drawing.drawingWindow = &figureWindow;
}
