// Reads palette PNGs back for comparisons by palette index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PaletteImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> indices;     // row by row
  std::vector<uint8_t> paletteRgb;  // three bytes per entry
};

// False when the file is missing or not an 8-bit palette PNG.
bool ReadPalettePng(const std::string& path, PaletteImage* image);

// The folder of the test fixtures.
std::string FixturePath(const std::string& name);
