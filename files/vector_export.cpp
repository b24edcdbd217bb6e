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

// Ends a writer's batches, if they run; a write of theirs that failed is
// the output's failure.
void FinishWriterBatches(VectorOutput& out, OrderedBatches& batches, bool* batched) {
  if (*batched && !FinishBatches(batches)) {
    if (!out.failed || out.errorNumber == 0) out.errorNumber = batches.errorNumber;
    out.failed = true;
  }
  *batched = false;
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

// A point of the lines as the batches hold it, in window coordinates as
// given: `line` says that a line in colour ends there, from the point
// before it in the batch.
struct SvgPointRecord {
  double h, v;
  int32_t colour;
  uint32_t line;
};

// A line as the formatting threads leave it for the writer: its ends in
// hundredths, long enough to be drawn.
struct SvgLine {
  int64_t fromH, fromV, toH, toV;
  int64_t colour;
};

// A batch's lines for the writer: how many were left out, then the lines.
struct SvgLinesHead {
  uint64_t dropped;
  uint64_t lines;
};

size_t FormatSvgPoints(const unsigned char* records, size_t count, uint64_t, std::string& text) {
  const size_t most = sizeof(SvgLinesHead) + count * sizeof(SvgLine);
  if (text.size() < most) text.resize(most);
  SvgLinesHead head{0, 0};
  unsigned char* const start = reinterpret_cast<unsigned char*>(text.data());
  unsigned char* out = start + sizeof head;
  // The point before, in hundredths, as its text with two decimals says it;
  // not known when it has no such text.
  bool fromKnown = false;
  int64_t fromH = 0, fromV = 0;
  for (size_t i = 0; i < count; ++i) {
    SvgPointRecord r;
    std::memcpy(&r, records + i * sizeof r, sizeof r);
    int64_t toH = 0, toV = 0;
    const bool toKnown = Hundredths(r.h + 0.5, &toH) && Hundredths(r.v + 0.5, &toV);
    if (r.line != 0) {
      if (!fromKnown || !toKnown || (fromH == toH && fromV == toV)) {
        ++head.dropped;
      } else {
        const SvgLine line{fromH, fromV, toH, toV, r.colour};
        std::memcpy(out, &line, sizeof line);
        out += sizeof line;
        ++head.lines;
      }
    }
    fromKnown = toKnown;
    fromH = toH;
    fromV = toV;
  }
  std::memcpy(start, &head, sizeof head);
  return static_cast<size_t>(out - start);
}

// The writer's side: a batch's lines joined into the open path, a new
// path for a new colour or a full one.
int JoinSvgLines(void* context, const char* text, size_t) {
  SvgWriter& svg = *static_cast<SvgWriter*>(context);
  SvgLinesHead head;
  std::memcpy(&head, text, sizeof head);
  svg.linesDropped += head.dropped;
  const char* at = text + sizeof head;
  for (uint64_t i = 0; i < head.lines; ++i, at += sizeof(SvgLine)) {
    SvgLine line;
    std::memcpy(&line, at, sizeof line);
    const int colour = static_cast<int>(line.colour);
    if (svg.colour != colour || svg.pointsInPath >= kSvgPointsPerPath) {
      // A new path starts at the end of the old one when the line joins it.
      ClosePath(svg);
      OpenPath(svg, colour);
    }
    bool joins = svg.pointsInPath > 0 && svg.lastEndH == line.fromH && svg.lastEndV == line.fromV;
    if (!joins) PutPoint(svg, 'M', line.fromH, line.fromV);
    PutPoint(svg, 'L', line.toH, line.toV);
    svg.lastEndH = line.toH;
    svg.lastEndV = line.toV;
    ++svg.linesWritten;
  }
  return svg.output.failed ? svg.output.errorNumber : 0;
}

}  // namespace

void BeginSvg(SvgWriter& svg, std::FILE* stream, int left, int top, int width, int height,
              int threads) {
  if (svg.batched) FinishBatches(svg.batches);  // a writer used before
  StartOutput(svg.output, stream);
  svg.colour = -1;
  svg.pointsInPath = 0;
  svg.lastEndH = svg.lastEndV = 0;
  svg.linesWritten = svg.linesDropped = 0;
  svg.havePoint = false;
  svg.failed = false;
  svg.batches = OrderedBatches{};
  svg.batched = false;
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
  // The buffer, the header in it, is the batches' writer's from here on.
  svg.batched =
      StartBatches(svg.batches, out.stream, sizeof(SvgPointRecord), FormatSvgPoints, threads);
  if (!svg.batched) {
    if (!out.failed) out.errorNumber = ENOMEM;
    out.failed = true;
    svg.failed = true;
    return;
  }
  WriteBatchesThrough(svg.batches, JoinSvgLines, &svg);
}

