#include "engine/projection.h"

#include <algorithm>
#include <cmath>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/segment_path.h"
#include "platform/screen.h"
#include "toolkit/graphics/colour_roles.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/port.h"
#include "toolkit/graphics/raster.h"

ProjectionState projection;

namespace {

struct CentreOffset {
  int16_t h;
  int16_t v;
};

// The centre of the drawing window of the document's window size.
CentreOffset WindowCentre() {
  const WindowSize size = DrawingWindowSize(WindowSizeIndex());
  return CentreOffset{static_cast<int16_t>(size.width / 2), static_cast<int16_t>(size.height / 2)};
}

}  // namespace

void UpdateViewTrig() {
  if (projection.trigValid && projection.viewAngleY == document.viewAngleY &&
      projection.viewAngleX == document.viewAngleX &&
      projection.viewAngleZ == document.viewAngleZ && projection.zoom == document.zoom) {
    return;
  }
  projection.zoom = document.zoom;
  projection.viewAngleY = document.viewAngleY;
  projection.viewAngleX = document.viewAngleX;
  projection.viewAngleZ = document.viewAngleZ;
  ViewTrig& trig = projection.trig;
  trig.sineY = std::sin(document.viewAngleY);
  trig.cosineY = std::cos(document.viewAngleY);
  trig.sineZ = std::sin(document.viewAngleZ);
  trig.cosineZ = std::cos(document.viewAngleZ);
  trig.sineX = std::sin(document.viewAngleX);
  trig.cosineX = std::cos(document.viewAngleX);
  projection.trigValid = true;
  trig.unrotated =
      document.viewAngleY == 0.0 && document.viewAngleX == 0.0 && document.viewAngleZ == 0.0;
  projection.last.valid = false;
}

namespace {

bool Within(const ViewPoint& point) {
  return WithinCoordinateLimit(point);
}

// The part of the segment from-to inside the square |h|, |v| <=
// kCoordinateLimit as parameters enter..leave (0 at from, 1 at to), by
// Liang-Barsky; false when nothing of it lies inside.
bool InsideRange(const ViewPoint& from, const ViewPoint& to, double* enter, double* leave) {
  double dh = to.h - from.h;
  double dv = to.v - from.v;
  *enter = 0.0;
  *leave = 1.0;
  const double p[4] = {-dh, dh, -dv, dv};
  const double q[4] = {from.h + kCoordinateLimit, kCoordinateLimit - from.h,
                       from.v + kCoordinateLimit, kCoordinateLimit - from.v};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0.0) {
      *enter = std::max(*enter, t);
    } else {
      *leave = std::min(*leave, t);
    }
  }
  return *enter <= *leave;
}

// The point at parameter t from from towards to, held to the square that
// rounding at huge coordinates can overshoot.
ViewPoint Along(const ViewPoint& from, const ViewPoint& to, double t) {
  double h = t == 0.0 ? from.h : from.h + t * (to.h - from.h);
  double v = t == 0.0 ? from.v : from.v + t * (to.v - from.v);
  return ViewPoint{std::clamp(h, -kCoordinateLimit, kCoordinateLimit),
                   std::clamp(v, -kCoordinateLimit, kCoordinateLimit), true};
}

// Cuts the segment a-b to the square |h|, |v| <= kCoordinateLimit; false
// when nothing of it lies inside. Each cut is worked out from the end it
// lies nearer to: from a far end, a parameter near 1 would lose the cut in
// rounding. Both ends are held to the square, also an end left uncut: far
// off, rounding can take a segment that misses the square for one that
// touches it at an end.
bool ClipToLimit(ViewPoint& a, ViewPoint& b) {
  double enter = 0.0, leave = 1.0;
  if (!InsideRange(a, b, &enter, &leave)) return false;
  double backEnter = 0.0, backLeave = 1.0;  // the same part, from b towards a
  if (!InsideRange(b, a, &backEnter, &backLeave)) {
    backEnter = 1.0 - leave;
    backLeave = 1.0 - enter;
  }
  const ViewPoint start = a;
  const ViewPoint end = b;
  a = enter <= backLeave ? Along(start, end, enter) : Along(end, start, backLeave);
  b = backEnter <= leave ? Along(end, start, backEnter) : Along(start, end, leave);
  return true;
}

