/*
 * Checks the drawing of lines, rectangles, ellipses and saved images in screen coordinates,
 * comparing pixels on a headless screen with rules computed separately in wide integers. The
 * fixture fills the screen with a background colour and selects an ink, so a drawn pixel can be
 * told from an untouched one. Lines go through LineProblems, which accepts either pixel at an
 * exact tie; the other shapes have one exact expected colour per pixel, handed to Mismatches. Pen,
 * colour and clip box are global state that persists between calls, so a test that narrows the
 * clip sets it anew for each case. Many cases use coordinates far off the screen, to catch
 * overflow and wrapping.
 */
#include "toolkit/graphics/raster.h"

#include <gtest/gtest.h>

#include "tests/support/pixel_rules.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/screen.h"

namespace {

constexpr uint8_t kBackground = 7;
constexpr uint8_t kInk = 4;

// Box edges are inclusive. Boxes that do not meet give a result with left above right or top above
// bottom, which contains no pixel: 700 to 800 against the screen gives left 700 and right 639.
Box Intersect(const Box& a, const Box& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// Writes straight into the screen without clipping, so the box must lie on the screen with its
// corners in order. A reversed box would turn the width into a huge byte count.
void FillBox(const Box& box, uint8_t color) {
  for (int y = box.top; y <= box.bottom; ++y)
    std::memset(&screen.pixels[y][box.left], color, box.right - box.left + 1);
}

// C++ division rounds toward zero, but the line rule needs rounding down for negative values too.
// FloorDiv(-7, 2) computes -((7 + 1) / 2), which is -4, where plain division gives -3.
int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Checks the pixels in `scan` against the line rule: along the longer axis
// one pixel per step from end to end, each within half a pixel of the ideal
// line; only pixels inside `visible` may appear, and every step whose
// candidates are all inside `visible` must have its pixel.
std::string LineProblems(int x0, int y0, int x1, int y1, const Box& visible, const Box& scan) {
  // The major axis is the one with the longer extent, and x wins when both are equal. Widening to
  // 64 bits before subtracting keeps the difference of two far-apart ints from overflowing.
  bool xMajor = std::abs(int64_t{x1} - x0) >= std::abs(int64_t{y1} - y0);
  int64_t m0 = xMajor ? x0 : y0, n0 = xMajor ? y0 : x0;
  int64_t m1 = xMajor ? x1 : y1, n1 = xMajor ? y1 : x1;
  // After the swap the steps run upward and dm is never negative. The minor ends move along with
  // the major ones, so the slope stays the same, and the check does not depend on which end was
  // drawn first.
  if (m1 < m0) {
    std::swap(m0, m1);
    std::swap(n0, n1);
  }
  int64_t dm = m1 - m0;
  int64_t dn = n1 - n0;
  int majorLow = xMajor ? visible.left : visible.top;
  int majorHigh = xMajor ? visible.right : visible.bottom;
  int minorLow = xMajor ? visible.top : visible.left;
  int minorHigh = xMajor ? visible.bottom : visible.right;

  // Grouping by major coordinate makes both a doubled step and a missing step visible in the
  // checks below.
  std::map<int64_t, std::vector<int64_t>> drawn;  // major -> minors drawn there
  for (int y = scan.top; y <= scan.bottom; ++y) {
    for (int x = scan.left; x <= scan.right; ++x) {
      uint8_t value = screen.pixels[y][x];
      // Anything that is neither background nor ink is reported at once, so a wrong drawing colour
      // cannot pass as a gap in the line.
      if (value == kBackground) continue;
      if (value != kInk) return "colour " + std::to_string(value) + " at " + Where(x, y);
      if (!InBox(visible, x, y)) return "pixel outside the visible box at " + Where(x, y);
      drawn[xMajor ? x : y].push_back(xMajor ? y : x);
    }
  }
  for (const auto& [m, minors] : drawn) {
    if (m < m0 || m > m1) return "pixel beyond the ends at major " + std::to_string(m);
    if (minors.size() > 1) return "two pixels at major " + std::to_string(m);
  }
  // Only steps within the visible range are walked, so a line from -1000000 to 1000000 costs at
  // most 640 rounds on this screen.
  for (int64_t m = std::max<int64_t>(m0, majorLow); m <= std::min<int64_t>(m1, majorHigh); ++m) {
    // Minors n with |n - ideal| <= 1/2, i.e. |2 (n - n0) dm - 2 (m - m0) dn| <= dm.
    int64_t low = n0, high = n0;
    // A single point has dm 0; it skips the division and allows just its own coordinate.
    if (dm != 0) {
      int64_t centre = 2 * (m - m0) * dn;
      // Rounding up is done by negating a rounded-down division. For the line (10, 10) to (14, 11)
      // at x 12, dm is 4 and centre is 4, so low is 10 - 0 and high is 10 + 8 / 8: rows 10 and 11
      // are both half a pixel away and both allowed. At either end of a line, low and high are
      // both the exact end coordinate.
      low = n0 - FloorDiv(-(centre - dm), 2 * dm);
      high = n0 + FloorDiv(centre + dm, 2 * dm);
    }
    auto found = drawn.find(m);
    if (found != drawn.end()) {
      int64_t n = found->second.front();
      if (n < low || n > high)
        return "pixel at major " + std::to_string(m) + " minor " + std::to_string(n) +
               " is more than half a pixel off the line";
    } else if (low >= minorLow && high <= minorHigh) {
      // A gap is a fault only when every allowed pixel is visible. If a tie has one candidate
      // outside the clip box, the line may have chosen that one, so the step may be empty.
      return "no pixel at major " + std::to_string(m);
    }
  }
  return "";
}

// Starts a test in graphics mode on a screen filled with kBackground, with kInk selected and the
// clip box and pen reset.
class RasterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisplay();
    UseDisplayBackend(&headlessBackend);
    ResetScreen();
    ResetRaster();
    SetVideoMode(kVideoModeGraphics);
    // The fill comes after the resets and the mode change, so whatever those leave in the pixels
    // is overwritten before drawing begins.
    FillScreen(kBackground);
    SelectColor(kInk);
  }
  void TearDown() override {
    SetVideoMode(kVideoModeRestore);
    ResetDisplay();
  }
};

