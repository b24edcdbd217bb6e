#include "toolkit/windows/window_manager.h"

#include <algorithm>

#include "toolkit/graphics/raster.h"

void DrawWindowFrame(const WindowHead& w, const WindowHead& other) {
  const Rectangle& r = w.bounds;
  SelectColor(kWindowContentColor);
  if (&w == &other) {
    DrawRectangle(kShapeFilled, r.left, r.top, r.right, r.bottom);
  } else {
    int left = std::max(r.left, other.bounds.left);
    int right = std::min(r.right, other.bounds.right);
    if (left <= right) DrawRectangle(kShapeFilled, left, r.top, right, r.bottom);
  }
  SelectColor(kWindowOutlineColor);
  DrawRectangle(kShapeOutline, r.left, r.top, r.right, r.bottom);
}
