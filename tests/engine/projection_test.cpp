// Projection of turtle points into the drawing window and the segment output.
#include "engine/projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/engine_fixture.h"
#include "tests/support/pixel_rules.h"
#include "tools/figure_window.h"

namespace {

// Where the drawing puts a turtle point in the window; false, h and v as
// they were, when the point has no position.
bool WindowPointOfTurtle(float x, float y, float z, int16_t& h, int16_t& v) {
  const ViewPoint point = ProjectView(x, y, z);
  if (!point.defined) return false;
  const WindowPoint at = WindowPointOf(point);
  h = at.h;
  v = at.v;
  return true;
}

class ProjectionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    OpenFigureWindow(2);
  }

  // Pixels of the drawing window's content, edges included, that hold `color`.
  int CountInWindow(int color) const {
    const Rectangle& r = figureWindow.bounds;
    return CountColor(r.left, r.top, r.right, r.bottom, color);
  }

  // Pixels outside the drawing window and its title bar that differ from
  // the desktop colour.
  int CountOutsideWindow() const {
    const Rectangle& r = figureWindow.bounds;
    int count = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        bool inside = x >= r.left && x <= r.right && y >= r.top - 15 && y <= r.bottom;
        if (!inside && screen.pixels[y][x] != 3) ++count;
      }
    }
    return count;
  }
};

TEST_F(ProjectionTest, DefaultViewCentresByWindowSize) {
  struct Case {
    int windowSizeIndex;
    int16_t h, v;
  };
  // The default start point (-100, -50, 0): x right, y up, centred.
  const Case cases[] = {{0, 60, 150}, {1, 60, 210}, {2, 100, 250}, {3, 220, 250}};
  for (const Case& c : cases) {
    document.preferenceFlags[kWindowSizeIndexByte] = static_cast<uint8_t>(c.windowSizeIndex);
    int16_t h = 0, v = 0;
    ASSERT_TRUE(WindowPointOfTurtle(-100, -50, 0, h, v));
    EXPECT_EQ(h, c.h) << c.windowSizeIndex;
    EXPECT_EQ(v, c.v) << c.windowSizeIndex;
  }
  // The end of the first level-1 segment, y = -49.9999924, truncates to row 249.
  int16_t h = 0, v = 0;
  document.preferenceFlags[kWindowSizeIndexByte] = 2;
  ASSERT_TRUE(WindowPointOfTurtle(100.0f, -49.9999924f, 0.0f, h, v));
  EXPECT_EQ(h, 300);
  EXPECT_EQ(v, 249);
}

TEST_F(ProjectionTest, NearerPointsAreDrawnLarger) {
  document.preferenceFlags[kWindowSizeIndexByte] = 2;
  int16_t h = 0, v = 0;
  ASSERT_TRUE(WindowPointOfTurtle(20, 10, 150, h, v));  // f = -2 at z = 150
  EXPECT_EQ(h, 200 + 40);
  EXPECT_EQ(v, 200 - 20);
  document.zoom = 600;
  ASSERT_TRUE(WindowPointOfTurtle(20, 10, 0, h, v));
  EXPECT_EQ(h, 200 + 40);
  EXPECT_EQ(v, 200 - 20);
}

TEST_F(ProjectionTest, QuarterTurnAboutYFacesTheYZPlane) {
  document.viewAngleY = 4.7123889795;  // 270 degrees
  document.preferenceFlags[kWindowSizeIndexByte] = 0;
  struct Case {
    float y, z;
  };
  for (Case c : {Case{10, 20}, Case{-30, 5}, Case{0, -40}, Case{50, 50}}) {
    int16_t h = 0, v = 0;
    ASSERT_TRUE(WindowPointOfTurtle(0, c.y, c.z, h, v));
    // Up to the truncation of nearly whole values.
    EXPECT_NEAR(h, -c.z + 160, 1) << c.y << ", " << c.z;
    EXPECT_NEAR(v, -c.y + 100, 1) << c.y << ", " << c.z;
  }
}

TEST_F(ProjectionTest, PointsAtTheViewerHaveNoPosition) {
  int16_t h = 7, v = 8;
  // Unrotated, depth is z itself: the viewer stands at z = 300.
  EXPECT_FALSE(WindowPointOfTurtle(25, -5, 300, h, v));
  EXPECT_FALSE(ProjectView(0, 0, 300).defined);
  EXPECT_TRUE(ProjectView(0, 0, -300).defined);
  EXPECT_EQ(h, 7);
  EXPECT_EQ(v, 8);
  // Far beyond 16 bits a point has a position all the same, outside the
  // coordinate limit that every line is clipped to before it is drawn.
  EXPECT_TRUE(ProjectView(1e30f, -1e30f, 0).defined);
  EXPECT_FALSE(WithinCoordinateLimit(ProjectView(1e30f, -1e30f, 0)));
  EXPECT_FALSE(WithinCoordinateLimit(ProjectView(-1e30f, 1e30f, 0)));
  EXPECT_TRUE(WithinCoordinateLimit(ProjectView(15000, -15000, 0)));
}

