// The segment path of the interpreter's loop: DrawSegment and its port line
// for the common case, inline, with everything a drawing keeps constant
// (view, zoom, drawing window, centre offset, pen colour) held in a local
// record. The line's side effects that nobody can see while the loop runs
// (current port, pointer hides, change count, pen, clip box) are counted
// here and applied by FlushSegmentPath, which the loop calls before any
// hook runs (save the two that only take note: the projected-line listener
// and the export) and at its end; after a hook it loads the record again. Every
// case that is not the common one goes through the general code, so the
// pixels, the exported records and every state that a hook or a later call
// can see come out as DrawSegment would leave them.
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "engine/projection.h"
#include "platform/display.h"
#include "toolkit/graphics/raster.h"

// What a drawing keeps constant, read once by LoadSegmentPath.
struct SegmentPathSetup {
  bool enabled;     // the segment output is DrawSegment into a drawing window
  bool exporting;   // the deepest level of an export: every drawn segment is exported
  bool exportOnly;  // exporting, and nothing drawn
  uint8_t color;    // the pen colour
  int originH;      // the centre offset plus the port's origin: window point 0 on the screen
  int originV;
  int offsetH;  // the centre offset: window point 0 in window coordinates
  int offsetV;
  // The listener on projected lines (the vector picture), told of each line
  // drawn here; it only takes note, so the path needs no flush for it.
  void (*projectedLine)(double h1, double v1, double h2, double v2);
  int insideLeft;  // the port's rectangle within the screen, both ends included
  int insideTop;
  int insideRight;
  int insideBottom;
  ViewTrig trig;
  PerspectiveFactor factor;
  float zoom;
  LastProjected last;
};

// The record lives in the interpreter's frame and its address is never
// given away, so that the compiler keeps it in registers while pixels are
// stored: every function taking it is inline.
struct SegmentPath {
  SegmentPathSetup held;
  bool lastOnScreen;  // the screen position of held.last below is known
  int lastH;
  int lastV;
  // Effects of the lines drawn since the last flush.
  bool portSet;    // the drawing window must become the current port
  uint32_t lines;  // lines drawn inside the port
  int penX;        // where the last of them ended
  int penY;
};

// The drawing's constant values; not enabled when segments go elsewhere.
SegmentPathSetup ReadSegmentPathSetup();

// What DrawProjectedLine and DrawLineLocal leave behind after `lines` lines
// inside the port, the last ending at (penX, penY), with this factor and
// last projected point.
void ApplySegmentPathEffects(uint32_t lines, int penX, int penY, PerspectiveFactor factor,
                             LastProjected last);

// The line between two projected ends as DrawProjectedLine draws it: for
// ends beyond the coordinate limit or a line that leaves the port.
void DrawViewLine(ViewPoint a, ViewPoint b);

// Cuts the line between two projected ends to the coordinate limit as
// DrawViewLine does; false when nothing of it lies within.
bool ClipViewLine(ViewPoint& a, ViewPoint& b);

// Fills the record from the drawing's state. Nothing is pending afterwards.
[[gnu::always_inline]] inline void LoadSegmentPath(SegmentPath& path) {
  SegmentPathSetup setup = ReadSegmentPathSetup();
  path.held = setup;
  path.lastOnScreen = false;
  path.portSet = false;
  path.lines = 0;
}

// Applies what the lines since the last flush changed; nothing is pending afterwards.
[[gnu::always_inline]] inline void FlushSegmentPath(SegmentPath& path) {
  if (!path.portSet) return;
  ApplySegmentPathEffects(path.lines, path.penX, path.penY, path.held.factor, path.held.last);
  path.portSet = false;
  path.lines = 0;
}

// The general line, with the path flushed first.
[[gnu::always_inline]] inline void DrawSegmentPathLine(SegmentPath& path, const ViewPoint& a,
                                                       const ViewPoint& b) {
  FlushSegmentPath(path);
  DrawViewLine(a, b);
}

// The export of a drawn segment; the export only takes note (see its
// hook), so what the lines changed stays pending: a flush before every
// segment would cost an export a quarter of its drawing.
[[gnu::always_inline]] inline void ExportSegmentPathSegment(SegmentPath&, float x1, float y1,
                                                            float z1, float x2, float y2,
                                                            float z2) {
  drawing.hooks.exportSegment(x1, y1, z1, x2, y2, z2);
}

