// The graphics port: the window or dialog whose local coordinates are in
// force, the geometry records every manager uses, and the rectangle, line
// and colour operations in local coordinates.
#pragma once

#include <cstdint>

// Always stored top, left, bottom, right; signed 16-bit pixels.
struct Rectangle {
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

// Vertical first, then horizontal.
struct Point {
  int16_t v;
  int16_t h;
};

inline constexpr int kWindowTitleSize = 81;  // 80 characters and the terminator

// The head that window and dialog records share, in this order; a port is
// either, and only its rectangle is read here.
struct WindowHead {
  int16_t number;                // resource number
  Rectangle bounds;              // content area in screen coordinates
  int16_t kind;                  // window kind; 0, 4 and 16 have a title bar
  uint8_t visible;               // on the screen now
  char title[kWindowTitleSize];  // at most 80 characters, terminated
};

inline constexpr uint8_t penNormal = 2;
inline constexpr uint8_t penErase = 3;

struct PortState {
  WindowHead* currentPort;  // the port set last; none at start
  Rectangle portBounds;     // copy of the current port's rectangle; its left and top are the origin
  Rectangle screenBounds;   // 0, 0, 480, 640 after InitScreen
  uint8_t penMode;          // penNormal or penErase
  int16_t startVideoMode;   // the video mode found at start
};

extern PortState port;

// No port, origin 0, empty screen rectangle, pen normal.
void ResetPort();

// Brings the screen up: records the start mode, switches to 640 x 480 with
// 16 colours, sets the palette and fills the desktop colour.
void InitScreen();

// Makes port the current port; a missing port changes nothing.
void SetCurrentPort(WindowHead* window);
// Stores the current port into *window if one has been set.
void GetCurrentPort(WindowHead** window);

// Fills a rectangle from left, top, right, bottom.
void SetRectangle(Rectangle& rect, int left, int top, int right, int bottom);
// Moves left and right out by dh, top and bottom out by dv (negative shrinks).
void GrowRectangle(Rectangle& rect, int dh, int dv);

// One-pixel outline of the local rectangle, edges included, selected colour.
void FrameRectangle(const Rectangle& rect);
// Fills the interior of the local rectangle with the selected colour.
void PaintRectInterior(const Rectangle& rect);
// Fills the interior with colour 15 and selects the previous colour again.
void EraseRectInterior(const Rectangle& rect);
// Outline of the rectangle grown by cornerWidth/2 - 1 and cornerHeight/2 - 1.
void FrameRoundRectangle(const Rectangle& rect, int cornerWidth, int cornerHeight);

// Sets the pen to the local point.
void MoveToLocal(int h, int v);
// Line from the pen to the local point, clipped to the port; the pen moves there.
void LineToLocal(int h, int v);

// MoveToLocal(h1, v1) then LineToLocal(h2, v2), in one call.
void DrawLineLocal(int h1, int v1, int h2, int v2);

// The drawing operations above hide the pointer and leave it hidden; the
// next read of the mouse shows it again.

// Stores penNormal or penErase.
void SetPenMode(uint8_t mode);
// In erase mode selects colour 9; otherwise selects colour and sets penNormal.
void SetDrawColor(int color);
