// View projection and segment output: turns turtle segments into lines in
// the drawing window (rotation by the three view angles, perspective from a
// viewer at distance 300, centring by window size), hands deepest-level
// segments to the export, and draws the axes and the start cross.
#pragma once

#include <cstdint>

inline constexpr double kViewerDistance = 300.0;

// A point after rotation and perspective, before truncation and centring.
struct ViewPoint {
  double h;      // window x relative to the centre
  double v;      // window y relative to the centre
  bool defined;  // false when the perspective divides by zero or the result is not finite
};

struct ProjectionState {
  double viewAngleY;  // the angles the sines and cosines below belong to
  double viewAngleX;
  double viewAngleZ;
  float zoom;  // the zoom the cached point below was projected with
  bool trigValid;
  bool unrotated;  // all three view angles 0
  double sineY, cosineY, sineZ, cosineZ, sineX, cosineX;
  bool factorValid;  // the perspective factor of the depth seen last
  double factorDepth;
  float factorZoom;
  double factor;
  bool lastValid;  // the end point projected last, reused as the next start
  float lastX, lastY, lastZ;
  ViewPoint lastPoint;
};

extern ProjectionState projection;

// Forgets the cached view and point.
void ResetProjection();

// Rotated, perspective-divided position of a turtle point, not yet truncated.
ViewPoint ProjectView(float x, float y, float z);

// Window coordinates of a turtle point: truncated toward zero, centred by the
// window size index. False (and sx, sy unchanged) when the point has no
// defined position; coordinates beyond 16 bits are held at the 16-bit limits.
bool ProjectPoint(float x, float y, float z, int16_t& sx, int16_t& sy);

// Projects both ends and draws the line in the drawing window with the pen colour.
void DrawProjectedLine(float x1, float y1, float z1, float x2, float y2, float z2);

// Every drawn step: nothing for a zero-length or non-finite segment; else the
// line, and the export record while the deepest level of an export is drawn.
void DrawSegment(float x1, float y1, float z1, float x2, float y2, float z2);

// The three coordinate axes (colours 4, 2, 1) unless hidden; pen 9 afterwards.
void DrawAxes();
// The cross at the start position (colours 3, 5, 0) unless hidden; pen 9 afterwards.
void DrawStartMarker();
