#include "engine/projection.h"

#include <algorithm>
#include <cmath>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "toolkit/graphics/port.h"

ProjectionState projection;

namespace {

struct CentreOffset {
  int16_t h;
  int16_t v;
};
constexpr CentreOffset kCentreOffsets[4] = {{160, 100}, {160, 160}, {200, 200}, {320, 200}};

CentreOffset OffsetFor(int windowSizeIndex) {
  if (windowSizeIndex < 0 || windowSizeIndex > 3) windowSizeIndex = 2;
  return kCentreOffsets[windowSizeIndex];
}

// Lines are clipped to this square (relative to the centre) in floating
// point before they become 16-bit integers, so a huge figure never wraps.
constexpr double kCoordinateLimit = 16000.0;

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
  projection.sineY = std::sin(document.viewAngleY);
  projection.cosineY = std::cos(document.viewAngleY);
  projection.sineZ = std::sin(document.viewAngleZ);
  projection.cosineZ = std::cos(document.viewAngleZ);
  projection.sineX = std::sin(document.viewAngleX);
  projection.cosineX = std::cos(document.viewAngleX);
  projection.trigValid = true;
  projection.unrotated =
      document.viewAngleY == 0.0 && document.viewAngleX == 0.0 && document.viewAngleZ == 0.0;
  projection.lastValid = false;
}

bool Within(const ViewPoint& point) {
  return std::fabs(point.h) < kCoordinateLimit && std::fabs(point.v) < kCoordinateLimit;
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

ViewPoint ProjectWithCurrentTrig(float x, float y, float z);

// The end point of one segment is the start of the next: project it once.
ViewPoint ProjectCached(float x, float y, float z) {
  if (projection.lastValid && projection.lastX == x && projection.lastY == y &&
      projection.lastZ == z) {
    return projection.lastPoint;
  }
  ViewPoint point = ProjectWithCurrentTrig(x, y, z);
  projection.lastValid = true;
  projection.lastX = x;
  projection.lastY = y;
  projection.lastZ = z;
  projection.lastPoint = point;
  return point;
}

}  // namespace

void ResetProjection() {
  projection = ProjectionState{};
}

ViewPoint ProjectView(float x, float y, float z) {
  UpdateViewTrig();
  return ProjectWithCurrentTrig(x, y, z);
}

namespace {

ViewPoint ProjectWithCurrentTrig(float x, float y, float z) {
  double px = -x;
  double bigX = px;
  double bigY = y;
  double bigZ = z;
  // With no rotation the products by 1 and 0 change nothing but the sign of
  // a zero, which truncation does not see: skip them.
  if (!projection.unrotated) {
    double t = px * projection.cosineY - z * projection.sineY;  // about the y axis
    double u = px * projection.sineY + z * projection.cosineY;
    bigX = t * projection.cosineZ + y * projection.sineZ;  // about the z axis
    double v = y * projection.cosineZ - t * projection.sineZ;
    bigZ = u * projection.cosineX - v * projection.sineX;  // about the x axis
    bigY = v * projection.cosineX + u * projection.sineX;
  }
  double depth = bigZ - kViewerDistance;
  if (depth == 0.0) return ViewPoint{0.0, 0.0, false};
  // Flat figures keep one depth for long runs: divide only when it changes.
  if (!projection.factorValid || projection.factorDepth != depth ||
      projection.factorZoom != document.zoom) {
    projection.factorValid = true;
    projection.factorDepth = depth;
    projection.factorZoom = document.zoom;
    projection.factor = document.zoom / depth;
  }
  double f = projection.factor;
  ViewPoint point{f * bigX, bigY * f, true};
  point.defined = std::isfinite(point.h) && std::isfinite(point.v);
  return point;
}

}  // namespace

bool ProjectPoint(float x, float y, float z, int16_t& sx, int16_t& sy) {
  ViewPoint point = ProjectView(x, y, z);
  if (!point.defined) return false;
  CentreOffset offset = OffsetFor(WindowSizeIndex());
  double h = std::trunc(point.h) + offset.h;
  double v = std::trunc(point.v) + offset.v;
  sx = static_cast<int16_t>(std::fmax(-32768.0, std::fmin(32767.0, h)));
  sy = static_cast<int16_t>(std::fmax(-32768.0, std::fmin(32767.0, v)));
  return true;
}

void DrawProjectedLine(float x1, float y1, float z1, float x2, float y2, float z2) {
  SetCurrentPort(drawing.drawingWindow);
  UpdateViewTrig();
  ViewPoint a = ProjectCached(x1, y1, z1);
  ViewPoint b = ProjectCached(x2, y2, z2);
  if (!a.defined || !b.defined) return;
  if (!(Within(a) && Within(b)) && !ClipToLimit(a, b)) return;
  CentreOffset offset = OffsetFor(WindowSizeIndex());
  DrawLineLocal(Truncate(a.h, offset.h), Truncate(a.v, offset.v), Truncate(b.h, offset.h),
                Truncate(b.v, offset.v));
}

void DrawSegment(float x1, float y1, float z1, float x2, float y2, float z2) {
  if (x1 == x2 && y1 == y2 && z1 == z2) return;
  // x - x is 0 for every finite x and NaN otherwise: one test for all six.
  float probe = (x1 - x1) + (y1 - y1) + (z1 - z1) + (x2 - x2) + (y2 - y2) + (z2 - z2);
  if (probe != 0.0f) return;
  DrawProjectedLine(x1, y1, z1, x2, y2, z2);
  if (document.exportActive && drawing.lastLevelFlag && drawing.hooks.exportSegment != nullptr) {
    drawing.hooks.exportSegment(x1, y1, z1, x2, y2, z2);
  }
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
  SetDrawColor(9);
}

}  // namespace

void DrawAxes() {
  if (document.hideAxes) return;
  static constexpr int kAxisColors[3] = {4, 2, 1};
  DrawCross(0.0f, 0.0f, 0.0f, 30.0f, kAxisColors);
}

void DrawStartMarker() {
  if (document.hideStartMarker) return;
  static constexpr int kMarkerColors[3] = {3, 5, 0};
  DrawCross(static_cast<float>(document.startX), static_cast<float>(document.startY),
            static_cast<float>(document.startZ), 15.0f, kMarkerColors);
}
