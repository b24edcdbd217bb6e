// The raster graphics interface: video mode, palette, colour, pen and line,
// rectangles, ellipses, clip box and screen images, all
// in screen pixels (x 0..639 rightwards, y 0..479 downwards). Box arguments
// are two corners, both inclusive, in either order. Whatever the caller
// passes, nothing is ever written outside the screen.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/screen.h"

inline constexpr int16_t kVideoModeText = 3;         // the mode found at program start
inline constexpr int16_t kVideoModeGraphics = 0x12;  // 640 x 480, 16 colours
inline constexpr int16_t kVideoModeRestore = -1;     // back to the mode found at start

inline constexpr int kShapeOutline = 2;  // rectangle and ellipse modes
inline constexpr int kShapeFilled = 3;

inline constexpr int kRestoreInverted = 2;  // restore actions
inline constexpr int kRestoreAsSaved = 3;

// A saved screen area. The area is held inside the screen when it is saved;
// offsetX and offsetY say how far the kept part starts from the corner the
// caller asked for, so a restore puts every pixel back where it was.
struct SavedImage {
  int16_t width;
  int16_t height;
  int32_t offsetX;  // never negative; wider than a coordinate so any corner fits
  int32_t offsetY;
  std::vector<uint8_t> pixels;  // width x height colour indices, row by row
};

struct RasterState {
  int16_t videoMode;  // kVideoModeText until the graphics mode is set
  uint8_t color;      // selected colour index 0..15
  int penX;           // pen position; may lie off the screen
  int penY;
  int clipLeft;  // clip box, inside the screen; empty when left > right or top > bottom
  int clipTop;
  int clipRight;
  int clipBottom;
};

extern RasterState raster;

// Text mode, colour 15, pen at (0, 0), clip box the whole screen.
void ResetRaster();

// The current video mode.
int16_t GetVideoMode();
// 0x12 opens the display and clears the screen to black with the standard
// palette; -1 closes it again. Other modes are ignored.
void SetVideoMode(int16_t mode);

// Palette index shows colour 0x00BBGGRR (components 0..63) from now on.
void RemapPalette(int index, uint32_t colorBgr63);

// Selects the drawing colour; an index above 15, or below 0, selects 15.
void SelectColor(int index);
int CurrentColor();

// Sets the pen without drawing.
void MovePen(int x, int y);
// Draws from the pen to (x, y), both ends included, and moves the pen there.
void DrawLineTo(int x, int y);

// Outline (kShapeOutline) or filled (kShapeFilled) rectangle; other modes draw nothing.
void DrawRectangle(int mode, int x1, int y1, int x2, int y2);
// The ellipse inscribed in the box, outline or filled.
void DrawEllipse(int mode, int x1, int y1, int x2, int y2);

// Later drawing outside the box is suppressed; the box is held inside the screen.
void SetClipBox(int x1, int y1, int x2, int y2);

// Copies the area's part on the screen into image.
void SaveImage(int x1, int y1, int x2, int y2, SavedImage& image);
// Puts image back with the saved area's corner at (x, y): as saved
// (kRestoreAsSaved) or with every index v shown as 15 - v (kRestoreInverted).
void RestoreImage(int x, int y, const SavedImage& image, int action);

// ---- bitmap fonts ----------------------------------------------------------

struct FT_LibraryRec_;
struct FT_FaceRec_;

inline constexpr int kMaxRasterFonts = 8;
inline constexpr int kFontFamilySize = 64;

struct RasterFont {
  FT_FaceRec_* face;
  char family[kFontFamilySize];  // as the font file names it, e.g. "Times"
  int16_t pixelHeight;           // of the file's one strike
  int16_t ascent;                // from the top of a line down to the baseline
  int16_t advance[256];          // how far each byte's glyph moves the pen; 0 below 32
};

struct RasterFontState {
  FT_LibraryRec_* library;  // opened by the first registration
  RasterFont fonts[kMaxRasterFonts];
  int count;          // registered fonts, fonts[0] to fonts[count - 1]
  int selected = -1;  // index of the selected font, -1 before any selection
};

extern RasterFontState rasterFonts;

// Frees every registered font and the font library; nothing registered or selected.
void ResetRasterFonts();
// Registers a BDF font file; its number (0 or more), negative on failure.
int RegisterFontFile(const char* path);
// Selects the registered font that a descriptor such as "t'courier'h10w8b" names;
// its number, negative when none fits.
int SelectFont(const char* descriptor);
// Draws text in the selected font and colour with its top-left at the pen, within
// the clip box, and moves the pen past it; characters below 32 draw nothing.
void DrawTextAtPen(const char* text);
// How far DrawTextAtPen would move the pen for text; 0 with no font selected.
int TextPixelWidth(const char* text);

// ---- fast paths for callers that have already checked their coordinates ----

// Line from (x0, y0) to (x1, y1) without clipping, pen left at (x1, y1).
// Both ends must lie inside the screen; a line between them does too.
void DrawLineInsideScreen(int x0, int y0, int x1, int y1);

// The one line tracer: from at to end, one place per step of the longer
// axis (dx = |x1 - x0|, dy = -|y1 - y0|), the nearest to the ideal line,
// both ends included; plot(place) for each. A place is whatever stepX and
// stepY move: a pixel's address, or a point that the caller clips.
template <typename Error, typename Place, typename Step, typename Plot>
inline void TraceLine(Error dx, Error dy, Place at, Place end, Step stepX, Step stepY, Plot plot) {
  Error error = dx + dy;
  for (;;) {
    plot(at);
    if (at == end) break;
    Error doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      at += stepX;
    }
    if (doubled <= dx) {
      error += dx;
      at += stepY;
    }
  }
}

// The pixels of that line in colour into a screen image of kScreenWidth
// columns, nothing else: no pen, no change count. Inline, so that a caller
// drawing many short lines keeps its own values in registers. Its
// out-of-line copy starts a cache line: the same speed in every program.
[[gnu::aligned(64)]] inline void TraceLineInsideScreen(uint8_t* pixels, int x0, int y0, int x1,
                                                       int y1, uint8_t color) {
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int stepX = x0 < x1 ? 1 : -1;
  const int stepY = y0 < y1 ? kScreenWidth : -kScreenWidth;
  uint8_t* const at = pixels + y0 * kScreenWidth + x0;
  uint8_t* const end = pixels + y1 * kScreenWidth + x1;
  TraceLine(dx, dy, at, end, stepX, stepY, [color](uint8_t* place) { *place = color; });
}

// True when the line from (x0, y0) to (x1, y1) lies wholly to one side of
// the box left..right, top..bottom, and so leaves no pixel in it.
inline bool LineMissesBox(int x0, int y0, int x1, int y1, int left, int right, int top,
                          int bottom) {
  return (x0 < left && x1 < left) || (x0 > right && x1 > right) || (y0 < top && y1 < top) ||
         (y0 > bottom && y1 > bottom);
}

// The pixels of that line inside the box (which lies inside the screen) in
// colour into a screen image of kScreenWidth columns; the ends may lie
// anywhere in the int range. No pen, no change count.
void TraceLineInBox(uint8_t* pixels, int x0, int y0, int x1, int y1, int left, int right, int top,
                    int bottom, uint8_t color);

// True when (x, y) lies inside the clip box.
inline bool InsideClipBox(int x, int y) {
  return x >= raster.clipLeft && x <= raster.clipRight && y >= raster.clipTop &&
         y <= raster.clipBottom;
}