std::vector<Segment> exported;
void RecordExport(float x1, float y1, float z1, float x2, float y2, float z2) {
  exported.push_back(Segment{x1, y1, z1, x2, y2, z2});
}

TEST_F(ProjectionTest, SegmentOutputDrawsAndExportsOnlyRealSegments) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* label;
    Segment segment;
    bool drawn;
    bool exportedToo;
  };
  const Case cases[] = {
      {"ordinary", {0, 0, 0, 50, 0, 0}, true, true},
      {"zero length", {10, 10, 0, 10, 10, 0}, false, false},
      {"at the viewer", {0, 0, 300, 0, 0, 0}, false, true},
      {"infinite end", {0, 0, 0, inf, 0, 0}, false, false},
      {"not a number", {0, nan, 0, 10, 0, 0}, false, false},
  };
  drawing.hooks.exportSegment = RecordExport;
  document.exportActive = 1;
  drawing.lastLevelFlag = 1;
  for (const Case& c : cases) {
    EraseDrawingWindow();
    exported.clear();
    SetDrawColor(4);
    const Segment& s = c.segment;
    DrawSegment(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2);
    EXPECT_EQ(CountInWindow(4) > 0, c.drawn) << c.label;
    EXPECT_EQ(exported.size(), c.exportedToo ? 1u : 0u) << c.label;
  }
  // Outside the deepest level, or with no export running, nothing is exported.
  exported.clear();
  drawing.lastLevelFlag = 0;
  DrawSegment(0, 0, 0, 10, 0, 0);
  drawing.lastLevelFlag = 1;
  document.exportActive = 0;
  DrawSegment(0, 0, 0, 10, 0, 0);
  EXPECT_TRUE(exported.empty());
}

TEST_F(ProjectionTest, HugeFiguresAreClippedNotWrapped) {
  // From the centre towards a point far off to the right: one straight row
  // of pixels to the last column inside the outline, nothing anywhere else.
  EraseDrawingWindow();
  SetDrawColor(4);
  DrawSegment(0, 0, 0, 1e9f, 0, 0);
  const Rectangle& r = figureWindow.bounds;
  int centreV = r.top + 200;
  for (int x = r.left; x <= r.right; ++x) {
    EXPECT_EQ(screen.pixels[centreV][x] == 4, x >= r.left + 200 && x < r.right) << x;
  }
  EXPECT_EQ(CountInWindow(4), r.right - (r.left + 200));
  EXPECT_EQ(CountOutsideWindow(), 0);

  // A line that passes the window far away draws nothing; one that crosses
  // it from far off on both sides draws its full width inside the outline.
  OpenFigureWindow(2);
  EraseDrawingWindow();
  SetDrawColor(4);
  DrawSegment(-5e8f, 1e6f, 0, 5e8f, 1e6f, 0);
  EXPECT_EQ(CountInWindow(4), 0);
  DrawSegment(-5e8f, 10, 0, 5e8f, 10, 0);
  EXPECT_EQ(CountInWindow(4), r.right - r.left - 1);
  EXPECT_EQ(CountOutsideWindow(), 0);
}

