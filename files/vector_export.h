// Vector exports: the figure as an SVG picture of the drawing window and as
// Wavefront OBJ lines in turtle space. Both writers stream: they hold one
// output buffer and a few values, whatever the number of segments, and only
// write to the stream they are given (the caller makes the file atomic).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "files/ordered_batches.h"

// Bytes gathered before one fwrite.
inline constexpr size_t kVectorBufferSize = 1 << 16;

// Output buffer over a stdio stream; failed notes any failed write,
// errorNumber the errno of the first.
struct VectorOutput {
  std::FILE* stream;
  size_t used;
  bool failed;
  int errorNumber;
  char buffer[kVectorBufferSize];
};

// ---- SVG ------------------------------------------------------------------------

// Points of one <path> before a new one starts, so no line of the file grows
// without bound.
inline constexpr int kSvgPointsPerPath = 4000;
// Decimals of the coordinates; shorter segments are left out.
inline constexpr int kSvgDecimals = 2;

// The lines are collected on the caller's thread as points, formatting
// threads work out their hundredths and leave out the short ones, and the
// writer joins them into paths in order (see ordered_batches.h).
struct SvgWriter {
  VectorOutput output;  // the writer's while batches run
  int colour;           // palette index of the open path; -1 when none is open
  int pointsInPath;     // points written to the open path
  int64_t lastEndH;     // the open path's last point in hundredths, to join the next line
  int64_t lastEndV;
  uint64_t linesWritten;
  uint64_t linesDropped;  // shorter than the precision
  // The caller's side: the point collected last, where the next line
  // mostly starts, and whether a write failed as far as it has heard.
  bool havePoint;
  double pointH, pointV;
  bool failed;
  OrderedBatches batches;
  bool batched;
};

// Starts the picture of the window's content rectangle, width x height
// pixels from (left, top) in window coordinates, y down: a white
// background, and the lines clipped to it as the window clips them.
// Nothing is written to stream before this. The lines are formatted on
// `threads` threads (below 1: the default, see exportFormatThreads).
void BeginSvg(SvgWriter& svg, std::FILE* stream, int left, int top, int width, int height,
              int threads = 0);

// One line in window coordinates (untruncated), in palette colour colour.
// A coordinate's pixel is its whole part, and the line runs through the
// pixels' centres, so that one-pixel lines at whole positions cover their
// pixels as the window's do.
void AddSvgLine(SvgWriter& svg, int colour, double h1, double v1, double h2, double v2);

// Whether a write has failed, as far as the caller has heard: no more
// lines reach the file then.
inline bool SvgFailed(const SvgWriter& svg) {
  return svg.failed || BatchesFailed(svg.batches);
}

// Writes every line added so far and ends the formatting threads, for a
// picture that BeginSvg starts again; true when every write succeeded.
bool FlushSvg(SvgWriter& svg);

// Ends the picture; a non-empty note becomes a comment before the end (for
// a drawing that was stopped). True when every write succeeded.
bool EndSvg(SvgWriter& svg, const char* note);

// ---- OBJ ------------------------------------------------------------------------

// Indices of one "l" element at most.
inline constexpr int kObjPolylineLength = 64;
// Coordinates whose text is kept.
inline constexpr int kObjNumberCacheSize = 4096;

// How the segments become "l" elements: one element of two indices each
// over shared vertices (what every reader takes), joined runs as
// polylines, or two vertices of its own for every segment.
enum class ObjForm : uint8_t { lines, polylines, separate };

struct ObjWriter {
  VectorOutput output;
  ObjForm form;
  bool haveLast;  // lastX..lastZ hold the vertex written last
  float lastX, lastY, lastZ;
  uint64_t vertexCount;
  uint64_t segmentCount;
  int polylineLength;  // indices waiting in polyline
  uint64_t polyline[kObjPolylineLength];
  // The text of coordinates met lately: a figure's points share their
  // coordinates often, and formatting them is most of the writing.
  struct CachedNumber {
    uint32_t bits;    // the float's bits
    uint32_t length;  // 0: empty
    char text[16];    // copied whole, so that the copy has one length
  } cache[kObjNumberCacheSize];
  // Lines and separate segments are formatted by threads in ordered
  // batches; polylines, which join across segments, here as they come.
  OrderedBatches batches;
  bool batched;
};

// What the header comments say about the figure; the "o" record is the
// document's name without its extension.
struct ObjHeader {
  const char* documentName;
  int level;
  double turnAngle;
  const char* materialFile;  // "mtllib" line and "usemtl" when not null
};

// Starts the file with its header comments and the object's name; the
// segments are formatted on `threads` threads (below 1: the default, see
// exportFormatThreads). False when there is no memory for the batches:
// nothing more is then written and EndObj fails.
bool BeginObj(ObjWriter& obj, std::FILE* stream, const ObjHeader& header, ObjForm form,
              int threads = 0);

// One segment in turtle coordinates; unless separate, a segment starting
// where the last one ended reuses that vertex.
void AddObjSegment(ObjWriter& obj, float x1, float y1, float z1, float x2, float y2, float z2);

// Writes what is still waiting and ends the formatting threads (call it
// for every BeginObj); true when every write succeeded.
bool EndObj(ObjWriter& obj);

// Writes a material file with the drawing colour (components 0..255).
bool WriteObjMaterial(std::FILE* stream, uint8_t red, uint8_t green, uint8_t blue);
