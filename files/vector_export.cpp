// Sections: the output buffer, SVG, OBJ.
#include "files/vector_export.h"

#include <cstring>
#include <initializer_list>

#include "files/number_text.h"
#include "platform/screen.h"

// ---- the output buffer ----------------------------------------------------------

namespace {

void Flush(VectorOutput& out) {
  if (out.used > 0 && !out.failed && std::fwrite(out.buffer, 1, out.used, out.stream) != out.used) {
    out.failed = true;
  }
  out.used = 0;
}

void Put(VectorOutput& out, const char* text, size_t length) {
  if (out.used + length > kVectorBufferSize) Flush(out);
  if (length > kVectorBufferSize) {
    if (!out.failed && std::fwrite(text, 1, length, out.stream) != length) out.failed = true;
    return;
  }
  std::memcpy(out.buffer + out.used, text, length);
  out.used += length;
}

void Put(VectorOutput& out, const char* text) {
  Put(out, text, std::strlen(text));
}

void PutChar(VectorOutput& out, char c) {
  Put(out, &c, 1);
}

void PutInteger(VectorOutput& out, int64_t value) {
  char text[kNumberTextSize];
  Put(out, text, FormatInteger(text, value));
}

void StartOutput(VectorOutput& out, std::FILE* stream) {
  out.stream = stream;
  out.used = 0;
  out.failed = stream == nullptr;
}

bool FinishOutput(VectorOutput& out) {
  Flush(out);
  if (!out.failed && std::fflush(out.stream) != 0) out.failed = true;
  return !out.failed;
}

}  // namespace

// ---- SVG ------------------------------------------------------------------------

namespace {

void PutColour(VectorOutput& out, int colour) {
  static const char kDigits[] = "0123456789abcdef";
  const PaletteColor& c = screen.palette[colour & (kPaletteSize - 1)];
  const uint8_t parts[3] = {c.red, c.green, c.blue};
  char text[8] = {'#'};
  for (int i = 0; i < 3; ++i) {
    text[1 + 2 * i] = kDigits[parts[i] >> 4];
    text[2 + 2 * i] = kDigits[parts[i] & 15];
  }
  Put(out, text, 7);
}

void ClosePath(SvgWriter& svg) {
  if (svg.colour < 0) return;
  Put(svg.output, "\"/>\n");
  svg.colour = -1;
  svg.pointsInPath = 0;
}

void OpenPath(SvgWriter& svg, int colour) {
  Put(svg.output, "<path stroke=\"");
  PutColour(svg.output, colour);
  Put(svg.output, "\" d=\"");
  svg.colour = colour;
  svg.pointsInPath = 0;
}

void PutPoint(SvgWriter& svg, char command, const char (&h)[kNumberTextSize], size_t hLength,
              const char (&v)[kNumberTextSize], size_t vLength) {
  if (svg.pointsInPath > 0) PutChar(svg.output, ' ');
  PutChar(svg.output, command);
  Put(svg.output, h, hLength);
  PutChar(svg.output, ' ');
  Put(svg.output, v, vLength);
  ++svg.pointsInPath;
}

void Remember(char (&slot)[32], const char* text, size_t length) {
  if (length >= sizeof slot) length = sizeof slot - 1;
  std::memcpy(slot, text, length);
  slot[length] = '\0';
}

}  // namespace