// DrawSegment(from, to) for a segment whose end `to` the turtle has just
// reached from `from` by one step: a start point that is not finite leaves
// an end point that is not finite, so only the end is tested.
[[gnu::always_inline]] inline void DrawSegmentOnPath(SegmentPath& path, float fromX, float fromY,
                                                     float fromZ, float toX, float toY, float toZ) {
  if (fromX == toX && fromY == toY && fromZ == toZ) return;
  float probe = (toX - toX) + (toY - toY) + (toZ - toZ);
  if (probe != 0.0f) return;
  if (path.held.exportOnly) {
    ExportSegmentPathSegment(path, fromX, fromY, fromZ, toX, toY, toZ);
    return;
  }
  path.portSet = true;
  ViewPoint a;
  bool aOnScreen = false;
  int aH = 0;
  int aV = 0;
  if (path.held.last.valid && path.held.last.x == fromX && path.held.last.y == fromY &&
      path.held.last.z == fromZ) {
    a = path.held.last.point;
    aOnScreen = path.lastOnScreen;
    aH = path.lastH;
    aV = path.lastV;
  } else {
    a = ProjectThrough(path.held.trig, path.held.factor, path.held.zoom, fromX, fromY, fromZ);
  }
  ViewPoint b = ProjectThrough(path.held.trig, path.held.factor, path.held.zoom, toX, toY, toZ);
  path.held.last = LastProjected{true, toX, toY, toZ, b};
  path.lastOnScreen = false;
  // A line only between defined ends; the export takes the segment either way.
  if (a.defined && b.defined) {
    if (!WithinCoordinateLimit(b)) {
      DrawSegmentPathLine(path, a, b);
    } else {
      int bH = static_cast<int>(b.h) + path.held.originH;
      int bV = static_cast<int>(b.v) + path.held.originV;
      path.lastOnScreen = true;
      path.lastH = bH;
      path.lastV = bV;
      bool aWithin = aOnScreen || WithinCoordinateLimit(a);
      if (aWithin && !aOnScreen) {
        aH = static_cast<int>(a.h) + path.held.originH;
        aV = static_cast<int>(a.v) + path.held.originV;
      }
      if (aWithin && aH >= path.held.insideLeft && aH <= path.held.insideRight &&
          bH >= path.held.insideLeft && bH <= path.held.insideRight && aV >= path.held.insideTop &&
          aV <= path.held.insideBottom && bV >= path.held.insideTop &&
          bV <= path.held.insideBottom) {
        if (path.held.projectedLine != nullptr) {
          path.held.projectedLine(a.h + path.held.offsetH, a.v + path.held.offsetV,
                                  b.h + path.held.offsetH, b.v + path.held.offsetV);
        }
        TraceLineInsideScreen(&screen.pixels[0][0], aH, aV, bH, bV, path.held.color);
        ++path.lines;
        path.penX = bH;
        path.penY = bV;
      } else {
        DrawSegmentPathLine(path, a, b);
      }
    }
  }
  if (path.held.exporting) ExportSegmentPathSegment(path, fromX, fromY, fromZ, toX, toY, toZ);
}

// A segment that does not go through the segment path: to the output hook,
// or through the general DrawSegment.
inline void OutputSegment(float x1, float y1, float z1, float x2, float y2, float z2) {
  if (drawing.hooks.outputSegment == CountSegmentOnly) return;
  if (drawing.hooks.outputSegment != nullptr) {
    drawing.hooks.outputSegment(x1, y1, z1, x2, y2, z2);
  } else {
    DrawSegment(x1, y1, z1, x2, y2, z2);
  }
}

// The drawing's segment sink on the screen (see interpreter_walk.h): the
// segment path when it is enabled, else the output hook or DrawSegment.
struct ScreenSink {
  SegmentPath path;

  [[gnu::always_inline]] void Segment(float fromX, float fromY, float fromZ, float toX, float toY,
                                      float toZ) {
    if (path.held.enabled) {
      DrawSegmentOnPath(path, fromX, fromY, fromZ, toX, toY, toZ);
    } else {
      OutputSegment(fromX, fromY, fromZ, toX, toY, toZ);
    }
  }
  [[gnu::always_inline]] void Flush() { FlushSegmentPath(path); }
  [[gnu::always_inline]] void Load() { LoadSegmentPath(path); }
  [[gnu::always_inline]] bool PollWanted() {
    return !drawing.hooks.pollOnlyWithWork || PollHasWork();
  }
};