// These empty subclasses share the fixture and only give the groups of tests their own suite
// names.
class RasterColour : public RasterFixture {};
class RasterLine : public RasterFixture {};
class RasterRectangle : public RasterFixture {};
class RasterEllipse : public RasterFixture {};
class RasterClipBox : public RasterFixture {};
class RasterImage : public RasterFixture {};

// ---- colour ------------------------------------------------------------------

TEST_F(RasterColour, IndicesOutside0To15Select15) {
  struct Case {
    const char* label;
    int index;
    int expected;
  };
  const Case cases[] = {
      {"zero", 0, 0},
      {"middle", 9, 9},
      {"last", 15, 15},
      {"just above", 16, 15},
      {"byte wrap", 256, 15},
      {"large", 100000, 15},
      // Below 0 as above 15: no negative index wraps to a low colour.
      {"just below", -1, 15},
      {"a byte below", -256, 15},
      {"the most negative", INT_MIN, 15},
  };
  for (const Case& c : cases) {
    SelectColor(c.index);
    EXPECT_EQ(CurrentColor(), c.expected) << c.label;
    // Equal corners make a rectangle of a single pixel, which shows that the colour reaching the
    // screen is the clamped one and not just the value reported by CurrentColor.
    DrawRectangle(kShapeFilled, 5, 5, 5, 5);
    EXPECT_EQ(screen.pixels[5][5], c.expected) << c.label << ": drawn colour";
  }
}

// ---- lines -------------------------------------------------------------------

struct LineCase {
  const char* label;
  int x0, y0, x1, y1;
};

