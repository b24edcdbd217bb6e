// The software screen: a 640 x 480 image of colour indices and the 16-entry
// palette that gives each index its colour. Everything the program draws
// lands here; a display backend only shows it.
#pragma once

#include <cstdint>

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;
inline constexpr int kPaletteSize = 16;

// One shown colour, components 0..255.
struct PaletteColor {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

struct ScreenState {
  uint8_t pixels[kScreenHeight][kScreenWidth];  // colour index 0..15 of each pixel, row by row
  PaletteColor palette[kPaletteSize];           // the colour each index shows
  uint32_t changeCount;                         // grows with every change of pixels or palette
};

extern ScreenState screen;

// Black image, the standard 16-colour palette, change count 0.
void ResetScreen();

// Gives palette index `index` (0..15) the colour
// 0x00BBGGRR whose components run 0..63, scaled to 0..255 as c * 255 / 63.
void SetPaletteEntry(int index, uint32_t colorBgr63);

// How a backend lays out a shown pixel's 32 bits: 0xAARRGGBB (SDL's
// ARGB8888), or the bytes R, G, B, A in memory (a canvas's ImageData, on a
// little-endian machine).
enum class PixelLayout { argb, rgbaBytes };

// The screen's image through its palette into kScreenWidth * kScreenHeight
// opaque pixels of that layout, row by row.
void ConvertScreenPixels(uint32_t* pixels, PixelLayout layout);

// Notes that the image changed, so that the display shows it when due.
inline void MarkScreenChanged() {
  ++screen.changeCount;
}
