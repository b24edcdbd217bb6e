/*
 * Holds the one global screen image and its palette, and converts them into 32-bit pixels for
 * display. Palette changes go through SetPaletteEntry, which also raises the change count.
 */
#include "platform/screen.h"

#include <cstring>

#include "platform/check.h"

ScreenState screen;

namespace {

// The standard 16 colours of the mode, components 0..63 as 0x00BBGGRR.
constexpr uint32_t kStandardPalette[kPaletteSize] = {
    0x000000,  // 0 black
    0x2A0000,  // 1 blue
    0x002A00,  // 2 green
    0x2A2A00,  // 3 cyan
    0x00002A,  // 4 red
    0x2A002A,  // 5 magenta
    0x00152A,  // 6 brown
    0x2A2A2A,  // 7 light grey
    0x151515,  // 8 dark grey
    0x3F1515,  // 9 light blue
    0x153F15,  // 10 light green
    0x3F3F15,  // 11 light cyan
    0x15153F,  // 12 light red
    0x3F153F,  // 13 light magenta
    0x153F3F,  // 14 yellow
    0x3F3F3F,  // 15 white
};

uint8_t ScaleComponent(uint32_t component63) {
  if (component63 > 63) component63 = 63;
  // Multiplying before dividing keeps the precision: 42 gives 170, and 63 gives exactly 255.
  return static_cast<uint8_t>(component63 * 255 / 63);
}

}  // namespace

void ResetScreen() {
  std::memset(screen.pixels, 0, sizeof screen.pixels);
  for (int index = 0; index < kPaletteSize; ++index)
    SetPaletteEntry(index, kStandardPalette[index]);
  // Must come last, since each SetPaletteEntry call above raises the count.
  screen.changeCount = 0;
}

void SetPaletteEntry(int index, uint32_t colorBgr63) {
  TARVO_CHECK(index >= 0 && index < kPaletteSize, "no such palette entry");
  // Red sits in the lowest byte: brown, 0x00152A, becomes red 170, green 85, blue 0.
  screen.palette[index].red = ScaleComponent(colorBgr63 & 0xFF);
  screen.palette[index].green = ScaleComponent((colorBgr63 >> 8) & 0xFF);
  screen.palette[index].blue = ScaleComponent((colorBgr63 >> 16) & 0xFF);
  MarkScreenChanged();
}

void ConvertScreenPixels(uint32_t* pixels, PixelLayout layout) {
  const int redShift = layout == PixelLayout::argb ? 16 : 0;
  const int blueShift = layout == PixelLayout::argb ? 0 : 16;
  uint32_t lookup[kPaletteSize];
  // Each colour is packed once, so the pixel loop needs just a lookup. Full red becomes 0xFFFF0000
  // as argb and 0xFF0000FF as rgbaBytes.
  for (int index = 0; index < kPaletteSize; ++index) {
    const PaletteColor& color = screen.palette[index];
    lookup[index] = 0xFF000000u | (uint32_t{color.red} << redShift) | (uint32_t{color.green} << 8) |
                    (uint32_t{color.blue} << blueShift);
  }
  const uint8_t* source = &screen.pixels[0][0];
  // The two-dimensional array is walked as one run of bytes; the mask with 15 keeps the index
  // inside the 16-entry lookup.
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
    pixels[i] = lookup[source[i] & 15];
}
