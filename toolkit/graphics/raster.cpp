// Sections: state and mode, colour and pen, lines, rectangles, ellipses,
// clip box, screen images.
#include "toolkit/graphics/raster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/display.h"
#include "platform/screen.h"

RasterState raster;

namespace {

constexpr int kMaxX = kScreenWidth - 1;
constexpr int kMaxY = kScreenHeight - 1;

int Clamp(int value, int low, int high) {
  return value < low ? low : (value > high ? high : value);
}

void Order(int& low, int& high) {
  if (low > high) std::swap(low, high);
}

// Columns xa..xb of row y, within the clip box.
void FillSpan(int y, int xa, int xb) {
  if (y < raster.clipTop || y > raster.clipBottom) return;
  xa = std::max(xa, raster.clipLeft);
  xb = std::min(xb, raster.clipRight);
  for (int x = xa; x <= xb; ++x)
    screen.pixels[y][x] = raster.color;
}

// Rows ya..yb of column x, within the clip box.
void FillColumn(int x, int ya, int yb) {
  if (x < raster.clipLeft || x > raster.clipRight) return;
  ya = std::max(ya, raster.clipTop);
  yb = std::min(yb, raster.clipBottom);
  for (int y = ya; y <= yb; ++y)
    screen.pixels[y][x] = raster.color;
}

// A point of a line that may leave the clip box.
struct LinePoint {
  int x, y;
  bool operator==(const LinePoint&) const = default;
  LinePoint& operator+=(const LinePoint& step) {
    x += step.x;
    y += step.y;
    return *this;
  }
};

// The columns a..b of row y inside the ellipse inscribed in the box
// (x1, y1)-(x2, y2): pixel centres within the ellipse whose extent is the
// box's pixels. Exact in integers: with W, H the box's width and height in
// pixels, (2x - x1 - x2)^2 H^2 + (2y - y1 - y2)^2 W^2 <= W^2 H^2.
bool EllipseSpan(int y, int x1, int y1, int x2, int y2, int& a, int& b) {
  if (y < y1 || y > y2) return false;
  __int128 width = x2 - x1 + 1;
  __int128 height = y2 - y1 + 1;
  __int128 rowOffset = 2 * static_cast<__int128>(y) - y1 - y2;
  __int128 room = width * width * height * height - rowOffset * rowOffset * width * width;
  if (room < 0) return false;
  int64_t limit = static_cast<int64_t>(room / (height * height));  // d^2 <= limit
  int64_t d = static_cast<int64_t>(std::sqrt(static_cast<double>(limit)));
  while (d * d > limit)
    --d;
  while ((d + 1) * (d + 1) <= limit)
    ++d;
  int64_t sum = static_cast<int64_t>(x1) + x2;
  // x from ceil((sum - d) / 2) to floor((sum + d) / 2)
  int64_t low = sum - d;
  int64_t high = sum + d;
  a = static_cast<int>(low >= 0 ? (low + 1) / 2 : -((-low) / 2));
  b = static_cast<int>(high >= 0 ? high / 2 : -((-high + 1) / 2));
  return a <= b;
}

}  // namespace

void TraceLineInBox(uint8_t* pixels, int x0, int y0, int x1, int y1, int left, int right, int top,
                    int bottom, uint8_t color) {
  // 64-bit error terms: ends may lie anywhere in the int range.
  TraceLine(std::abs(int64_t{x1} - x0), -std::abs(int64_t{y1} - y0), LinePoint{x0, y0},
            LinePoint{x1, y1}, LinePoint{x0 < x1 ? 1 : -1, 0}, LinePoint{0, y0 < y1 ? 1 : -1},
            [=](LinePoint at) {
              if (at.x >= left && at.x <= right && at.y >= top && at.y <= bottom)
                pixels[at.y * kScreenWidth + at.x] = color;
            });
}

// ---- state and mode --------------------------------------------------------

void ResetRaster() {
  raster = RasterState{};
  raster.videoMode = kVideoModeText;
  raster.color = 15;
  raster.clipRight = kMaxX;
  raster.clipBottom = kMaxY;
}

int16_t GetVideoMode() {
  return raster.videoMode;
}

void SetVideoMode(int16_t mode) {
  if (mode == kVideoModeGraphics) {
    ResetScreen();
    raster.videoMode = kVideoModeGraphics;
    OpenDisplay();
  } else if (mode == kVideoModeRestore) {
    CloseDisplay();
    raster.videoMode = kVideoModeText;
  }
}

void RemapPalette(int index, uint32_t colorBgr63) {
  SetPaletteEntry(index, colorBgr63);
}

// ---- colour and pen --------------------------------------------------------

void SelectColor(int index) {
  raster.color = static_cast<uint8_t>(static_cast<unsigned>(index) > 15u ? 15 : index);
}

int CurrentColor() {
  return raster.color;
}

void MovePen(int x, int y) {
  raster.penX = x;
  raster.penY = y;
}

// ---- lines -----------------------------------------------------------------

void DrawLineTo(int x, int y) {
  int x0 = raster.penX;
  int y0 = raster.penY;
  raster.penX = x;
  raster.penY = y;
  if (raster.clipLeft > raster.clipRight || raster.clipTop > raster.clipBottom) return;
  if (LineMissesBox(x0, y0, x, y, raster.clipLeft, raster.clipRight, raster.clipTop,
                    raster.clipBottom))
    return;
  MarkScreenChanged();
  // The clip box lies inside the screen.
  if (InsideClipBox(x0, y0) && InsideClipBox(x, y)) {
    TraceLineInsideScreen(&screen.pixels[0][0], x0, y0, x, y, raster.color);
  } else {
    TraceLineInBox(&screen.pixels[0][0], x0, y0, x, y, raster.clipLeft, raster.clipRight,
                   raster.clipTop, raster.clipBottom, raster.color);
  }
}

