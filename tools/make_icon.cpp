// make-icon: the program's icon from one of its own drawings. Reads the
// palette PNG tarvo-render wrote, keeps the figure's black lines (not the
// axes or the start marker), fits them into a square of SIZE pixels on a
// white rounded tile and writes it as an RGBA PNG.
//
//   make-icon FIGURE.png SIZE OUT.png
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Figure {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> line;  // 1 where the figure is drawn
};

bool ReadFigure(const char* path, Figure* figure) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_set_expand(png);  // palette to RGB
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_read_update_info(png, info);
  figure->width = static_cast<int>(png_get_image_width(png, info));
  figure->height = static_cast<int>(png_get_image_height(png, info));
  const size_t rowBytes = png_get_rowbytes(png, info);
  std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(figure->height));
  std::vector<png_bytep> rows(static_cast<size_t>(figure->height));
  for (int y = 0; y < figure->height; ++y)
    rows[static_cast<size_t>(y)] = pixels.data() + rowBytes * static_cast<size_t>(y);
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  figure->line.assign(static_cast<size_t>(figure->width) * static_cast<size_t>(figure->height), 0);
  // The window's outline is black too: one pixel in from every edge only.
  for (int y = 1; y < figure->height - 1; ++y) {
    for (int x = 1; x < figure->width - 1; ++x) {
      const uint8_t* p = rows[static_cast<size_t>(y)] + 3 * x;
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
        figure->line[static_cast<size_t>(y) * static_cast<size_t>(figure->width) +
                     static_cast<size_t>(x)] = 1;
      }
    }
  }
  return true;
}

bool WriteIcon(const char* path, int size, const std::vector<uint8_t>& rgba) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y)
    png_write_row(png, rgba.data() + 4 * static_cast<size_t>(size) * static_cast<size_t>(y));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

// How much of the tile covers pixel (x, y): a square with rounded corners
// of radius r, one pixel of soft edge.
double TileCover(int x, int y, int size, double r) {
  const double cx = std::clamp(x + 0.5, r, size - r);
  const double cy = std::clamp(y + 0.5, r, size - r);
  const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
  return std::clamp(r - d + 0.5, 0.0, 1.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: make-icon FIGURE.png SIZE OUT.png\n", stderr);
    return 2;
  }
  const int size = std::atoi(argv[2]);
  Figure figure;
  if (size < 16 || size > 1024 || !ReadFigure(argv[1], &figure)) {
    std::fprintf(stderr, "make-icon: cannot read %s or a size of %s\n", argv[1], argv[2]);
    return 2;
  }
  // The figure's bounds, made square about their middle.
  int left = figure.width, top = figure.height, right = -1, bottom = -1;
  for (int y = 0; y < figure.height; ++y) {
    for (int x = 0; x < figure.width; ++x) {
      if (figure.line[static_cast<size_t>(y) * static_cast<size_t>(figure.width) +
                      static_cast<size_t>(x)] == 0) {
        continue;
      }
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) {
    std::fprintf(stderr, "make-icon: no figure in %s\n", argv[1]);
    return 2;
  }
  const double side = std::max(right - left, bottom - top) + 1;
  const double originX = (left + right + 1) / 2.0 - side / 2;
  const double originY = (top + bottom + 1) / 2.0 - side / 2;
  const double margin = size / 8.0;
  const double scale = side / (size - 2 * margin);  // figure pixels per icon pixel
  // Lines about a hundredth of the icon wide, drawn by widening the figure's.
  const double lineWidth = std::max(1.0, size / 96.0);
  const int widen = static_cast<int>(std::lround(lineWidth * scale / 2 - 0.5));
  std::vector<uint8_t> wide = figure.line;
  for (int y = 0; y < figure.height; ++y) {
    for (int x = 0; x < figure.width; ++x) {
      if (figure.line[static_cast<size_t>(y) * static_cast<size_t>(figure.width) +
                      static_cast<size_t>(x)] == 0) {
        continue;
      }
      for (int dy = -widen; dy <= widen; ++dy) {
        for (int dx = -widen; dx <= widen; ++dx) {
          const int wx = x + dx, wy = y + dy;
          if (wx < 0 || wy < 0 || wx >= figure.width || wy >= figure.height) continue;
          wide[static_cast<size_t>(wy) * static_cast<size_t>(figure.width) +
               static_cast<size_t>(wx)] = 1;
        }
      }
    }
  }
  figure.line = wide;
  std::vector<uint8_t> rgba(4 * static_cast<size_t>(size) * static_cast<size_t>(size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The share of figure pixels under this icon pixel, made bolder by
      // the scale so that a line of one pixel stays a line.
      int drawn = 0, seen = 0;
      const double fx0 = originX + (x - margin) * scale, fy0 = originY + (y - margin) * scale;
      for (int fy = static_cast<int>(std::floor(fy0)); fy < fy0 + scale; ++fy) {
        for (int fx = static_cast<int>(std::floor(fx0)); fx < fx0 + scale; ++fx) {
          ++seen;
          if (fx >= 0 && fy >= 0 && fx < figure.width && fy < figure.height) {
            drawn += figure.line[static_cast<size_t>(fy) * static_cast<size_t>(figure.width) +
                                 static_cast<size_t>(fx)];
          }
        }
      }
      const double ink =
          std::min(1.0, seen > 0 ? drawn * std::max(1.0, scale / lineWidth) / seen : 0);
      const double cover = TileCover(x, y, size, size / 6.0);
      const uint8_t grey = static_cast<uint8_t>(std::lround(255 * (1 - ink)));
      uint8_t* p = &rgba[4 * (static_cast<size_t>(y) * static_cast<size_t>(size) +
                              static_cast<size_t>(x))];
      p[0] = grey;
      p[1] = grey;
      p[2] = grey;
      p[3] = static_cast<uint8_t>(std::lround(255 * cover));
    }
  }
  if (!WriteIcon(argv[3], size, rgba)) {
    std::fprintf(stderr, "make-icon: cannot write %s\n", argv[3]);
    return 2;
  }
  return 0;
}