// The start is the same for the eight octants, and only the end moves around it, so a sign or axis
// mistake shows up in the label of one direction. The remaining cases cover both directions along
// an axis, a lone point, exact ties and the screen's limits.
TEST_F(RasterLine, EveryOctantAxisAndPointFollowsTheIdealLine) {
  const LineCase cases[] = {
      {"octant E-SE", 320, 240, 360, 255},         {"octant S-SE", 320, 240, 335, 280},
      {"octant S-SW", 320, 240, 305, 280},         {"octant W-SW", 320, 240, 280, 255},
      {"octant W-NW", 320, 240, 280, 225},         {"octant N-NW", 320, 240, 305, 200},
      {"octant N-NE", 320, 240, 335, 200},         {"octant E-NE", 320, 240, 360, 225},
      {"diagonal down", 320, 240, 350, 270},       {"diagonal up-left", 320, 240, 290, 210},
      {"horizontal right", 100, 50, 150, 50},      {"horizontal left", 150, 60, 100, 60},
      {"vertical down", 70, 100, 70, 150},         {"vertical up", 80, 150, 80, 100},
      {"single point", 200, 300, 200, 300},        {"half-pixel ties", 10, 10, 14, 11},
      {"screen corner to corner", 0, 0, 639, 479}, {"along the last row", 639, 479, 0, 479},
  };
  for (const LineCase& c : cases) {
    FillScreen(kBackground);
    MovePen(c.x0, c.y0);
    DrawLineTo(c.x1, c.y1);
    EXPECT_EQ(LineProblems(c.x0, c.y0, c.x1, c.y1, kWholeScreen, kWholeScreen), "") << c.label;
    EXPECT_EQ(screen.pixels[c.y0][c.x0], kInk) << c.label << ": start";
    EXPECT_EQ(screen.pixels[c.y1][c.x1], kInk) << c.label << ": end";
    EXPECT_EQ(raster.penX, c.x1) << c.label;
    EXPECT_EQ(raster.penY, c.y1) << c.label;
  }
}

// Runs 25 x 25 end points around (320, 240). ASSERT stops at the first failure, since one wrong
// slope would usually repeat in many others.
TEST_F(RasterLine, AllShortSlopesFollowTheIdealLine) {
  // Every end point in a small square around the start: all slopes and ties.
  const Box region{300, 220, 340, 260};
  for (int dy = -12; dy <= 12; ++dy) {
    for (int dx = -12; dx <= 12; ++dx) {
      // Only this region is cleared and scanned, which keeps the 625 rounds cheap. The lines reach
      // 12 pixels from the start and the region 20, so a stray pixel up to 8 beyond them is still
      // seen.
      FillBox(region, kBackground);
      MovePen(320, 240);
      DrawLineTo(320 + dx, 240 + dy);
      ASSERT_EQ(LineProblems(320, 240, 320 + dx, 240 + dy, kWholeScreen, region), "")
          << "dx " << dx << " dy " << dy;
      ASSERT_EQ(raster.penX, 320 + dx);
      ASSERT_EQ(raster.penY, 240 + dy);
    }
  }
}