TEST_F(ProjectionTest, TheFigureAxesAndMarkerNeverPaintTheWindowsOutline) {
  // At every size: lines along and across each edge, the axes and a start
  // marker whose arms reach past the corner; the outline stays black, the
  // screen outside stays desktop.
  for (int size = 0; size < 4; ++size) {
    FillScreen(3);
    OpenFigureWindow(size);
    document.preferenceFlags[kWindowSizeIndexByte] = static_cast<uint8_t>(size);
    EraseDrawingWindow();
    const Rectangle& r = figureWindow.bounds;
    ASSERT_GE(r.left, 0) << size;
    ASSERT_LE(r.right, kScreenWidth - 1) << size;
    int16_t ch = 0, cv = 0;
    ASSERT_TRUE(WindowPointOfTurtle(0, 0, 0, ch, cv));
    // Local edges as turtle coordinates with the default view: x = h - ch, y = cv - v.
    float leftEdge = static_cast<float>(-ch);
    float rightEdge = static_cast<float>(r.right - r.left - ch);
    float topEdge = static_cast<float>(cv);
    float bottomEdge = static_cast<float>(cv - (r.bottom - r.top));
    SetDrawColor(4);
    DrawSegment(leftEdge, topEdge, 0, rightEdge, topEdge, 0);        // along the top
    DrawSegment(leftEdge, bottomEdge, 0, rightEdge, bottomEdge, 0);  // along the bottom
    DrawSegment(leftEdge, topEdge, 0, leftEdge, bottomEdge, 0);      // along the left
    DrawSegment(rightEdge, topEdge, 0, rightEdge, bottomEdge, 0);    // along the right
    DrawSegment(leftEdge - 5, 0, 0, rightEdge + 5, 0, 0);            // across both sides
    DrawSegment(0, topEdge + 5, 0, 0, bottomEdge - 5, 0);            // across top and bottom
    document.startX = static_cast<int16_t>(leftEdge + 5);
    document.startY = static_cast<int16_t>(bottomEdge + 5);
    DrawAxes();
    DrawStartMarker();
    Box outline{r.left, r.top, r.right, r.bottom};
    EXPECT_EQ(
        Mismatches(outline,
                   [&](int x, int y) { return OnBorder(outline, x, y) ? 0 : screen.pixels[y][x]; }),
        "")
        << "window size " << size;
    EXPECT_EQ(CountOutsideWindow(), 0) << size;
    // The crossing lines reach the content's last pixel on every side.
    EXPECT_EQ(screen.pixels[r.top + cv][r.left + 1], 4) << size;
    EXPECT_EQ(screen.pixels[r.top + cv][r.right - 1], 4) << size;
    EXPECT_EQ(screen.pixels[r.top + 1][r.left + ch], 4) << size;
    EXPECT_EQ(screen.pixels[r.bottom - 1][r.left + ch], 4) << size;
  }
}

TEST_F(ProjectionTest, ASegmentFromFarOffIsCutWhereItEntersTheWindow) {
  // Drawn from the far end in: the cut end lies near the other end, which a
  // far start would swamp in rounding (a dot, or a wrapped line, instead).
  const float starts[] = {1e9f, 1e20f, 1e22f, 1e25f, 1e30f, 3e38f};
  const Rectangle& r = figureWindow.bounds;
  int centreV = r.top + 200;
  for (float start : starts) {
    SCOPED_TRACE(start);
    OpenFigureWindow(2);
    EraseDrawingWindow();
    SetDrawColor(4);
    DrawSegment(start, 0, 0, 0, 0, 0);
    // From the centre to the content's last column; the outline stays.
    for (int x = r.left; x <= r.right; ++x)
      ASSERT_EQ(screen.pixels[centreV][x] == 4, x >= r.left + 200 && x < r.right) << x;
    EXPECT_EQ(CountInWindow(4), (r.right - 1) - (r.left + 200) + 1);
    EXPECT_EQ(CountOutsideWindow(), 0);
  }
}

TEST_F(ProjectionTest, ASegmentFarOffThatRoundingTakesForTouchingDrawsNothing) {
  // Both ends far to the right: rounding puts the cut exactly on the near
  // end, which must still be held to the clip square, not drawn as it is.
  EraseDrawingWindow();
  SetDrawColor(4);
  DrawSegment(1.6475572e27f, 7.6e19f, 0, 3.2e9f, 0, 0);
  EXPECT_EQ(CountInWindow(4), 0);
  EXPECT_EQ(CountOutsideWindow(), 0);
}

TEST_F(ProjectionTest, AxesAndMarkerColoursAndTheirSwitches) {
  EraseDrawingWindow();
  DrawAxes();
  EXPECT_EQ(CurrentColor(), 9);
  EXPECT_GT(CountInWindow(4), 50);  // x axis, 61 pixels across
  EXPECT_GT(CountInWindow(2), 50);  // y axis
  DrawStartMarker();
  EXPECT_GT(CountInWindow(3), 20);
  EXPECT_GT(CountInWindow(5), 20);

  EraseDrawingWindow();
  document.hideAxes = 1;
  document.hideStartMarker = 1;
  SetDrawColor(6);
  DrawAxes();
  DrawStartMarker();
  EXPECT_EQ(CurrentColor(), 6);
  EXPECT_EQ(CountInWindow(15), (400 - 1) * (400 - 1));
}

TEST_F(ProjectionTest, ProjectionFollowsViewAndZoomChanges) {
  // The end point cache must not outlive a change of view or zoom.
  DrawSegment(0, 0, 0, 10, 10, 0);
  int16_t before = 0, v = 0;
  ASSERT_TRUE(WindowPointOfTurtle(10, 10, 0, before, v));
  document.zoom = 900;
  int16_t after = 0;
  ASSERT_TRUE(WindowPointOfTurtle(10, 10, 0, after, v));
  EXPECT_EQ(before, 210);
  EXPECT_EQ(after, 230);
  EraseDrawingWindow();
  SetDrawColor(4);
  DrawSegment(0, 0, 0, 10, 10, 0);
  EXPECT_EQ(screen.pixels[figureWindow.bounds.top + 200 - 30][figureWindow.bounds.left + 230], 4);
}

}  // namespace