void AddSvgLine(SvgWriter& svg, int colour, double h1, double v1, double h2, double v2) {
  if (SvgFailed(svg)) {
    svg.failed = true;
    return;
  }
  // A line's start is the record before it in its batch, so that a batch
  // can be worked out without the one before: a batch starts with a point.
  const size_t inBatch = svg.batches.count;
  const size_t full = svg.batches.recordsPerBatch;
  const bool continues =
      svg.havePoint && svg.pointH == h1 && svg.pointV == v1 && inBatch > 0 && inBatch < full;
  static_assert(sizeof(SvgPointRecord) == 2 * sizeof(double) + 2 * sizeof(int32_t));
  const int32_t colourIndex = colour;
  if (!continues) {
    FillRecord(NextRecord(svg.batches), h1, v1, colourIndex, uint32_t{0});
    // The start point filled the batch: the next one starts with it too.
    if (svg.batches.count == full) {
      FillRecord(NextRecord(svg.batches), h1, v1, colourIndex, uint32_t{0});
    }
  }
  FillRecord(NextRecord(svg.batches), h2, v2, colourIndex, uint32_t{1});
  svg.havePoint = true;
  svg.pointH = h2;
  svg.pointV = v2;
}

bool FlushSvg(SvgWriter& svg) {
  FinishWriterBatches(svg.output, svg.batches, &svg.batched);
  svg.havePoint = false;
  if (svg.output.failed) svg.failed = true;
  return !svg.output.failed;
}

