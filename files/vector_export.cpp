// Sections: the output buffer, SVG, OBJ.
#include "files/vector_export.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "files/number_text.h"
#include "platform/screen.h"

// ---- the output buffer ----------------------------------------------------------

namespace {

// Notes a failed write; the first one's errno is the reason given.
void Failed(VectorOutput& out) {
  if (!out.failed) out.errorNumber = errno != 0 ? errno : EIO;
  out.failed = true;
}

void Flush(VectorOutput& out) {
  if (out.used > 0 && !out.failed && std::fwrite(out.buffer, 1, out.used, out.stream) != out.used) {
    Failed(out);
  }
  out.used = 0;
}

void Put(VectorOutput& out, const char* text, size_t length) {
  if (out.used + length > kVectorBufferSize) Flush(out);
  if (length > kVectorBufferSize) {
    if (!out.failed && std::fwrite(text, 1, length, out.stream) != length) Failed(out);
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
  out.errorNumber = stream == nullptr ? EBADF : 0;
}

bool FinishOutput(VectorOutput& out) {
  Flush(out);
  if (!out.failed && std::fflush(out.stream) != 0) Failed(out);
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

// A coordinate in hundredths, as its text with two decimals says it; where
// RoundedMagnitude cannot tell, the text itself decides. False for a value
// with no such text (not finite).
bool Hundredths(double value, int64_t* hundredths) {
  uint64_t magnitude = 0;
  if (RoundedMagnitude(value, kSvgDecimals, &magnitude)) {
    *hundredths =
        std::signbit(value) ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return true;
  }
  char text[kNumberTextSize];
  FormatFixed(text, value, kSvgDecimals);
  const char* c = text;
  bool negative = *c == '-';
  if (negative) ++c;
  if (*c < '0' || *c > '9') return false;
  int64_t whole = 0;
  for (; *c >= '0' && *c <= '9'; ++c) {
    if (whole > INT64_MAX / 1000) return false;
    whole = whole * 10 + (*c - '0');
  }
  int64_t cents = 0;
  if (*c == '.') cents = (c[1] - '0') * 10 + (c[2] - '0');
  *hundredths = (negative ? -1 : 1) * (whole * 100 + cents);
  return true;
}

// The text of a coordinate in hundredths, trailing zeros dropped.
void PutHundredths(VectorOutput& out, int64_t hundredths) {
  char text[32];
  char* end = text + sizeof text;
  char* c = end;
  uint64_t magnitude = hundredths < 0 ? 0 - static_cast<uint64_t>(hundredths) : hundredths;
  uint64_t cents = magnitude % 100;
  if (cents != 0) {
    if (cents % 10 != 0) *--c = static_cast<char>('0' + cents % 10);
    *--c = static_cast<char>('0' + cents / 10);
    *--c = '.';
  }
  uint64_t whole = magnitude / 100;
  do {
    *--c = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (hundredths < 0) *--c = '-';
  Put(out, c, static_cast<size_t>(end - c));
}

// A rect element open for more attributes.
void PutRectangle(VectorOutput& out, int left, int top, int width, int height) {
  const char* const names[4] = {"<rect x=\"", "\" y=\"", "\" width=\"", "\" height=\""};
  const int values[4] = {left, top, width, height};
  for (int i = 0; i < 4; ++i) {
    Put(out, names[i]);
    PutInteger(out, values[i]);
  }
  PutChar(out, '"');
}

void PutPoint(SvgWriter& svg, char command, int64_t h, int64_t v) {
  if (svg.pointsInPath > 0) PutChar(svg.output, ' ');
  PutChar(svg.output, command);
  PutHundredths(svg.output, h);
  PutChar(svg.output, ' ');
  PutHundredths(svg.output, v);
  ++svg.pointsInPath;
}

}  // namespace

void BeginSvg(SvgWriter& svg, std::FILE* stream, int left, int top, int width, int height) {
  StartOutput(svg.output, stream);
  svg.colour = -1;
  svg.pointsInPath = 0;
  svg.lastEndH = svg.lastEndV = 0;
  svg.linesWritten = svg.linesDropped = 0;
  svg.haveLastTo = false;
  VectorOutput& out = svg.output;
  Put(out, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  Put(out, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"");
  PutInteger(out, width);
  Put(out, "\" height=\"");
  PutInteger(out, height);
  Put(out, "\" viewBox=\"");
  PutInteger(out, left);
  PutChar(out, ' ');
  PutInteger(out, top);
  PutChar(out, ' ');
  PutInteger(out, width);
  PutChar(out, ' ');
  PutInteger(out, height);
  Put(out, "\">\n<defs><clipPath id=\"window\">");
  PutRectangle(out, left, top, width, height);
  Put(out, "/></clipPath></defs>\n");
  PutRectangle(out, left, top, width, height);
  Put(out, " fill=\"#ffffff\"/>\n");
  // Square ends and mitred right angles cover the end and corner pixels
  // whole, as the window's lines do; sharper corners are bevelled.
  Put(out,
      "<g clip-path=\"url(#window)\" fill=\"none\" stroke-width=\"1\" "
      "stroke-linecap=\"square\" stroke-linejoin=\"miter\" stroke-miterlimit=\"1.5\">\n");
}

void AddSvgLine(SvgWriter& svg, int colour, double h1, double v1, double h2, double v2) {
  h1 += 0.5;
  v1 += 0.5;
  h2 += 0.5;
  v2 += 0.5;
  int64_t fromH = 0, fromV = 0, toH = 0, toV = 0;
  bool fromKnown = svg.haveLastTo && svg.lastToH == h1 && svg.lastToV == v1;
  if (fromKnown) {
    fromH = svg.lastToHundredthsH;
    fromV = svg.lastToHundredthsV;
  }
  svg.haveLastTo = Hundredths(h2, &toH) && Hundredths(v2, &toV);
  svg.lastToH = h2;
  svg.lastToV = v2;
  svg.lastToHundredthsH = toH;
  svg.lastToHundredthsV = toV;
  if (!svg.haveLastTo || (!fromKnown && (!Hundredths(h1, &fromH) || !Hundredths(v1, &fromV))) ||
      (fromH == toH && fromV == toV)) {
    ++svg.linesDropped;
    return;
  }
  if (svg.colour != colour || svg.pointsInPath >= kSvgPointsPerPath) {
    // A new path starts at the end of the old one when the line joins it.
    ClosePath(svg);
    OpenPath(svg, colour);
  }
  bool joins = svg.pointsInPath > 0 && svg.lastEndH == fromH && svg.lastEndV == fromV;
  if (!joins) PutPoint(svg, 'M', fromH, fromV);
  PutPoint(svg, 'L', toH, toV);
  svg.lastEndH = toH;
  svg.lastEndV = toV;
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

// Room for the text of one vertex: "v ", three numbers, two blanks, the end.
constexpr size_t kVertexTextSize = 3 * kNumberTextSize + 8;

// Appends the text of a coordinate at c, from the cache where it is there.
char* CoordinateText(char* c, ObjWriter::CachedNumber* cache, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  ObjWriter::CachedNumber& slot = cache[(bits * 2654435761u) >> 20];
  if (slot.length == 0 || slot.bits != bits) {
    char text[kNumberTextSize];
    size_t length = FormatSignificant7(text, value);
    std::memcpy(c, text, length);
    if (length > sizeof slot.text) return c + length;
    std::memcpy(slot.text, text, length);
    slot.length = static_cast<uint8_t>(length);
    slot.bits = bits;
    return c + length;
  }
  std::memcpy(c, slot.text, slot.length);
  return c + slot.length;
}

// The line "v x y z" into text (kVertexTextSize bytes); its length.
size_t VertexText(char* text, ObjWriter::CachedNumber* cache, float x, float y, float z) {
  char* c = text;
  *c++ = 'v';
  for (float value : {x, y, z}) {
    *c++ = ' ';
    c = CoordinateText(c, cache, value);
  }
  *c++ = '\n';
  return static_cast<size_t>(c - text);
}

void PutVertex(ObjWriter& obj, float x, float y, float z) {
  char text[kVertexTextSize];
  Put(obj.output, text, VertexText(text, obj.cache, x, y, z));
  ++obj.vertexCount;
  obj.haveLast = true;
  obj.lastX = x;
  obj.lastY = y;
  obj.lastZ = z;
}

// A segment of lines or separate segments as the batches hold it: its
// ends, whether its start is the vertex written last, and the index of
// its start vertex.
struct ObjSegment {
  float from[3];
  float to[3];
  uint64_t fromIndex;
  bool joins;
};

// Each formatting thread keeps coordinates' texts of its own.
thread_local ObjWriter::CachedNumber batchCache[kObjNumberCacheSize];

void FormatObjSegments(const unsigned char* records, size_t count, std::string& text) {
  char line[2 * kVertexTextSize + 2 * kNumberTextSize + 8];
  for (size_t i = 0; i < count; ++i) {
    ObjSegment s;
    std::memcpy(&s, records + i * sizeof s, sizeof s);
    size_t length = 0;
    if (!s.joins) length += VertexText(line, batchCache, s.from[0], s.from[1], s.from[2]);
    length += VertexText(line + length, batchCache, s.to[0], s.to[1], s.to[2]);
    char number[kNumberTextSize];
    line[length++] = 'l';
    for (uint64_t index : {s.fromIndex, s.fromIndex + 1}) {
      line[length++] = ' ';
      size_t digits = FormatInteger(number, static_cast<int64_t>(index));
      std::memcpy(line + length, number, digits);
      length += digits;
    }
    line[length++] = '\n';
    text.append(line, length);
  }
}

// A segment of lines or separate segments to the batches; the counts and
// the last vertex kept as the writer's own.
void BatchObjSegment(ObjWriter& obj, float x1, float y1, float z1, float x2, float y2, float z2,
                     bool joins) {
  if (obj.output.failed) return;
  if (BatchesFailed(obj.batches)) {
    obj.output.failed = true;  // why is known when the batches finish
    return;
  }
  if (!joins) ++obj.vertexCount;
  const ObjSegment segment{{x1, y1, z1}, {x2, y2, z2}, obj.vertexCount, joins};
  std::memcpy(NextRecord(obj.batches), &segment, sizeof segment);
  ++obj.vertexCount;
  obj.haveLast = true;
  obj.lastX = x2;
  obj.lastY = y2;
  obj.lastZ = z2;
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

// The "o" record's name: the document's name without its extension, its
// blanks and line ends made underscores, since a reader ends the name there.
void PutObjectName(VectorOutput& out, const char* documentName) {
  const char* name = documentName != nullptr ? documentName : "";
  const char* dot = std::strrchr(name, '.');
  size_t length =
      dot != nullptr && dot != name ? static_cast<size_t>(dot - name) : std::strlen(name);
  Put(out, "o ");
  if (length == 0) Put(out, "figure");
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    PutChar(out, c <= ' ' || c == 127 ? '_' : static_cast<char>(c));
  }
  PutChar(out, '\n');
}

}  // namespace

bool BeginObj(ObjWriter& obj, std::FILE* stream, const ObjHeader& header, ObjForm form,
              int threads) {
  StartOutput(obj.output, stream);
  obj.form = form;
  obj.haveLast = false;
  obj.vertexCount = obj.segmentCount = 0;
  obj.polylineLength = 0;
  for (ObjWriter::CachedNumber& slot : obj.cache)
    slot.length = 0;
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
    PutChar(out, '\n');
  }
  PutObjectName(out, header.documentName);
  if (header.materialFile != nullptr) Put(out, "usemtl figure\n");
  obj.batches = OrderedBatches{};
  obj.batched = form != ObjForm::polylines;
  if (!obj.batched) return true;
  // The batches write to the stream from here on.
  Flush(out);
  if (StartBatches(obj.batches, out.stream, sizeof(ObjSegment), FormatObjSegments, threads)) {
    return true;
  }
  obj.batched = false;
  if (!out.failed) out.errorNumber = ENOMEM;
  out.failed = true;
  return false;
}

void AddObjSegment(ObjWriter& obj, float x1, float y1, float z1, float x2, float y2, float z2) {
  ++obj.segmentCount;
  bool joins = obj.form != ObjForm::separate && obj.haveLast && obj.lastX == x1 &&
               obj.lastY == y1 && obj.lastZ == z1;
  if (obj.form != ObjForm::polylines) {
    if (obj.batched) BatchObjSegment(obj, x1, y1, z1, x2, y2, z2, joins);
    return;
  }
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
  if (obj.batched && !FinishBatches(obj.batches)) {
    if (!obj.output.failed || obj.output.errorNumber == 0) {
      obj.output.errorNumber = obj.batches.errorNumber;
    }
    obj.output.failed = true;
  }
  obj.batched = false;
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
