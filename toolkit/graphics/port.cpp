/*
 * Turns local window coordinates into screen pixels by adding the left and top of the current
 * port, then passes the shapes to the raster layer. The global port record ties the calls
 * together: SetCurrentPort loads the rectangle, and each later drawing call takes its origin from
 * there. Line drawing also clips to that rectangle, while the rectangle calls leave the clip box
 * as they find it.
 */
#include "toolkit/graphics/port.h"

#include <algorithm>

#include "platform/fatal.h"
#include "toolkit/graphics/colour_roles.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/raster.h"

PortState port;

namespace {

// The palette entries the program sets at start, components 0..63 as 0x00BBGGRR.
struct PaletteRemap {
  int index;
  uint32_t color;
};
constexpr PaletteRemap kStartPalette[] = {
    {kTitleBarColor, 0x303030}, {kMenuColor, 0x363636},
    {kContentColor, 0x3F3F15},  {14, 0x153F3F},  // yellow
    {kWhiteColor, 0x3F3F3F},
};

int ToScreenH(int h) {
  return h + port.portBounds.left;
}
int ToScreenV(int v) {
  return v + port.portBounds.top;
}

void ResetClipToScreen() {
  SetClipBox(0, 0, 639, 479);
}

}  // namespace

void ResetPort() {
  port = PortState{};
  port.penMode = penNormal;
}

void InitScreen() {
  // Read before SetVideoMode below replaces the mode.
  port.startVideoMode = GetVideoMode();
  if (!ResetMouse()) EndWithMessage("Error: No mouse found", 1);
  SetMouseRangeX(0, 639);
  SetMouseRangeY(0, 479);
  SetVideoMode(kVideoModeGraphics);
  for (const PaletteRemap& remap : kStartPalette)
    RemapPalette(remap.index, remap.color);
  SelectColor(kDesktopColor);
  DrawRectangle(kShapeFilled, 0, 0, 639, 479);
  port.penMode = penNormal;
  SetRectangle(port.screenBounds, 0, 0, 640, 480);
  // With the origin at 0, local and screen coordinates coincide until a port is set.
  port.portBounds.top = 0;
  port.portBounds.left = 0;
  // The list manager's table is the program's to clear: it lives above the port.
}

void SetCurrentPort(WindowHead* window) {
  if (window == nullptr) return;
  // This is a copy, so a window that moves must be set again before drawing follows it.
  port.portBounds = window->bounds;
  port.currentPort = window;
}

void GetCurrentPort(WindowHead** window) {
  // With no port set, *window keeps its old value, so the caller should initialise it.
  if (window != nullptr && port.currentPort != nullptr) *window = port.currentPort;
}

void SetRectangle(Rectangle& rect, int left, int top, int right, int bottom) {
  rect.top = static_cast<int16_t>(top);
  rect.left = static_cast<int16_t>(left);
  rect.bottom = static_cast<int16_t>(bottom);
  rect.right = static_cast<int16_t>(right);
}

void GrowRectangle(Rectangle& rect, int dh, int dv) {
  rect.left = static_cast<int16_t>(rect.left - dh);
  rect.right = static_cast<int16_t>(rect.right + dh);
  rect.top = static_cast<int16_t>(rect.top - dv);
  rect.bottom = static_cast<int16_t>(rect.bottom + dv);
}

void FrameRectangle(const Rectangle& rect) {
  HideMouseCursor();
  DrawRectangle(kShapeOutline, ToScreenH(rect.left), ToScreenV(rect.top), ToScreenH(rect.right),
                ToScreenV(rect.bottom));
}

void PaintRectInterior(const Rectangle& rect) {
  HideMouseCursor();
  // An interior needs at least one column and one row between the edges.
  if (rect.right - rect.left < 2 || rect.bottom - rect.top < 2) return;
  // Both corners are inclusive: left 10 and right 13 fill columns 11 and 12. Without the size
  // check, left 10 and right 11 would give 11 and 10, which DrawRectangle swaps, painting over the
  // edges.
  DrawRectangle(kShapeFilled, ToScreenH(rect.left + 1), ToScreenV(rect.top + 1),
                ToScreenH(rect.right - 1), ToScreenV(rect.bottom - 1));
}

void EraseRectInterior(const Rectangle& rect) {
  int previous = CurrentColor();
  // SelectColor leaves the pen mode alone, and works in erase mode too, unlike SetDrawColor.
  SelectColor(kWhiteColor);
  PaintRectInterior(rect);
  SelectColor(previous);
}

void FrameRoundRectangle(const Rectangle& rect, int cornerWidth, int cornerHeight) {
  HideMouseCursor();
  int a = cornerWidth / 2;
  int b = cornerHeight / 2;
  DrawRectangle(kShapeOutline, ToScreenH(rect.left - a + 1), ToScreenV(rect.top - b + 1),
                ToScreenH(rect.right + a - 1), ToScreenV(rect.bottom + b - 1));
}

void MoveToLocal(int h, int v) {
  // The pen is kept in screen pixels, so a later port change does not shift it.
  MovePen(ToScreenH(h), ToScreenV(v));
}

void LineToLocal(int h, int v) {
  HideMouseCursor();
  SetClipBox(port.portBounds.left, port.portBounds.top, port.portBounds.right,
             port.portBounds.bottom);
  DrawLineTo(ToScreenH(h), ToScreenV(v));
  // Otherwise later rectangles and text would stay cut to this port.
  ResetClipToScreen();
}

void DrawLineLocal(int h1, int v1, int h2, int v2) {
  HideMouseCursor();
  const Rectangle& bounds = port.portBounds;
  int x1 = ToScreenH(h1);
  int y1 = ToScreenV(v1);
  int x2 = ToScreenH(h2);
  int y2 = ToScreenV(v2);
  // Most lines of a figure lie inside the port: no clip box to set and reset.
  int left = std::max<int>(bounds.left, 0);
  // A port can reach past the screen, and DrawLineInsideScreen does no clipping, so the limits
  // combine both.
  int top = std::max<int>(bounds.top, 0);
  int right = std::min<int>(bounds.right, 639);
  int bottom = std::min<int>(bounds.bottom, 479);
  if (x1 >= left && x1 <= right && x2 >= left && x2 <= right && y1 >= top && y1 <= bottom &&
      y2 >= top && y2 <= bottom) {
    DrawLineInsideScreen(x1, y1, x2, y2);
    // Leaves the same clip box as the LineToLocal path.
    ResetClipToScreen();
    return;
  }
  MoveToLocal(h1, v1);
  LineToLocal(h2, v2);
}

void SetPenMode(uint8_t mode) {
  port.penMode = mode;
}

void SetDrawColor(int color) {
  // The requested colour is dropped, and erase mode lasts until SetPenMode changes it.
  if (port.penMode == penErase) {
    SelectColor(kMenuColor);
    return;
  }
  SelectColor(color);
  port.penMode = penNormal;
}