TEST_F(RasterLine, ClipBoxKeepsOnlyThePixelsInsideIt) {
  struct Case {
    const char* label;
    LineCase line;
    Box clip;
  };
  // The corner case enters the box exactly at its corner pixel (100, 80), and the one-pixel box
  // lies on a diagonal through (10, 10), so an edge treated as exclusive would lose a pixel.
  const Case cases[] = {
      {"crosses the box", {"", 50, 60, 250, 140}, {100, 80, 200, 120}},
      {"starts inside, ends outside", {"", 150, 100, 400, 10}, {100, 80, 200, 120}},
      {"steep through the box", {"", 140, 0, 160, 300}, {100, 80, 200, 120}},
      {"wholly left of the box", {"", 10, 90, 90, 110}, {100, 80, 200, 120}},
      {"wholly below the box", {"", 100, 130, 300, 200}, {100, 80, 200, 120}},
      {"passes a corner", {"", 90, 70, 110, 90}, {100, 80, 200, 120}},
      {"one-pixel box on the line", {"", 0, 0, 20, 20}, {10, 10, 10, 10}},
  };
  for (const Case& c : cases) {
    FillScreen(kBackground);
    SetClipBox(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    MovePen(c.line.x0, c.line.y0);
    DrawLineTo(c.line.x1, c.line.y1);
    // The rule is given the ends of the whole line and the clip only as the visible box. Clipping
    // may therefore hide pixels but not shift the remaining ones, as restarting the line at a
    // rounded edge point could. The scan covers the whole screen to catch pixels that escape the
    // box.
    EXPECT_EQ(LineProblems(c.line.x0, c.line.y0, c.line.x1, c.line.y1, c.clip, kWholeScreen), "")
        << c.label;
    // The pen ends at the requested point even when that point, or the whole line, lies outside
    // the clip box.
    EXPECT_EQ(raster.penX, c.line.x1) << c.label;
    EXPECT_EQ(raster.penY, c.line.y1) << c.label;
  }
}

TEST_F(RasterLine, FarOutsideCoordinatesDrawOnlyTheOnScreenPart) {
  // These ends lie far enough out to break arithmetic in 16 bits, and the visible part must still
  // keep the slope of the full line. The last case has x + y equal to -80 along its length, so it
  // never reaches the screen although both ends lie near it.
  const LineCase cases[] = {
      {"16-bit diagonal", -30000, -30000, 30000, 30000},
      {"16-bit extremes", -32768, -32768, 32767, 32767},
      {"16-bit extremes reversed", 32767, -32768, -32768, 32767},
      {"long horizontal", -32768, 240, 32767, 240},
      {"long vertical", 320, 32767, 320, -32768},
      {"shallow across the screen", -20000, -50, 20000, 500},
      {"steep across the screen", -50, -20000, 700, 20000},
      {"huge, beyond 16 bits", -1000000, 100, 1000000, 300},
      {"wholly above", -30000, -5, 30000, -1},
      {"wholly right", 640, -100, 30000, 600},
      {"passes outside a corner", -100, 20, 20, -100},
  };
  for (const LineCase& c : cases) {
    FillScreen(kBackground);
    MovePen(c.x0, c.y0);
    DrawLineTo(c.x1, c.y1);
    EXPECT_EQ(LineProblems(c.x0, c.y0, c.x1, c.y1, kWholeScreen, kWholeScreen), "") << c.label;
    EXPECT_EQ(raster.penX, c.x1) << c.label;
    EXPECT_EQ(raster.penY, c.y1) << c.label;
  }
}

// DrawLineInsideScreen is given both ends directly, without a MovePen before it, and still leaves
// the pen at the second one. The cases here keep both ends on the screen, including the corner
// pixel (639, 0).
TEST_F(RasterLine, UnclippedFastPathFollowsTheIdealLine) {
  const LineCase cases[] = {
      {"shallow", 10, 20, 300, 90},
      {"steep backwards", 400, 470, 380, 5},
      {"point", 639, 0, 639, 0},
  };
  for (const LineCase& c : cases) {
    FillScreen(kBackground);
    DrawLineInsideScreen(c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(LineProblems(c.x0, c.y0, c.x1, c.y1, kWholeScreen, kWholeScreen), "") << c.label;
    EXPECT_EQ(raster.penX, c.x1) << c.label;
    EXPECT_EQ(raster.penY, c.y1) << c.label;
  }
}

// ---- rectangles --------------------------------------------------------------

struct ShapeCase {
  const char* label;
  int mode;
  int x1, y1, x2, y2;
  Box clip;
};

TEST_F(RasterRectangle, OutlineAndFilledCoverExactlyTheirPixels) {
  const ShapeCase cases[] = {
      {"one pixel outline", kShapeOutline, 50, 60, 50, 60, kWholeScreen},
      {"one pixel filled", kShapeFilled, 50, 60, 50, 60, kWholeScreen},
      {"outline", kShapeOutline, 100, 50, 130, 70, kWholeScreen},
      {"outline, corners reversed", kShapeOutline, 130, 70, 100, 50, kWholeScreen},
      {"filled, corners reversed", kShapeFilled, 130, 70, 100, 50, kWholeScreen},
      {"filled, mixed corners", kShapeFilled, 130, 50, 100, 70, kWholeScreen},
      {"two by two outline", kShapeOutline, 10, 10, 11, 11, kWholeScreen},
      {"one row outline", kShapeOutline, 10, 400, 90, 400, kWholeScreen},
      {"one column filled", kShapeFilled, 600, 10, 600, 90, kWholeScreen},
      {"whole screen outline", kShapeOutline, 0, 0, 639, 479, kWholeScreen},
      {"partly off screen outline", kShapeOutline, -10, -20, 30, 40, kWholeScreen},
      {"partly off screen filled", kShapeFilled, 620, 460, 700, 500, kWholeScreen},
      {"16-bit extremes outline", kShapeOutline, -32768, -32768, 32767, 32767, kWholeScreen},
      {"16-bit extremes filled", kShapeFilled, 32767, 32767, -32768, -32768, kWholeScreen},
      {"edges just on screen", kShapeOutline, -32768, 0, 639, 32767, kWholeScreen},
      {"huge filled", kShapeFilled, -2000000000, 100, 2000000000, 200, kWholeScreen},
      {"wholly off screen", kShapeFilled, 640, 0, 32767, 479, kWholeScreen},
      {"clipped outline", kShapeOutline, 100, 50, 130, 70, {110, 40, 200, 65}},
      {"clipped filled", kShapeFilled, 100, 50, 130, 70, {110, 40, 200, 65}},
      {"mode 1 draws nothing", 1, 100, 50, 130, 70, kWholeScreen},
      {"mode 4 draws nothing", 4, 100, 50, 130, 70, kWholeScreen},
  };
  for (const ShapeCase& c : cases) {
    FillScreen(kBackground);
    SetClipBox(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    DrawRectangle(c.mode, c.x1, c.y1, c.x2, c.y2);
    // The corners are put in order here because the drawing call must accept them in any order.
    int64_t left = std::min(c.x1, c.x2), right = std::max(c.x1, c.x2);
    int64_t top = std::min(c.y1, c.y2), bottom = std::max(c.y1, c.y2);
    auto expected = [&](int x, int y) {
      bool inside = x >= left && x <= right && y >= top && y <= bottom;
      // Edges belong to the full rectangle, not to its visible part. With an outline from x 100 to
      // 130 and a clip starting at 110, column 110 shows only the top edge's pixel; the cut must
      // not gain a line of its own.
      bool edge = x == left || x == right || y == top || y == bottom;
      // A mode other than filled or outline draws nothing, so the screen must stay at the
      // background colour.
      bool drawn = c.mode == kShapeFilled ? inside : (c.mode == kShapeOutline && inside && edge);
      return drawn && InBox(c.clip, x, y) ? kInk : kBackground;
    };
    EXPECT_EQ(Mismatches(kWholeScreen, expected), "") << c.label;
  }
}

// ---- ellipses ----------------------------------------------------------------

// The filled ellipse of the box (x1, y1)-(x2, y2), exact in integers.
bool InsideEllipse(int64_t x, int64_t y, int x1, int y1, int x2, int y2) {
  int64_t left = std::min(x1, x2), right = std::max(x1, x2);
  int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  // Sizes count pixels, so a box from 100 to 120 is 21 wide. With 16-bit extreme corners both
  // sizes are 65536, and w * w * h * h is then 2 to the power 64, too large for int64_t, hence the
  // 128-bit type.
  __int128 w = right - left + 1, h = bottom - top + 1;
  // Distances from the centre are doubled, so a centre between two pixels stays a whole number. In
  // the box (10, 30) to (11, 31), u and v are 1 or -1 and both sizes are 2: the test 4 + 4 <= 16
  // accepts all four pixels, while x 9 gives u -3 and at least 36.
  __int128 u = 2 * x - left - right, v = 2 * y - top - bottom;
  return u * u * h * h + v * v * w * w <= w * w * h * h;
}

bool OnEllipseOutline(int64_t x, int64_t y, int x1, int y1, int x2, int y2) {
  // An outline pixel is an inside pixel with at least one of its four direct neighbours outside.
  // Diagonal neighbours do not count, so the outline may step diagonally. A shape one pixel high
  // or wide is all outline.
  return InsideEllipse(x, y, x1, y1, x2, y2) &&
         (!InsideEllipse(x - 1, y, x1, y1, x2, y2) || !InsideEllipse(x + 1, y, x1, y1, x2, y2) ||
          !InsideEllipse(x, y - 1, x1, y1, x2, y2) || !InsideEllipse(x, y + 1, x1, y1, x2, y2));
}

uint8_t ExpectedEllipsePixel(const ShapeCase& c, int x, int y) {
  bool drawn = false;
  if (c.mode == kShapeFilled) drawn = InsideEllipse(x, y, c.x1, c.y1, c.x2, c.y2);
  if (c.mode == kShapeOutline) drawn = OnEllipseOutline(x, y, c.x1, c.y1, c.x2, c.y2);
  // The clip is applied after the shape is decided, so pixels beside a clip edge do not turn into
  // outline because their neighbours are hidden.
  return drawn && InBox(c.clip, x, y) ? kInk : kBackground;
}

TEST_F(RasterEllipse, FilledAndOutlineFollowTheInequality) {
  const Box clip{200, 100, 230, 125};
  const ShapeCase cases[] = {
      {"circle filled", kShapeFilled, 100, 100, 120, 120, kWholeScreen},
      {"circle outline", kShapeOutline, 100, 100, 120, 120, kWholeScreen},
      {"wide filled, corners reversed", kShapeFilled, 340, 215, 300, 205, kWholeScreen},
      {"wide outline", kShapeOutline, 300, 205, 340, 215, kWholeScreen},
      {"tall outline, even size", kShapeOutline, 50, 300, 57, 339, kWholeScreen},
      {"one pixel filled", kShapeFilled, 5, 5, 5, 5, kWholeScreen},
      {"one pixel outline", kShapeOutline, 5, 5, 5, 5, kWholeScreen},
      {"one row outline", kShapeOutline, 10, 20, 40, 20, kWholeScreen},
      {"two by two outline", kShapeOutline, 10, 30, 11, 31, kWholeScreen},
      {"clipped filled", kShapeFilled, 180, 90, 240, 150, clip},
      {"clipped outline", kShapeOutline, 180, 90, 240, 150, clip},
      {"partly off screen filled", kShapeFilled, -30, -20, 30, 20, kWholeScreen},
      {"partly off screen outline", kShapeOutline, 600, 440, 680, 520, kWholeScreen},
      {"screen-sized outline", kShapeOutline, 0, 0, 639, 479, kWholeScreen},
      {"16-bit extremes filled", kShapeFilled, -32768, -32768, 32767, 32767, kWholeScreen},
      {"16-bit extremes outline", kShapeOutline, -32768, -32768, 32767, 32767, kWholeScreen},
      {"flat 16-bit outline", kShapeOutline, -32768, 230, 32767, 250, kWholeScreen},
      {"wholly off screen", kShapeFilled, 700, 100, 800, 200, kWholeScreen},
      {"mode 1 draws nothing", 1, 100, 100, 120, 120, kWholeScreen},
  };
  for (const ShapeCase& c : cases) {
    FillScreen(kBackground);
    // The clip is set for each case, as the two clipped cases in the middle of the table would
    // otherwise limit the ones after them.
    SetClipBox(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    DrawEllipse(c.mode, c.x1, c.y1, c.x2, c.y2);
    auto expected = [&](int x, int y) { return ExpectedEllipsePixel(c, x, y); };
    EXPECT_EQ(Mismatches(kWholeScreen, expected), "") << c.label;
  }
}

// Tries the 196 sizes from 1x1 to 14x14 in both modes. Small boxes mix odd and even sizes, where
// the centre falls on a pixel or between two, and rounding mistakes change the shape most.
TEST_F(RasterEllipse, EverySmallBoxFollowsTheInequality) {
  const Box region{90, 90, 130, 130};
  for (int mode : {kShapeFilled, kShapeOutline}) {
    for (int w = 1; w <= 14; ++w) {
      for (int h = 1; h <= 14; ++h) {
        FillBox(region, kBackground);
        // Corners are inclusive, so a size of w ends at 100 + w - 1. The largest shape ends at
        // 113, well inside the region, which leaves room on each side to notice pixels outside the
        // box.
        ShapeCase c{"", mode, 100, 100, 100 + w - 1, 100 + h - 1, kWholeScreen};
        DrawEllipse(c.mode, c.x1, c.y1, c.x2, c.y2);
        auto expected = [&](int x, int y) { return ExpectedEllipsePixel(c, x, y); };
        ASSERT_EQ(Mismatches(region, expected), "")
            << (mode == kShapeFilled ? "filled " : "outline ") << w << "x" << h;
      }
    }
  }
}

// ---- clip box ----------------------------------------------------------------

TEST_F(RasterClipBox, HeldInsideTheScreenAndSuppressesDrawingOutside) {
  struct Case {
    const char* label;
    int x1, y1, x2, y2;
    bool empty;
    Box visible;  // when not empty
  };
  const Case cases[] = {
      {"inside", 10, 20, 30, 40, false, {10, 20, 30, 40}},
      {"corners reversed", 30, 40, 10, 20, false, {10, 20, 30, 40}},
      {"partly off top-left", -50, -20, 100, 60, false, {0, 0, 100, 60}},
      {"partly off bottom-right", 600, 400, 900, 700, false, {600, 400, 639, 479}},
      {"16-bit extremes", 32767, 32767, -32768, -32768, false, kWholeScreen},
      {"one pixel", 639, 479, 639, 479, false, {639, 479, 639, 479}},
      {"wholly right", 700, 10, 800, 20, true, {}},
      {"wholly above", 10, -100, 20, -1, true, {}},
  };
  for (const Case& c : cases) {
    FillScreen(kBackground);
    SetClipBox(c.x1, c.y1, c.x2, c.y2);
    // For a box wholly off the screen only the effect is checked, that nothing is drawn; the
    // stored clip values are left open.
    if (!c.empty) {
      EXPECT_EQ(raster.clipLeft, c.visible.left) << c.label;
      EXPECT_EQ(raster.clipTop, c.visible.top) << c.label;
      EXPECT_EQ(raster.clipRight, c.visible.right) << c.label;
      EXPECT_EQ(raster.clipBottom, c.visible.bottom) << c.label;
    }
    // The filled rectangle covers the screen many times over, so the visible part of the clip box
    // must come out solid. The line and the ellipse are drawn on top in the same ink and must add
    // no pixel outside it.
    DrawRectangle(kShapeFilled, -32768, -32768, 32767, 32767);
    MovePen(-1000, -1000);
    DrawLineTo(1000, 1000);
    DrawEllipse(kShapeFilled, -2000, -2000, 2000, 2000);
    auto expected = [&](int x, int y) {
      return !c.empty && InBox(c.visible, x, y) ? kInk : kBackground;
    };
    EXPECT_EQ(Mismatches(kWholeScreen, expected), "") << c.label;
  }
}

TEST_F(RasterClipBox, ResetRasterClipsToTheWholeScreenAgain) {
  SetClipBox(10, 10, 20, 20);
  ResetRaster();
  // The colour is selected again after ResetRaster, so the test depends only on the clip box and
  // not on the colour the reset leaves.
  SelectColor(kInk);
  DrawRectangle(kShapeFilled, 0, 0, 639, 479);
  EXPECT_EQ(Mismatches(kWholeScreen, [](int, int) { return kInk; }), "");
}

// ---- screen images -----------------------------------------------------------

uint8_t Pattern(int x, int y) {
  // Values stay within 0 to 15, so 15 - value is a valid colour too. The x / 7 term breaks the
  // 16-pixel repeat of x * 3: (0, 0) gives 0 and (16, 0) gives 2, so an image shifted by 16
  // columns does not look right by chance.
  return static_cast<uint8_t>((x * 3 + y * 5 + x / 7) % 16);
}

// Writes the pixels directly instead of drawing them, so the image tests do not depend on the
// drawing code.
void FillPattern() {
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x)
      screen.pixels[y][x] = Pattern(x, y);
  }
}

TEST_F(RasterImage, SaveImageKeepsOnlyTheOnScreenPart) {
  struct Case {
    const char* label;
    int x1, y1, x2, y2;
    int pixels;
  };
  // The counts come from the part on the screen: 10 to 19 by 20 to 24 is 10 x 5, and -5 to 4 both
  // ways leaves 0 to 4, or 5 x 5.
  const Case cases[] = {
      {"inside", 10, 20, 19, 24, 50},
      {"corners reversed", 19, 24, 10, 20, 50},
      {"partly off top-left", -5, -5, 4, 4, 25},
      {"partly off bottom-right", 630, 470, 700, 600, 100},
      {"whole screen", 0, 0, 639, 479, 640 * 480},
      {"16-bit extremes", -32768, -32768, 32767, 32767, 640 * 480},
      {"wholly off screen", 640, 480, 700, 500, 0},
  };
  for (const Case& c : cases) {
    SavedImage image;
    SaveImage(c.x1, c.y1, c.x2, c.y2, image);
    EXPECT_EQ(image.width * image.height, c.pixels) << c.label;
    // The buffer holds one element per pixel and must be empty, not merely unused, when nothing of
    // the area was on the screen.
    EXPECT_EQ(image.pixels.size(), static_cast<size_t>(c.pixels)) << c.label;
  }
}

TEST_F(RasterImage, RestorePutsTheSavedPixelsBackRelativeToTheCorner) {
  struct Case {
    const char* label;
    int x1, y1, x2, y2;  // saved area
    int x, y;            // where its corner goes back
    int action;
  };
  const Case cases[] = {
      {"round trip", 100, 50, 160, 90, 100, 50, kRestoreAsSaved},
      {"round trip, corners reversed", 160, 90, 100, 50, 100, 50, kRestoreAsSaved},
      {"moved", 100, 50, 160, 90, 300, 200, kRestoreAsSaved},
      {"inverted", 100, 50, 160, 90, 100, 50, kRestoreInverted},
      {"inverted and moved", 10, 10, 30, 20, 500, 400, kRestoreInverted},
      {"partly off top-left, same place", -10, -20, 30, 40, -10, -20, kRestoreAsSaved},
      {"partly off bottom-right, same place", 620, 470, 700, 500, 620, 470, kRestoreAsSaved},
      {"partly off, moved", -10, -20, 30, 40, 100, 100, kRestoreAsSaved},
      {"partly off, inverted", 630, -5, 650, 5, 630, -5, kRestoreInverted},
      {"restored partly off screen", 10, 10, 60, 60, 610, 450, kRestoreAsSaved},
      {"restored off the left", 10, 10, 60, 60, -40, 5, kRestoreAsSaved},
      {"restored wholly off screen", 10, 10, 60, 60, -1000, -1000, kRestoreAsSaved},
      {"restored at 16-bit extremes", 10, 10, 60, 60, 32767, -32768, kRestoreInverted},
      {"whole screen, 16-bit corner", -32767, -32767, 32767, 32767, -32767, -32767,
       kRestoreAsSaved},
      {"whole screen, 16-bit extremes", 32767, 32767, -32768, -32768, -32768, -32768,
       kRestoreAsSaved},
      {"16-bit extreme corner, moved", -32768, -32768, 20, 10, -32700, -32760, kRestoreInverted},
      {"corner beyond 16 bits", -100000, -200000, 50, 40, -100000, -200000, kRestoreAsSaved},
      {"saved wholly off screen", 700, 500, 800, 600, 700, 500, kRestoreAsSaved},
      {"action 1 does nothing", 100, 50, 160, 90, 100, 50, 1},
      {"action 4 does nothing", 100, 50, 160, 90, 100, 50, 4},
  };
  for (const Case& c : cases) {
    // The order matters: the pattern is saved first, then wiped by the fill, so pattern pixels
    // seen afterwards can only have come from the restored image.
    FillPattern();
    SavedImage image;
    SaveImage(c.x1, c.y1, c.x2, c.y2, image);
    FillScreen(kBackground);
    RestoreImage(c.x, c.y, image, c.action);
    // Holds the part of the requested area that was on the screen, with its corners put in order.
    // It is empty when the area lay wholly outside, and then the restore must change nothing.
    const Box saved = Intersect(
        {std::min(c.x1, c.x2), std::min(c.y1, c.y2), std::max(c.x1, c.x2), std::max(c.y1, c.y2)},
        kWholeScreen);
    auto expected = [&](int x, int y) -> int {
      if (c.action != kRestoreAsSaved && c.action != kRestoreInverted) return kBackground;
      // The given corner stands for the requested corner of the saved area, even if that corner
      // was off the screen. With -10, -20 to 30, 40 restored at (100, 100), screen pixel (110,
      // 120) shows source (0, 0), while (109, 120) maps to column -1, which was never saved, and
      // keeps the background.
      int64_t sourceX = int64_t{x} - c.x + std::min(c.x1, c.x2);
      int64_t sourceY = int64_t{y} - c.y + std::min(c.y1, c.y2);
      if (!InBox(saved, sourceX, sourceY)) return kBackground;
      uint8_t value = Pattern(static_cast<int>(sourceX), static_cast<int>(sourceY));
      // Inverting mirrors the 16 colour indices, so 4 comes back as 11, and it applies only to
      // pixels the image covers.
      return c.action == kRestoreInverted ? 15 - value : value;
    };
    EXPECT_EQ(Mismatches(kWholeScreen, expected), "") << c.label;
  }
}

}  // namespace
