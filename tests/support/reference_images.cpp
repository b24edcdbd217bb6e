/*
 * Counts pixels whose palette indices differ, between two loaded pictures or between a screen area
 * and a stored fixture. The palettes themselves are not compared, so a change of colours alone
 * counts as 0.
 */
#include "tests/support/reference_images.h"

#include "platform/png_writer.h"
#include "platform/screen.h"

int IndexDifferences(const PaletteImage& expected, const PaletteImage& actual) {
  if (expected.width != actual.width || expected.height != actual.height) return -1;
  int differing = 0;
  for (size_t i = 0; i < expected.indices.size(); ++i)
    differing += expected.indices[i] != actual.indices[i];
  return differing;
}

int ScreenDifferencesFromFixture(const std::string& fixture, int left, int top, int width,
                                 int height) {
  PaletteImage expected;
  if (!ReadPalettePng(FixturePath(fixture), &expected)) return -1;
  if (expected.width != width || expected.height != height) return -1;
  int differing = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      differing += screen.pixels[top + y][left + x] != expected.indices[size_t(y) * width + x];
  }
  if (differing != 0) {
    // For a/b.png this leaves b.png, and then b_actual.png. Without a slash rfind returns npos,
    // and npos + 1 wraps to 0, which keeps the whole name.
    std::string name = fixture.substr(fixture.rfind('/') + 1);
    name = name.substr(0, name.rfind('.')) + "_actual.png";
    std::string error;
    WriteScreenPng(name.c_str(), left, top, left + width - 1, top + height - 1, &error);
  }
  return differing;
}
