/*
 * Writes a rectangle of the global screen to a PNG through libpng, either to an open stream or to
 * a path by way of ReplaceFile. The path version wraps the stream version in a callback, and both
 * reach WritePng with an area already checked and clamped. Pixels and palette are read straight
 * from the screen, so neither may change during the call.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/file_replace.h"
#include "platform/screen.h"

namespace {

int Clamp(int value, int low, int high) {
  return value < low ? low : (value > high ? high : value);
}

// libpng reports errors by longjmp; keep everything it touches plain.
bool WritePng(FILE* file, int left, int top, int width, int height, std::string* error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) {
    *error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    *error = "out of memory";
    return false;
  }
  // Built before setjmp, so a later longjmp cannot skip its construction. The entries point into
  // the screen's rows at column left; no pixels are copied.
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int row = 0; row < height; ++row)
    rows[row] = &screen.pixels[top + row][left];
  // A libpng error in the calls below lands here with a nonzero value.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *error = "write failed";
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color palette[kPaletteSize];
  for (int index = 0; index < kPaletteSize; ++index) {
    palette[index].red = screen.palette[index].red;
    palette[index].green = screen.palette[index].green;
    palette[index].blue = screen.palette[index].blue;
  }
  png_set_PLTE(png, info, palette, kPaletteSize);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteScreenPngTo(std::FILE* file, int left, int top, int right, int bottom,
                      std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  // Tested before clamping, which would turn an area wholly outside into an edge strip: 700..800
  // would become 639..639.
  if (right < left || bottom < top || right < 0 || bottom < 0 || left >= kScreenWidth ||
      top >= kScreenHeight) {
    *error = "the area shows nothing of the screen";
    return false;
  }
  left = Clamp(left, 0, kScreenWidth - 1);
  right = Clamp(right, 0, kScreenWidth - 1);
  top = Clamp(top, 0, kScreenHeight - 1);
  bottom = Clamp(bottom, 0, kScreenHeight - 1);
  // Corners are inclusive, hence the + 1: -10..700 clamps to 0..639, a width of 640.
  return WritePng(file, left, top, right - left + 1, bottom - top + 1, error);
}

bool WriteScreenPng(const char* path, int left, int top, int right, int bottom,
                    std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  std::string reason;
  auto write = [&](std::FILE* file) {
    return WriteScreenPngTo(file, left, top, right, bottom, &reason);
  };
  if (ReplaceFile(path, write, error)) return true;
  // The PNG step's own reason replaces whatever error ReplaceFile left.
  if (!reason.empty()) *error = reason;
  return false;
}