int16_t Truncate(double value, int16_t offset) {
  return static_cast<int16_t>(static_cast<int>(value) + offset);
}

ViewPoint ProjectWithCurrentTrig(float x, float y, float z) {
  return ProjectThrough(projection.trig, projection.factor, document.zoom, x, y, z);
}

// A line of the figure, the axes or the marker, in the drawing window's
// local coordinates: it stays inside the window's outline, which it never
// paints over.
void DrawLineInContent(int h1, int v1, int h2, int v2) {
  const Rectangle& bounds = port.portBounds;
  HideMouseCursor();
  int x1 = bounds.left + h1, y1 = bounds.top + v1;
  int x2 = bounds.left + h2, y2 = bounds.top + v2;
  int left = std::max(bounds.left + 1, 0), top = std::max(bounds.top + 1, 0);
  int right = std::min(bounds.right - 1, kScreenWidth - 1);
  int bottom = std::min(bounds.bottom - 1, kScreenHeight - 1);
  // Most lines of a figure lie inside: drawn without a clip box. Either way
  // the clip box is the whole screen afterwards, as after every port line.
  if (x1 >= left && x1 <= right && x2 >= left && x2 <= right && y1 >= top && y1 <= bottom &&
      y2 >= top && y2 <= bottom) {
    DrawLineInsideScreen(x1, y1, x2, y2);
  } else {
    SetClipBox(left, top, right, bottom);
    MovePen(x1, y1);
    DrawLineTo(x2, y2);
  }
  SetClipBox(0, 0, kScreenWidth - 1, kScreenHeight - 1);
}

// The end point of one segment is the start of the next: project it once.
ViewPoint ProjectCached(float x, float y, float z) {
  LastProjected& last = projection.last;
  if (last.valid && last.x == x && last.y == y && last.z == z) return last.point;
  ViewPoint point = ProjectWithCurrentTrig(x, y, z);
  last = LastProjected{true, x, y, z, point};
  return point;
}

bool ExportingNow() {
  return document.exportActive && drawing.lastLevelFlag && drawing.hooks.exportSegment != nullptr;
}

}  // namespace

bool ClipViewLine(ViewPoint& a, ViewPoint& b) {
  return (Within(a) && Within(b)) || ClipToLimit(a, b);
}

void DrawViewLine(ViewPoint a, ViewPoint b) {
  if (!ClipViewLine(a, b)) return;
  CentreOffset offset = WindowCentre();
  if (drawing.hooks.projectedLine != nullptr) {
    drawing.hooks.projectedLine(a.h + offset.h, a.v + offset.v, b.h + offset.h, b.v + offset.v);
  }
  const WindowPoint from = WindowPointOf(a);
  const WindowPoint to = WindowPointOf(b);
  DrawLineInContent(from.h, from.v, to.h, to.v);
}

void ResetProjection() {
  projection = ProjectionState{};
}

ViewPoint ProjectView(float x, float y, float z) {
  UpdateViewTrig();
  return ProjectWithCurrentTrig(x, y, z);
}

WindowPoint WindowPointOf(const ViewPoint& point) {
  const CentreOffset offset = WindowCentre();
  return WindowPoint{Truncate(point.h, offset.h), Truncate(point.v, offset.v)};
}

void DrawProjectedLine(float x1, float y1, float z1, float x2, float y2, float z2) {
  SetCurrentPort(drawing.drawingWindow);
  UpdateViewTrig();
  ViewPoint a = ProjectCached(x1, y1, z1);
  ViewPoint b = ProjectCached(x2, y2, z2);
  if (!a.defined || !b.defined) return;
  DrawViewLine(a, b);
}