void DrawLineInsideScreen(int x0, int y0, int x1, int y1) {
  raster.penX = x1;
  raster.penY = y1;
  MarkScreenChanged();
  TraceLineInsideScreen(&screen.pixels[0][0], x0, y0, x1, y1, raster.color);
}

// ---- rectangles ------------------------------------------------------------

void DrawRectangle(int mode, int x1, int y1, int x2, int y2) {
  if (mode != kShapeOutline && mode != kShapeFilled) return;
  Order(x1, x2);
  Order(y1, y2);
  MarkScreenChanged();
  if (mode == kShapeFilled) {
    int top = std::max(y1, raster.clipTop);
    int bottom = std::min(y2, raster.clipBottom);
    for (int y = top; y <= bottom; ++y)
      FillSpan(y, x1, x2);
    return;
  }
  FillSpan(y1, x1, x2);
  FillSpan(y2, x1, x2);
  FillColumn(x1, y1, y2);
  FillColumn(x2, y1, y2);
}

// ---- ellipses --------------------------------------------------------------

void DrawEllipse(int mode, int x1, int y1, int x2, int y2) {
  if (mode != kShapeOutline && mode != kShapeFilled) return;
  Order(x1, x2);
  Order(y1, y2);
  MarkScreenChanged();
  int top = std::max(y1, raster.clipTop);
  int bottom = std::min(y2, raster.clipBottom);
  for (int y = top; y <= bottom; ++y) {
    int a = 0;
    int b = 0;
    if (!EllipseSpan(y, x1, y1, x2, y2, a, b)) continue;
    if (mode == kShapeFilled) {
      FillSpan(y, a, b);
      continue;
    }
    // Outline: the pixels of the filled shape with a 4-neighbour outside it.
    // Inside this row's span, those are the ends and every column that the
    // rows above and below do not both cover.
    int aboveA = 0, aboveB = -1, belowA = 0, belowB = -1;
    bool above = EllipseSpan(y - 1, x1, y1, x2, y2, aboveA, aboveB);
    bool below = EllipseSpan(y + 1, x1, y1, x2, y2, belowA, belowB);
    int coveredA = std::max({aboveA, belowA, a + 1});
    int coveredB = std::min({aboveB, belowB, b - 1});
    if (!above || !below || coveredA > coveredB) {
      FillSpan(y, a, b);
    } else {
      FillSpan(y, a, coveredA - 1);
      FillSpan(y, coveredB + 1, b);
    }
  }
}

// ---- clip box --------------------------------------------------------------

void SetClipBox(int x1, int y1, int x2, int y2) {
  Order(x1, x2);
  Order(y1, y2);
  raster.clipLeft = std::max(x1, 0);
  raster.clipTop = std::max(y1, 0);
  raster.clipRight = std::min(x2, kMaxX);
  raster.clipBottom = std::min(y2, kMaxY);
}

// ---- screen images ---------------------------------------------------------

namespace {

// The part of the area on the screen; false when there is none.
bool ScreenPart(int& x1, int& y1, int& x2, int& y2) {
  Order(x1, x2);
  Order(y1, y2);
  if (x2 < 0 || y2 < 0 || x1 > kMaxX || y1 > kMaxY) return false;
  x1 = Clamp(x1, 0, kMaxX);
  x2 = Clamp(x2, 0, kMaxX);
  y1 = Clamp(y1, 0, kMaxY);
  y2 = Clamp(y2, 0, kMaxY);
  return true;
}

}  // namespace

void SaveImage(int x1, int y1, int x2, int y2, SavedImage& image) {
  Order(x1, x2);
  Order(y1, y2);
  int askedX = x1;
  int askedY = y1;
  image = SavedImage{};
  if (!ScreenPart(x1, y1, x2, y2)) return;
  image.width = static_cast<int16_t>(x2 - x1 + 1);
  image.height = static_cast<int16_t>(y2 - y1 + 1);
  // An offset can exceed the int range only for corners no caller draws at.
  image.offsetX = static_cast<int32_t>(std::min<int64_t>(int64_t{x1} - askedX, INT32_MAX));
  image.offsetY = static_cast<int32_t>(std::min<int64_t>(int64_t{y1} - askedY, INT32_MAX));
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  uint8_t* out = image.pixels.data();
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x)
      *out++ = screen.pixels[y][x];
  }
}

void RestoreImage(int x, int y, const SavedImage& image, int action) {
  if (action != kRestoreAsSaved && action != kRestoreInverted) return;
  if (image.pixels.size() < static_cast<size_t>(image.width) * image.height) return;
  MarkScreenChanged();
  const uint8_t* in = image.pixels.data();
  for (int row = 0; row < image.height; ++row) {
    int64_t screenY = int64_t{y} + image.offsetY + row;
    for (int column = 0; column < image.width; ++column) {
      uint8_t value = *in++;
      int64_t screenX = int64_t{x} + image.offsetX + column;
      if (screenX < 0 || screenX > kMaxX || screenY < 0 || screenY > kMaxY) continue;
      screen.pixels[screenY][screenX] =
          action == kRestoreInverted ? static_cast<uint8_t>(15 - (value & 15)) : value;
    }
  }
}