bool EndSvg(SvgWriter& svg, const char* note) {
  FlushSvg(svg);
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

// The slot of a coordinate's text in the cache.
[[gnu::always_inline]] inline ObjWriter::CachedNumber& CacheSlot(ObjWriter::CachedNumber* cache,
                                                                 float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return cache[(bits * 2654435761u) >> 20];
}

// A coordinate's text made at c and kept in its slot.
[[gnu::noinline]] char* NewCoordinateText(char* c, ObjWriter::CachedNumber& slot, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  char text[kNumberTextSize];
  const size_t length = FormatFloatSignificant7(text, value);
  std::memcpy(c, text, sizeof slot.text);
  if (length > sizeof slot.text) {
    std::memcpy(c, text, length);
    return c + length;
  }
  std::memcpy(slot.text, text, sizeof slot.text);
  slot.length = static_cast<uint32_t>(length);
  slot.bits = bits;
  return c + length;
}

// Appends the text of a coordinate at c, from the cache where it is there;
// c has room for 16 bytes beyond the text.
[[gnu::always_inline]] inline char* CoordinateText(char* c, ObjWriter::CachedNumber* cache,
                                                   float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  ObjWriter::CachedNumber& slot = CacheSlot(cache, value);
  if (slot.length == 0 || slot.bits != bits) [[unlikely]]
    return NewCoordinateText(c, slot, value);
  std::memcpy(c, slot.text, sizeof slot.text);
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

// One vertex of lines or separate segments as the batches hold it: each
// record is the next vertex, and `line` says that the line from the vertex
// before ends there. Its number is the record's number plus one.
struct ObjVertexRecord {
  float point[3];
  uint32_t line;
};

// Room for one record's text: a vertex, its line, and the whole copies
// of number texts beyond their end.
constexpr size_t kObjTextPerRecord = 128;

// A vertex number's digits, counted up one at a time: consecutive records
// make consecutive numbers.
struct VertexNumber {
  char digits[40];  // the first `length` are the number; copied 24 at a time
  size_t length;
};

void StartVertexNumber(VertexNumber& n, uint64_t value) {
  char text[kNumberTextSize];
  n.length = FormatInteger(text, static_cast<int64_t>(value));
  std::memcpy(n.digits, text, n.length);
}

void CountUp(VertexNumber& n) {
  size_t i = n.length;
  while (i > 0 && n.digits[i - 1] == '9')
    n.digits[--i] = '0';
  if (i > 0) {
    ++n.digits[i - 1];
    return;
  }
  std::memmove(n.digits + 1, n.digits, n.length++);
  n.digits[0] = '1';
}

char* PutVertexNumber(char* c, const VertexNumber& n) {
  std::memcpy(c, n.digits, 24);
  return c + n.length;
}

// The same for numbers of up to 16 digits, kept in a register, the first
// digit in the lowest byte: counted up in memory, the copy of the digits
// that follows at once waited for the byte just stored.
struct PackedVertexNumber {
  unsigned __int128 digits;
  size_t length;
};

constexpr uint64_t kPackedVertexNumbers = 10'000'000'000'000'000;  // below 17 digits

void StartVertexNumber(PackedVertexNumber& n, uint64_t value) {
  char text[kNumberTextSize];
  n.length = FormatInteger(text, static_cast<int64_t>(value));
  n.digits = 0;
  std::memcpy(&n.digits, text, n.length);
}

[[gnu::always_inline]] inline void CountUp(PackedVertexNumber& n) {
  using Digits = unsigned __int128;
  size_t i = n.length;
  while (i > 0 && static_cast<uint8_t>(n.digits >> (8 * (i - 1))) == '9') {
    --i;
    n.digits -= Digits{9} << (8 * i);  // '9' becomes '0'
  }
  if (i > 0) {
    n.digits += Digits{1} << (8 * (i - 1));
    return;
  }
  n.digits = n.digits << 8 | '1';
  ++n.length;
}

[[gnu::always_inline]] inline char* PutVertexNumber(char* c, const PackedVertexNumber& n) {
  std::memcpy(c, &n.digits, 16);
  return c + n.length;
}

// Each formatting thread keeps coordinates' texts of its own.
thread_local ObjWriter::CachedNumber batchCache[kObjNumberCacheSize];

template <typename Number>
size_t FormatObjVerticesNumbered(const unsigned char* records, size_t count, uint64_t first,
                                 std::string& text) {
  if (text.size() < count * kObjTextPerRecord) text.resize(count * kObjTextPerRecord);
  char* const start = text.data();
  char* c = start;
  Number number;  // the vertex before the record's
  StartVertexNumber(number, first);
  // The cache's slots of a record a few ahead are fetched while this one is written.
  constexpr size_t kAhead = 4;
  for (size_t i = 0; i < count; ++i) {
    ObjVertexRecord r;
    std::memcpy(&r, records + i * sizeof r, sizeof r);
    if (i + kAhead < count) {
      ObjVertexRecord ahead;
      std::memcpy(&ahead, records + (i + kAhead) * sizeof ahead, sizeof ahead);
      for (float value : ahead.point)
        __builtin_prefetch(&CacheSlot(batchCache, value));
    }
    c += VertexText(c, batchCache, r.point[0], r.point[1], r.point[2]);
    if (r.line != 0) {
      *c++ = 'l';
      *c++ = ' ';
      c = PutVertexNumber(c, number);
      CountUp(number);
      *c++ = ' ';
      c = PutVertexNumber(c, number);
      *c++ = '\n';
    } else {
      CountUp(number);
    }
  }
  return static_cast<size_t>(c - start);
}

size_t FormatObjVertices(const unsigned char* records, size_t count, uint64_t first,
                         std::string& text) {
  if (first + count < kPackedVertexNumbers) {
    return FormatObjVerticesNumbered<PackedVertexNumber>(records, count, first, text);
  }
  return FormatObjVerticesNumbered<VertexNumber>(records, count, first, text);
}

// A segment of lines or separate segments to the batches: its start unless
// it is the vertex written last, and its end; the counts and the last
// vertex kept as the writer's own.
void BatchObjSegment(ObjWriter& obj, float x1, float y1, float z1, float x2, float y2, float z2,
                     bool joins) {
  if (obj.output.failed) return;
  if (BatchesFailed(obj.batches)) {
    obj.output.failed = true;  // why is known when the batches finish
    return;
  }
  static_assert(sizeof(ObjVertexRecord) == 4 * sizeof(float));
  if (!joins) {
    FillRecord(NextRecord(obj.batches), x1, y1, z1, uint32_t{0});
    ++obj.vertexCount;
  }
  FillRecord(NextRecord(obj.batches), x2, y2, z2, uint32_t{1});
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
  if (StartBatches(obj.batches, out.stream, sizeof(ObjVertexRecord), FormatObjVertices, threads)) {
    StartWritebackAsWritten(obj.batches);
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
  FinishWriterBatches(obj.output, obj.batches, &obj.batched);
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
