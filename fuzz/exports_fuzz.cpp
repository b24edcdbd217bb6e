// The SVG and OBJ writers on any segments. The first byte picks the
// writer (SVG, OBJ lines, separate OBJ, OBJ polylines); the rest are segments of six
// floats (any bits: infinities, NaN, huge and tiny values) each after a
// colour byte. The SVG must be whole (header, every path closed, the end),
// with as many lines written or dropped as were given; every OBJ "l" index
// must name a vertex written before it, and the counts must match the
// file's "v" lines and the segments given.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "files/vector_export.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr size_t kSegmentBytes = 1 + 6 * sizeof(float);

float FloatAt(const uint8_t* data) {
  float value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

size_t Count(const std::string& text, const char* what) {
  size_t count = 0, length = std::strlen(what);
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + length))
    ++count;
  return count;
}

// The file the writer filled, read back from a memory stream.
struct MemoryFile {
  char* bytes = nullptr;
  size_t size = 0;
  std::FILE* stream = open_memstream(&bytes, &size);
  std::string Text() {
    std::fflush(stream);
    return std::string(bytes, size);
  }
  ~MemoryFile() {
    std::fclose(stream);
    std::free(bytes);
  }
};

void CheckSvg(const uint8_t* data, size_t segments) {
  auto svg = std::make_unique<SvgWriter>();
  MemoryFile file;
  BeginSvg(*svg, file.stream, 1, 1, 399, 399);
  for (size_t i = 0; i < segments; ++i) {
    const uint8_t* at = data + i * kSegmentBytes;
    AddSvgLine(*svg, at[0] & 15, FloatAt(at + 1), FloatAt(at + 5), FloatAt(at + 9),
               FloatAt(at + 13));
  }
  TARVO_CHECK(EndSvg(*svg, segments % 2 ? "a note" : ""), "a write to memory failed");
  const std::string text = file.Text();
  TARVO_CHECK(text.rfind("<?xml", 0) == 0, "the SVG does not start with its header");
  TARVO_CHECK(text.size() >= 7 && text.compare(text.size() - 7, 7, "</svg>\n") == 0,
              "the SVG does not end with its end");
  // Every path closed; the background's rectangle ends the same way.
  TARVO_CHECK(Count(text, "<path ") + 1 == Count(text, "\"/>\n"), "an SVG path is not closed");
  TARVO_CHECK(svg->linesWritten + svg->linesDropped == segments,
              "lines went missing between the writer's counts");
  TARVO_CHECK(text.find("nan") == std::string::npos && text.find("inf") == std::string::npos,
              "the SVG holds a number that is not finite");
}

void CheckObj(const uint8_t* data, size_t segments, ObjForm form) {
  auto obj = std::make_unique<ObjWriter>();
  MemoryFile file;
  ObjHeader header{"fuzz.ls", 3, 60.0, nullptr};
  BeginObj(*obj, file.stream, header, form);
  for (size_t i = 0; i < segments; ++i) {
    const uint8_t* at = data + i * kSegmentBytes + 1;
    AddObjSegment(*obj, FloatAt(at), FloatAt(at + 4), FloatAt(at + 8), FloatAt(at + 12),
                  FloatAt(at + 16), FloatAt(at + 20));
  }
  TARVO_CHECK(EndObj(*obj), "a write to memory failed");
  TARVO_CHECK(obj->segmentCount == segments, "the OBJ writer lost a segment");
  const std::string text = file.Text();
  uint64_t vertices = 0, indices = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    TARVO_CHECK(end != std::string::npos, "the OBJ's last line has no end");
    const std::string line = text.substr(start, end - start);
    if (line.rfind("v ", 0) == 0) ++vertices;
    if (line.rfind("l ", 0) == 0) {
      const char* c = line.c_str() + 2;
      int inLine = 0;
      while (*c != '\0') {
        char* after = nullptr;
        unsigned long long index = std::strtoull(c, &after, 10);
        TARVO_CHECK(after != c, "an OBJ index is not a number");
        TARVO_CHECK(index >= 1 && index <= vertices, "an OBJ index names no vertex written before");
        ++indices;
        ++inLine;
        c = after;
        while (*c == ' ')
          ++c;
      }
      TARVO_CHECK(inLine >= 2 && inLine <= kObjPolylineLength, "an OBJ line of a wrong length");
    }
    start = end + 1;
  }
  TARVO_CHECK(vertices == obj->vertexCount, "the OBJ's vertices differ from the writer's count");
  if (form != ObjForm::polylines) {
    TARVO_CHECK(indices == 2 * segments, "two-index lines do not have two ends each");
  }
  if (form == ObjForm::separate) {
    TARVO_CHECK(vertices == 2 * segments, "separate lines do not have two vertices each");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int writer = data[0] % 4;
  const size_t segments = std::min<size_t>((size - 1) / kSegmentBytes, 20000);
  if (writer == 0) {
    CheckSvg(data + 1, segments);
  } else {
    const ObjForm forms[3] = {ObjForm::lines, ObjForm::separate, ObjForm::polylines};
    CheckObj(data + 1, segments, forms[writer - 1]);
  }
  return 0;
}