void DrawSegment(float x1, float y1, float z1, float x2, float y2, float z2) {
  if (x1 == x2 && y1 == y2 && z1 == z2) return;
  // x - x is 0 for every finite x and NaN otherwise: one test for all six.
  float probe = (x1 - x1) + (y1 - y1) + (z1 - z1) + (x2 - x2) + (y2 - y2) + (z2 - z2);
  if (probe != 0.0f) return;
  DrawProjectedLine(x1, y1, z1, x2, y2, z2);
  if (ExportingNow()) drawing.hooks.exportSegment(x1, y1, z1, x2, y2, z2);
}

// ---- the segment path of the interpreter's loop ----------------------------

SegmentPathSetup ReadSegmentPathSetup() {
  SegmentPathSetup setup{};
  WindowHead* window = drawing.drawingWindow;
  setup.enabled = drawing.hooks.outputSegment == nullptr && window != nullptr;
  if (!setup.enabled) return setup;
  setup.exporting = ExportingNow();
  setup.exportOnly = setup.exporting && drawing.exportOnly;
  setup.color = static_cast<uint8_t>(CurrentColor());
  const Rectangle& bounds = window->bounds;
  CentreOffset offset = WindowCentre();
  setup.originH = offset.h + bounds.left;
  setup.originV = offset.v + bounds.top;
  setup.offsetH = offset.h;
  setup.offsetV = offset.v;
  setup.projectedLine = drawing.hooks.projectedLine;
  // As DrawLineInContent decides that a line needs no clipping: inside the
  // window's outline and on the screen.
  setup.insideLeft = std::max<int>(bounds.left + 1, 0);
  setup.insideTop = std::max<int>(bounds.top + 1, 0);
  setup.insideRight = std::min<int>(bounds.right - 1, kScreenWidth - 1);
  setup.insideBottom = std::min<int>(bounds.bottom - 1, kScreenHeight - 1);
  UpdateViewTrig();
  setup.trig = projection.trig;
  setup.factor = projection.factor;
  setup.zoom = document.zoom;
  setup.last = projection.last;
  return setup;
}

void ApplySegmentPathEffects(uint32_t lines, int penX, int penY, PerspectiveFactor factor,
                             LastProjected last) {
  SetCurrentPort(drawing.drawingWindow);
  projection.factor = factor;
  projection.last = last;
  if (lines == 0) return;
  HideMouseCursorTimes(lines);
  screen.changeCount += lines;
  MovePen(penX, penY);
  SetClipBox(0, 0, kScreenWidth - 1, kScreenHeight - 1);
}
namespace {

// Each arm is drawn from its positive end to the centre, then on to the negative end.
void DrawCross(float cx, float cy, float cz, float armLength, const int colors[3]) {
  const float arms[3][3] = {{armLength, 0, 0}, {0, armLength, 0}, {0, 0, armLength}};
  for (int axis = 0; axis < 3; ++axis) {
    const float* d = arms[axis];
    SetDrawColor(colors[axis]);
    DrawProjectedLine(cx + d[0], cy + d[1], cz + d[2], cx, cy, cz);
    DrawProjectedLine(cx, cy, cz, cx - d[0], cy - d[1], cz - d[2]);
  }
  SetDrawColor(kMenuColor);
}

}  // namespace

void DrawAxes() {
  if (document.hideAxes) return;
  static constexpr int kAxisColors[3] = {kAxisXColor, kAxisYColor, kAxisZColor};
  DrawCross(0.0f, 0.0f, 0.0f, 30.0f, kAxisColors);
}

void DrawStartMarker() {
  if (document.hideStartMarker) return;
  static constexpr int kMarkerColors[3] = {kMarkerXColor, kMarkerYColor, kMarkerZColor};
  DrawCross(static_cast<float>(document.startX), static_cast<float>(document.startY),
            static_cast<float>(document.startZ), 15.0f, kMarkerColors);
}
