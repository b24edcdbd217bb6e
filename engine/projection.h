// View projection and segment output: turns turtle segments into lines in
// the drawing window (rotation by the three view angles, perspective from a
// viewer at distance 300, centring by window size), hands deepest-level
// segments to the export, and draws the axes and the start cross.
#pragma once

#include <cmath>
#include <cstdint>

inline constexpr double kViewerDistance = 300.0;

// A point after rotation and perspective, before truncation and centring.
struct ViewPoint {
  double h;      // window x relative to the centre
  double v;      // window y relative to the centre
  bool defined;  // false when the perspective divides by zero or the result is not finite
};

// The sines and cosines of the three view angles.
struct ViewTrig {
  bool unrotated;  // all three view angles 0
  double sineY, cosineY, sineZ, cosineZ, sineX, cosineX;
};

// The perspective factor of the depth seen last: flat figures keep one
// depth for long runs, so the division is made only when it changes.
struct PerspectiveFactor {
  bool valid;
  double depth;
  float zoom;
  double factor;
};

// The end point projected last, reused as the next segment's start.
struct LastProjected {
  bool valid;
  float x, y, z;
  ViewPoint point;
};

struct ProjectionState {
  double viewAngleY;  // the angles the sines and cosines below belong to
  double viewAngleX;
  double viewAngleZ;
  float zoom;  // the zoom the cached point below was projected with
  bool trigValid;
  ViewTrig trig;
  PerspectiveFactor factor;
  LastProjected last;
};

extern ProjectionState projection;

// Lines are clipped to this square (relative to the centre) in floating
// point before they become 16-bit integers, so a huge figure never wraps.
inline constexpr double kCoordinateLimit = 16000.0;

inline bool WithinCoordinateLimit(const ViewPoint& point) {
  return std::fabs(point.h) < kCoordinateLimit && std::fabs(point.v) < kCoordinateLimit;
}

// Rotation, perspective division by the depth's factor, not yet truncated.
[[gnu::always_inline]] inline ViewPoint ProjectThrough(const ViewTrig& trig,
                                                       PerspectiveFactor& factor, float zoom,
                                                       float x, float y, float z) {
  double px = -x;
  double bigX = px;
  double bigY = y;
  double bigZ = z;
  // With no rotation the products by 1 and 0 change nothing but the sign of
  // a zero, which truncation does not see: skip them.
  if (!trig.unrotated) {
    double t = px * trig.cosineY - z * trig.sineY;  // about the y axis
    double u = px * trig.sineY + z * trig.cosineY;
    bigX = t * trig.cosineZ + y * trig.sineZ;  // about the z axis
    double v = y * trig.cosineZ - t * trig.sineZ;
    bigZ = u * trig.cosineX - v * trig.sineX;  // about the x axis
    bigY = v * trig.cosineX + u * trig.sineX;
  }
  double depth = bigZ - kViewerDistance;
  if (depth == 0.0) return ViewPoint{0.0, 0.0, false};
  if (!factor.valid || factor.depth != depth || factor.zoom != zoom) {
    factor.valid = true;
    factor.depth = depth;
    factor.zoom = zoom;
    factor.factor = zoom / depth;
  }
  double f = factor.factor;
  ViewPoint point{f * bigX, bigY * f, true};
  point.defined = std::isfinite(point.h) && std::isfinite(point.v);
  return point;
}

// Makes the sines and cosines those of the document's view and zoom.
void UpdateViewTrig();

// Forgets the cached view and point.
void ResetProjection();

// Rotated, perspective-divided position of a turtle point, not yet truncated.
ViewPoint ProjectView(float x, float y, float z);

// A point of the drawing window, in its local coordinates.
struct WindowPoint {
  int16_t h;
  int16_t v;
};

// Where a projected point within the coordinate limit lies in the drawing
// window, as every line is drawn: truncated toward zero, centred by the
// window size index.
WindowPoint WindowPointOf(const ViewPoint& point);

// Projects both ends and draws the line in the drawing window with the pen colour.
void DrawProjectedLine(float x1, float y1, float z1, float x2, float y2, float z2);

// Every drawn step: nothing for a zero-length or non-finite segment; else the
// line, and the export record while the deepest level of an export is drawn.
void DrawSegment(float x1, float y1, float z1, float x2, float y2, float z2);

// The three coordinate axes in their colours (colour_roles.h) unless hidden;
// the pen in kMenuColor afterwards.
void DrawAxes();
// The cross at the start position in the marker's colours unless hidden;
// the pen in kMenuColor afterwards.
void DrawStartMarker();
