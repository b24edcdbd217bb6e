/*
 * Reads an 8-bit palette PNG with libpng into an index array and a colour array. Other kinds of
 * PNG are closed again with the image left untouched.
 */
#include "tests/support/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

bool ReadPalettePng(const std::string& path, PaletteImage* image) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // The order matters, as png_jmpbuf needs a valid png. setjmp first returns 0; when a later
  // libpng call fails, control jumps back here with a nonzero value and enters the cleanup, which
  // also copes with null structures.
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  bool palette8 =
      png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8;
  if (palette8) {
    image->width = static_cast<int>(png_get_image_width(png, info));
    image->height = static_cast<int>(png_get_image_height(png, info));
    image->indices.assign(static_cast<size_t>(image->width) * image->height, 0);
    std::vector<png_bytep> rows(static_cast<size_t>(image->height));
    for (int y = 0; y < image->height; ++y)
      rows[y] = &image->indices[size_t(y) * image->width];
    png_read_image(png, rows.data());
    png_colorp palette = nullptr;
    int count = 0;
    // The palette belongs to info, so its colours are copied before the structures are destroyed.
    png_get_PLTE(png, info, &palette, &count);
    image->paletteRgb.clear();
    for (int i = 0; i < count; ++i) {
      image->paletteRgb.push_back(palette[i].red);
      image->paletteRgb.push_back(palette[i].green);
      image->paletteRgb.push_back(palette[i].blue);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return palette8;
}

std::string FixturePath(const std::string& name) {
  return std::string(TARVO_SOURCE_DIR) + "/tests/fixtures/" + name;
}