void BeginSvg(SvgWriter& svg, std::FILE* stream, int width, int height) {
  StartOutput(svg.output, stream);
  svg.colour = -1;
  svg.pointsInPath = 0;
  svg.lastEnd[0][0] = svg.lastEnd[1][0] = '\0';
  svg.linesWritten = svg.linesDropped = 0;
  VectorOutput& out = svg.output;
  Put(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  Put(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"");
  PutInteger(out, width);
  Put(out, "\" height=\"");
  PutInteger(out, height);
  Put(out, "\" viewBox=\"0 0 ");
  PutInteger(out, width);
  PutChar(out, ' ');
  PutInteger(out, height);
  Put(out, "\">\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n");
  Put(out,
      "<g fill=\"none\" stroke-width=\"1\" stroke-linecap=\"round\" "
      "stroke-linejoin=\"round\">\n");
}

void AddSvgLine(SvgWriter& svg, int colour, double h1, double v1, double h2, double v2) {
  char text[4][kNumberTextSize];
  size_t length[4] = {
      FormatTrimmed(text[0], h1, kSvgDecimals), FormatTrimmed(text[1], v1, kSvgDecimals),
      FormatTrimmed(text[2], h2, kSvgDecimals), FormatTrimmed(text[3], v2, kSvgDecimals)};
  if (std::strcmp(text[0], text[2]) == 0 && std::strcmp(text[1], text[3]) == 0) {
    ++svg.linesDropped;
    return;
  }
  if (svg.colour != colour || svg.pointsInPath >= kSvgPointsPerPath) {
    // A new path starts at the end of the old one when the line joins it.
    ClosePath(svg);
    OpenPath(svg, colour);
  }
  bool joins = svg.pointsInPath > 0 && std::strcmp(svg.lastEnd[0], text[0]) == 0 &&
               std::strcmp(svg.lastEnd[1], text[1]) == 0;
  if (!joins) PutPoint(svg, 'M', text[0], length[0], text[1], length[1]);
  PutPoint(svg, 'L', text[2], length[2], text[3], length[3]);
  Remember(svg.lastEnd[0], text[2], length[2]);
  Remember(svg.lastEnd[1], text[3], length[3]);
  ++svg.linesWritten;
}

bool EndSvg(SvgWriter& svg, const char* note) {
  ClosePath(svg);
  Put(svg.output, "</g>\n");
  if (note != nullptr && note[0] != '\0') {
    Put(svg.output, "<!-- ");
    // A comment must not hold "--".
    for (const char* c = note; *c != '\0'; ++c) {
      PutChar(svg.output, (*c == '-' && c[1] == '-') ? ' ' : *c);
    }
    Put(svg.output, " -->\n");
  }
  Put(svg.output, "</svg>\n");
  return FinishOutput(svg.output);
}

// ---- OBJ ------------------------------------------------------------------------

namespace {

void PutVertex(ObjWriter& obj, float x, float y, float z) {
  char text[kNumberTextSize];
  Put(obj.output, "v ");
  Put(obj.output, text, FormatSignificant7(text, x));
  PutChar(obj.output, ' ');
  Put(obj.output, text, FormatSignificant7(text, y));
  PutChar(obj.output, ' ');
  Put(obj.output, text, FormatSignificant7(text, z));
  PutChar(obj.output, '\n');
  ++obj.vertexCount;
  obj.haveLast = true;
  obj.lastX = x;
  obj.lastY = y;
  obj.lastZ = z;
}

void FlushPolyline(ObjWriter& obj) {
  if (obj.polylineLength >= 2) {
    PutChar(obj.output, 'l');
    for (int i = 0; i < obj.polylineLength; ++i) {
      PutChar(obj.output, ' ');
      PutInteger(obj.output, static_cast<int64_t>(obj.polyline[i]));
    }
    PutChar(obj.output, '\n');
  }
  obj.polylineLength = 0;
}

void AddIndex(ObjWriter& obj, uint64_t index) {
  obj.polyline[obj.polylineLength++] = index;
}

}  // namespace

void BeginObj(ObjWriter& obj, std::FILE* stream, const ObjHeader& header, bool separate) {
  StartOutput(obj.output, stream);
  obj.separate = separate;
  obj.haveLast = false;
  obj.vertexCount = obj.segmentCount = 0;
  obj.polylineLength = 0;
  VectorOutput& out = obj.output;
  Put(out, "# Tarvo figure: ");
  // The name is the user's: no line end may leave the comment.
  for (const char* c = header.documentName ? header.documentName : ""; *c != '\0'; ++c) {
    PutChar(out, (*c == '\n' || *c == '\r') ? ' ' : *c);
  }
  Put(out, "\n# level ");
  PutInteger(out, header.level);
  char text[kNumberTextSize];
  Put(out, ", turn angle ");
  Put(out, text, FormatTrimmed(text, header.turnAngle, 6));
  Put(out, " degrees\n# units: turtle steps; right-handed, y up, z toward the viewer\n");
  if (header.materialFile != nullptr) {
    Put(out, "mtllib ");
    Put(out, header.materialFile);
    Put(out, "\nusemtl figure\n");
  }
}

void AddObjSegment(ObjWriter& obj, float x1, float y1, float z1, float x2, float y2, float z2) {
  ++obj.segmentCount;
  if (obj.separate) {
    PutVertex(obj, x1, y1, z1);
    PutVertex(obj, x2, y2, z2);
    AddIndex(obj, obj.vertexCount - 1);
    AddIndex(obj, obj.vertexCount);
    FlushPolyline(obj);
    return;
  }
  bool joins = obj.haveLast && obj.lastX == x1 && obj.lastY == y1 && obj.lastZ == z1;
  if (!joins) {
    FlushPolyline(obj);
    PutVertex(obj, x1, y1, z1);
  } else if (obj.polylineLength == kObjPolylineLength) {
    FlushPolyline(obj);
  }
  if (obj.polylineLength == 0) AddIndex(obj, obj.vertexCount);
  PutVertex(obj, x2, y2, z2);
  AddIndex(obj, obj.vertexCount);
}

bool EndObj(ObjWriter& obj) {
  FlushPolyline(obj);
  return FinishOutput(obj.output);
}

bool WriteObjMaterial(std::FILE* stream, uint8_t red, uint8_t green, uint8_t blue) {
  char text[kNumberTextSize];
  bool ok = std::fputs("newmtl figure\nKd", stream) >= 0;
  for (uint8_t c : {red, green, blue}) {
    FormatTrimmed(text, c / 255.0, 4);
    ok = ok && std::fputc(' ', stream) != EOF && std::fputs(text, stream) >= 0;
  }
  return ok && std::fputs("\n", stream) >= 0 && std::fflush(stream) == 0;
}
