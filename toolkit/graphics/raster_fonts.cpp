// Bitmap fonts of the raster layer: BDF files read through FreeType, chosen
// by descriptor, drawn glyph by glyph into the screen within the clip box.
//
// Sections: state, descriptors, registration and selection, drawing.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "platform/bounded_text.h"
#include "platform/screen.h"
#include "toolkit/graphics/raster.h"

RasterFontState rasterFonts;

// ---- state -----------------------------------------------------------------

void ResetRasterFonts() {
  for (int i = 0; i < rasterFonts.count; ++i)
    FT_Done_Face(rasterFonts.fonts[i].face);
  if (rasterFonts.library != nullptr) FT_Done_FreeType(rasterFonts.library);
  rasterFonts = RasterFontState{};
}

// ---- descriptors -----------------------------------------------------------

namespace {

// A descriptor is a run of fields: t'NAME' the typeface, hN the height and
// wN the width in pixels, b for "the closest match will do".
struct Descriptor {
  char name[kFontFamilySize];
  int height;
  int width;
  bool closest;
};

constexpr int kMaxDescriptorNumber = 9999;

// Reads the digits at *p into value; false when there is none.
bool ReadNumber(const char*& p, int& value) {
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  value = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    if (value <= kMaxDescriptorNumber) value = value * 10 + (*p - '0');
    ++p;
  }
  return true;
}

bool ParseDescriptor(const char* p, Descriptor& out) {
  out = Descriptor{};
  if (p == nullptr) return false;
  while (*p != '\0') {
    char field = static_cast<char>(std::tolower(static_cast<unsigned char>(*p++)));
    if (field == 't') {
      if (*p++ != '\'') return false;
      int length = 0;
      while (*p != '\'' && *p != '\0') {
        if (length + 1 >= kFontFamilySize) return false;
        out.name[length++] = *p++;
      }
      if (*p++ != '\'') return false;
      out.name[length] = '\0';
    } else if (field == 'h') {
      if (!ReadNumber(p, out.height)) return false;
    } else if (field == 'w') {
      if (!ReadNumber(p, out.width)) return false;
    } else if (field == 'b') {
      out.closest = true;
    } else {
      return false;
    }
  }
  return out.name[0] != '\0' && out.height > 0;
}

bool SameTextIgnoringCase(const char* a, const char* b) {
  while (*a != '\0' && *b != '\0') {
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b))) {
      return false;
    }
    ++a;
    ++b;
  }
  return *a == *b;
}

// Old typeface names that descriptors still use, and the family the font
// files give instead.
struct FamilyAlias {
  const char* asked;
  const char* family;
};
constexpr FamilyAlias kFamilyAliases[] = {
    {"tms rmn", "times"},
    {"courier", "courier"},
};

bool FamilyMatches(const char* asked, const char* family) {
  if (SameTextIgnoringCase(asked, family)) return true;
  for (const FamilyAlias& alias : kFamilyAliases) {
    if (SameTextIgnoringCase(asked, alias.asked) && SameTextIgnoringCase(alias.family, family)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// ---- registration and selection --------------------------------------------

int RegisterFontFile(const char* path) {
  if (path == nullptr || rasterFonts.count >= kMaxRasterFonts) return -1;
  if (rasterFonts.library == nullptr && FT_Init_FreeType(&rasterFonts.library) != 0) {
    rasterFonts.library = nullptr;
    return -1;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(rasterFonts.library, path, 0, &face) != 0) return -1;
  // A bitmap font file has exactly the strikes it was made with; use the first.
  if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0) {
    FT_Done_Face(face);
    return -1;
  }
  RasterFont& font = rasterFonts.fonts[rasterFonts.count];
  font = RasterFont{};
  font.face = face;
  CopyText(font.family, face->family_name);
  font.pixelHeight = static_cast<int16_t>(face->available_sizes[0].y_ppem >> 6);
  font.ascent = static_cast<int16_t>(face->size->metrics.ascender >> 6);
  // Measuring a text then needs no glyph loads.
  for (int c = 32; c < 256; ++c) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
      continue;
    }
    font.advance[c] = static_cast<int16_t>(face->glyph->advance.x >> 6);
  }
  return rasterFonts.count++;
}

int SelectFont(const char* descriptor) {
  Descriptor wanted{};
  if (!ParseDescriptor(descriptor, wanted)) return -1;
  // The width is not matched: layout uses fixed width estimates, and the
  // height alone tells the two strikes of a family apart.
  int best = -1;
  int bestDistance = 0;
  for (int i = 0; i < rasterFonts.count; ++i) {
    const RasterFont& font = rasterFonts.fonts[i];
    if (!FamilyMatches(wanted.name, font.family)) continue;
    int distance = std::abs(font.pixelHeight - wanted.height);
    if (distance != 0 && !wanted.closest) continue;
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  if (best >= 0) rasterFonts.selected = best;
  return best;
}

// ---- drawing ---------------------------------------------------------------

namespace {

inline bool InsideClip(int64_t x, int64_t y) {
  return x >= raster.clipLeft && x <= raster.clipRight && y >= raster.clipTop &&
         y <= raster.clipBottom;
}

// The set bits of a one-bit glyph bitmap, its top-left at (left, top).
void PlotGlyph(const FT_Bitmap& bitmap, int64_t left, int64_t top) {
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || bitmap.buffer == nullptr) return;
  int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    int64_t y = top + row;
    if (y < raster.clipTop || y > raster.clipBottom) continue;
    // A negative pitch stores the rows bottom first.
    unsigned stored = bitmap.pitch < 0 ? bitmap.rows - 1 - row : row;
    const unsigned char* bits = bitmap.buffer + static_cast<size_t>(stored) * pitch;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      if ((bits[column >> 3] & (0x80u >> (column & 7))) == 0) continue;
      int64_t x = left + column;
      if (InsideClip(x, y)) screen.pixels[y][x] = raster.color;
    }
  }
}

}  // namespace

void DrawTextAtPen(const char* text) {
  if (text == nullptr || rasterFonts.selected < 0 || rasterFonts.selected >= rasterFonts.count) {
    return;
  }
  const RasterFont& font = rasterFonts.fonts[rasterFonts.selected];
  FT_Face face = font.face;
  int64_t x = raster.penX;
  int64_t baseline = int64_t{raster.penY} + font.ascent;
  bool visible = raster.clipLeft <= raster.clipRight && raster.clipTop <= raster.clipBottom;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    // Line ends and other control characters have no glyph of their own.
    if (*p < 32) continue;
    if (FT_Load_Char(face, *p, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) continue;
    FT_GlyphSlot glyph = face->glyph;
    if (visible) PlotGlyph(glyph->bitmap, x + glyph->bitmap_left, baseline - glyph->bitmap_top);
    x += glyph->advance.x >> 6;
  }
  if (visible) MarkScreenChanged();
  raster.penX = static_cast<int>(x < INT32_MIN ? INT32_MIN : (x > INT32_MAX ? INT32_MAX : x));
}

int TextPixelWidth(const char* text) {
  if (text == nullptr || rasterFonts.selected < 0 || rasterFonts.selected >= rasterFonts.count) {
    return 0;
  }
  const RasterFont& font = rasterFonts.fonts[rasterFonts.selected];
  int64_t width = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
    width += font.advance[*p];
  return static_cast<int>(width > INT32_MAX ? INT32_MAX : width);
}
