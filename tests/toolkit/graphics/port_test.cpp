/*
 * Checks drawing in window-local coordinates against the pixels of a headless screen. UsePort
 * fills a window's content rectangle and makes that window the current port; the port's left and
 * top then shift local coordinates to screen coordinates before the raster code draws. Tests work
 * on the shared globals screen, raster and port, so the fixture resets them before each test.
 * Rectangle tests compare the screen with a rule that gives the expected colour of a pixel, while
 * the table-driven line tests compare two snapshots, one of them drawn by a reference sequence.
 * Drawing loops refill the screen for each case, because pixels, pen, clip box and port would
 * otherwise carry over.
 */
#include "toolkit/graphics/port.h"

#include <gtest/gtest.h>

#include "tests/support/pixel_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/screen.h"
#include "toolkit/graphics/raster.h"

namespace {

constexpr uint8_t kDesktop = 3;  // what InitScreen fills
constexpr uint8_t kInk = 4;

// Copies the whole pixel array as one flat run of bytes, so two drawings can be compared with ==.
// This relies on screen.pixels being a true two-dimensional array of one-byte elements: with row
// pointers, sizeof would no longer give the number of pixels.
std::vector<uint8_t> Snapshot() {
  const uint8_t* first = &screen.pixels[0][0];
  return std::vector<uint8_t>(first, first + sizeof screen.pixels);
}

// Takes left, top, right, bottom, the order of SetRectangle. A braced Rectangle is filled as top,
// left, bottom, right instead, so values cannot be copied from one form to the other unchanged.
Rectangle MakeRect(int left, int top, int right, int bottom) {
  Rectangle rect;
  SetRectangle(rect, left, top, right, bottom);
  return rect;
}

// Starts a test in graphics mode on a desktop-coloured screen, with kInk selected and no current
// port.
class PortFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend is chosen before InitScreen switches the video mode, so the switch goes to the
    // headless one. The colour is selected last, so tests can rely on kInk whatever the calls
    // before it left behind.
    ResetDisplay();
    UseDisplayBackend(&headlessBackend);
    ResetScreen();
    ResetRaster();
    ResetPort();
    InitScreen();
    SelectColor(kInk);
  }
  void TearDown() override {
    // Restoring the mode comes before ResetDisplay, so that it still goes through the backend
    // chosen in SetUp.
    SetVideoMode(kVideoModeRestore);
    ResetDisplay();
  }
  // Makes a window with this content rectangle (screen coordinates) the port.
  void UsePort(int left, int top, int right, int bottom) {
    // The bounds are filled before the window becomes current, because tests read them back from
    // port.portBounds straight after this call.
    SetRectangle(window_.bounds, left, top, right, bottom);
    SetCurrentPort(&window_);
  }
  // The current port is held by address, as GetCurrentPort shows by returning &window_. A fixture
  // member stays alive for the whole test; a local variable in UsePort would leave a dangling
  // port.
  WindowHead window_{};
};

// These empty subclasses share the fixture and only give the groups of tests their own suite
// names.
class PortScreen : public PortFixture {};
class PortGeometry : public PortFixture {};
class PortRectangle : public PortFixture {};
class PortLine : public PortFixture {};
class PortColour : public PortFixture {};

// ---- screen and current port -------------------------------------------------

TEST_F(PortScreen, InitScreenFillsTheDesktopAndRemapsThePalette) {
  // Start from a screen that is neither black nor desktop, in text mode.
  SetVideoMode(kVideoModeRestore);
  // The standard palette is copied after ResetScreen and before InitScreen, since InitScreen
  // changes some entries and the checks below need their earlier values.
  ResetScreen();
  PaletteColor standard[kPaletteSize];
  std::memcpy(standard, screen.palette, sizeof standard);
  ResetRaster();
  ResetPort();
  // Colour 12 and erase mode differ from what InitScreen has to leave, so the checks for the
  // desktop colour and for penNormal cannot pass on leftover state.
  FillScreen(12);
  SetPenMode(penErase);
  InitScreen();

  EXPECT_EQ(Mismatches([](int, int) { return kDesktop; }), "");
  EXPECT_EQ(GetVideoMode(), kVideoModeGraphics);
  // InitScreen records the mode it found, which is text after the restore at the start of this
  // test, and then switches to graphics.
  EXPECT_EQ(port.startVideoMode, kVideoModeText);
  EXPECT_EQ(port.penMode, penNormal);
  EXPECT_EQ(port.screenBounds.top, 0);
  EXPECT_EQ(port.screenBounds.left, 0);
  // These bounds end one past the last pixel, at 480 and 640, whereas the raster clip box ends on
  // it, at 479 and 639.
  EXPECT_EQ(port.screenBounds.bottom, 480);
  EXPECT_EQ(port.screenBounds.right, 640);
  EXPECT_EQ(port.portBounds.top, 0);
  EXPECT_EQ(port.portBounds.left, 0);

  struct Case {
    const char* label;
    int index;
    PaletteColor expected;
  };
  // Components 0..63 scale as c * 255 / 63: 63 -> 255, 21 -> 85.
  const Case cases[] = {
      {"11 window content (21,63,63)", 11, {85, 255, 255}},
      {"14 yellow (63,63,21)", 14, {255, 255, 85}},
      {"15 white (63,63,63)", 15, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen.palette[c.index].red, c.expected.red) << c.label;
    EXPECT_EQ(screen.palette[c.index].green, c.expected.green) << c.label;
    EXPECT_EQ(screen.palette[c.index].blue, c.expected.blue) << c.label;
  }
  // 8 and 9 become greys of their own; indices not remapped keep the standard colours.
  for (int index : {8, 9}) {
    const PaletteColor& c = screen.palette[index];
    EXPECT_TRUE(c.red == c.green && c.green == c.blue) << index;
    EXPECT_NE(c.red, standard[index].red) << index;
  }
  for (int index : {0, 1, 2, 3, 4, 5, 6, 7, 10, 12, 13}) {
    EXPECT_EQ(screen.palette[index].red, standard[index].red) << index;
    EXPECT_EQ(screen.palette[index].green, standard[index].green) << index;
    EXPECT_EQ(screen.palette[index].blue, standard[index].blue) << index;
  }
}

TEST_F(PortScreen, CurrentPortIsKeptAndAMissingPortChangesNothing) {
  WindowHead* found = nullptr;
  GetCurrentPort(&found);
  EXPECT_EQ(found, nullptr);

  UsePort(100, 50, 300, 200);
  // A null port is ignored rather than clearing the current one: the window and the bounds set
  // just before must both survive.
  SetCurrentPort(nullptr);
  GetCurrentPort(&found);
  EXPECT_EQ(found, &window_);
  EXPECT_EQ(port.portBounds.left, 100);
  EXPECT_EQ(port.portBounds.top, 50);
  EXPECT_EQ(port.portBounds.right, 300);
  EXPECT_EQ(port.portBounds.bottom, 200);
}

// ---- geometry ----------------------------------------------------------------

TEST_F(PortGeometry, SetRectangleFillsItsFields) {
  Rectangle rect = MakeRect(1, 2, 3, 4);
  EXPECT_EQ(rect.left, 1);
  EXPECT_EQ(rect.top, 2);
  EXPECT_EQ(rect.right, 3);
  EXPECT_EQ(rect.bottom, 4);
}

// The first amount moves left and right, the second top and bottom. Growing top 10, left 20,
// bottom 30, right 40 by 3 and 2 gives 8, 17, 32, 43; negative amounts move the edges inward.
TEST_F(PortGeometry, GrowRectangleMovesEveryEdgeOutward) {
  struct Case {
    const char* label;
    Rectangle rect;  // top, left, bottom, right
    int dh, dv;
    Rectangle expected;
  };
  const Case cases[] = {
      {"grow", {10, 20, 30, 40}, 3, 2, {8, 17, 32, 43}},
      {"shrink", {10, 20, 30, 40}, -4, -4, {14, 24, 26, 36}},
      {"mixed", {10, 20, 30, 40}, -1, 5, {5, 21, 35, 39}},
      {"none", {10, 20, 30, 40}, 0, 0, {10, 20, 30, 40}},
  };
  for (const Case& c : cases) {
    Rectangle rect = c.rect;
    GrowRectangle(rect, c.dh, c.dv);
    EXPECT_EQ(rect.top, c.expected.top) << c.label;
    EXPECT_EQ(rect.left, c.expected.left) << c.label;
    EXPECT_EQ(rect.bottom, c.expected.bottom) << c.label;
    EXPECT_EQ(rect.right, c.expected.right) << c.label;
    // Applying the negated amounts must give back the starting rectangle exactly, which holds only
    // while no edge is clamped or reordered on the way.
    GrowRectangle(rect, -c.dh, -c.dv);
    EXPECT_EQ(rect.top, c.rect.top) << c.label << ": back";
    EXPECT_EQ(rect.left, c.rect.left) << c.label << ": back";
    EXPECT_EQ(rect.bottom, c.rect.bottom) << c.label << ": back";
    EXPECT_EQ(rect.right, c.rect.right) << c.label << ": back";
  }
}

// ---- rectangles --------------------------------------------------------------

enum class Operation { kFrame, kPaint, kErase, kRound };

TEST_F(PortRectangle, DrawsInScreenCoordinatesOfThePort) {
  struct Case {
    const char* label;
    Box port;  // window content rectangle on the screen
    Operation operation;
    Box rect;  // local left, top, right, bottom
    int cornerWidth, cornerHeight;
    bool drawn;
    Box expected;  // screen pixels: the outline, or the filled box
  };
  const Box port{100, 50, 400, 300};
  const Box rect{10, 10, 30, 20};
  const Case cases[] = {
      {"frame", port, Operation::kFrame, rect, 0, 0, true, {110, 60, 130, 70}},
      {"frame at origin 0",
       {0, 0, 639, 479},
       Operation::kFrame,
       rect,
       0,
       0,
       true,
       {10, 10, 30, 20}},
      {"frame one pixel", port, Operation::kFrame, {5, 5, 5, 5}, 0, 0, true, {105, 55, 105, 55}},
      {"frame partly off screen",
       {600, 440, 700, 500},
       Operation::kFrame,
       {10, 10, 60, 60},
       0,
       0,
       true,
       {610, 450, 660, 500}},
      {"frame with 16-bit extremes",
       {0, 0, 0, 0},
       Operation::kFrame,
       {-32768, -32768, 32767, 32767},
       0,
       0,
       false,
       {}},
      {"paint interior", port, Operation::kPaint, rect, 0, 0, true, {111, 61, 129, 69}},
      {"paint one column",
       port,
       Operation::kPaint,
       {10, 10, 12, 20},
       0,
       0,
       true,
       {111, 61, 111, 69}},
      {"paint no interior", port, Operation::kPaint, {10, 10, 11, 20}, 0, 0, false, {}},
      {"paint reversed", port, Operation::kPaint, {30, 20, 10, 10}, 0, 0, false, {}},
      {"paint partly off screen",
       {-100, -100, 100, 100},
       Operation::kPaint,
       {50, 90, 150, 200},
       0,
       0,
       true,
       {-49, -9, 49, 99}},
      {"erase interior", port, Operation::kErase, rect, 0, 0, true, {111, 61, 129, 69}},
      {"round 16x16 grows by 7", port, Operation::kRound, rect, 16, 16, true, {103, 53, 137, 77}},
      {"round 1x1 shrinks by 1", port, Operation::kRound, rect, 1, 1, true, {111, 61, 129, 69}},
      {"round 0x0 shrinks by 1", port, Operation::kRound, rect, 0, 0, true, {111, 61, 129, 69}},
      {"round 17x5 grows 7 and 1", port, Operation::kRound, rect, 17, 5, true, {103, 59, 137, 71}},
      {"round 3x2 stays", port, Operation::kRound, rect, 3, 2, true, {110, 60, 130, 70}},
  };
  // Screen, port and colour are set again for each case, so a failing case does not spoil the ones
  // after it.
  for (const Case& c : cases) {
    FillScreen(kDesktop);
    UsePort(c.port.left, c.port.top, c.port.right, c.port.bottom);
    SelectColor(kInk);
    Rectangle local = MakeRect(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
    switch (c.operation) {
      case Operation::kFrame:
        FrameRectangle(local);
        break;
      case Operation::kPaint:
        // The border is left out: local 10 to 30 in a port at left 100 has its edges at 110 and
        // 130 and fills 111 to 129. Local 10 to 11 would fill 111 to 110, an empty span, so
        // nothing is drawn.
        PaintRectInterior(local);
        break;
      case Operation::kErase:
        EraseRectInterior(local);
        break;
      case Operation::kRound:
        // A corner size moves the edges outward by size / 2 - 1 in integer division: 17 gives 7, 5
        // gives 1, 3 and 2 give 0, and 1 or 0 gives -1, which shrinks the frame. The result is
        // checked as a plain square-cornered outline.
        FrameRoundRectangle(local, c.cornerWidth, c.cornerHeight);
        break;
    }
    bool filled = c.operation == Operation::kPaint || c.operation == Operation::kErase;
    // Erasing fills with colour 15 on its own account and must put the caller's colour back, which
    // the CurrentColor check after drawing confirms.
    uint8_t color = c.operation == Operation::kErase ? 15 : kInk;
    auto expected = [&](int x, int y) {
      bool hit = c.drawn && (filled ? InBox(c.expected, x, y) : OnBorder(c.expected, x, y));
      return hit ? color : kDesktop;
    };
    EXPECT_EQ(Mismatches(expected), "") << c.label;
    EXPECT_EQ(CurrentColor(), kInk) << c.label << ": the selected colour afterwards";
  }
}

// ---- lines -------------------------------------------------------------------

TEST_F(PortLine, LineStopsAtThePortEdgeThenOutsideDrawingWorksAgain) {
  UsePort(100, 50, 300, 200);
  MoveToLocal(10, 10);
  LineToLocal(400, 10);  // screen (110, 60) to (500, 60): the port ends at x 300
  // The pen moves to the requested end, 100 + 400, and not to the last visible pixel at 300, so a
  // following line starts from the true point.
  EXPECT_EQ(raster.penX, 500);
  EXPECT_EQ(raster.penY, 60);
  EXPECT_EQ(
      Mismatches([](int x, int y) { return y == 60 && x >= 110 && x <= 300 ? kInk : kDesktop; }),
      "");

  // The port's clip is gone: raster drawing outside the port shows again.
  MovePen(400, 250);
  DrawLineTo(450, 250);
  // Frames are shifted by the port but not cut off by it: local 400 becomes 500, beyond the port's
  // right edge at 300, and the whole outline is still expected.
  FrameRectangle(MakeRect(400, 300, 420, 310));  // screen (500, 350) to (520, 360)
  EXPECT_EQ(Mismatches([](int x, int y) {
              bool first = y == 60 && x >= 110 && x <= 300;
              bool second = y == 250 && x >= 400 && x <= 450;
              return first || second || OnBorder({500, 350, 520, 360}, x, y) ? kInk : kDesktop;
            }),
            "");
}

// The port box is in screen coordinates, while the two end points are local to it, horizontal
// value first.
struct LocalLine {
  const char* label;
  Box port;
  int h1, v1, h2, v2;
};

// The origin is the stored left and top even when the box is reversed. In the last case local
// (-150, -100) becomes (150, 100) and (10, 10) becomes (310, 210), while the clip box is the same
// area as 100 to 300 by 50 to 200.
const LocalLine kLocalLines[] = {
    {"inside", {100, 50, 300, 200}, 10, 20, 150, 90},
    {"inside, steep backwards", {100, 50, 300, 200}, 190, 140, 170, 0},
    {"on the port's edges", {100, 50, 300, 200}, 0, 0, 200, 150},
    {"point", {100, 50, 300, 200}, 7, 7, 7, 7},
    {"crossing out", {100, 50, 300, 200}, 10, 10, 400, 10},
    {"crossing in", {100, 50, 300, 200}, -50, -30, 60, 80},
    {"crossing through", {100, 50, 300, 200}, -100, 75, 300, 60},
    {"crossing out downwards", {100, 50, 300, 200}, 10, 10, 50, 300},
    {"crossing out upwards", {100, 50, 300, 200}, 150, 100, 160, -20},
    {"crossing in from the right", {100, 50, 300, 200}, 250, 50, 100, 100},
    {"wholly outside", {100, 50, 300, 200}, 300, 200, 350, 200},
    {"port partly off screen", {-50, -30, 200, 100}, 10, 10, 240, 120},
    {"starts left of the screen", {-50, -30, 200, 100}, 10, 40, 200, 120},
    {"starts above the screen", {-50, -30, 200, 100}, 60, 10, 100, 60},
    {"ends one past the right edge", {500, 100, 700, 300}, 10, 10, 140, 50},
    {"ends one past the bottom edge", {100, 400, 300, 600}, 10, 10, 50, 80},
    {"port past the screen edge", {500, 400, 700, 600}, 10, 10, 190, 70},
    {"inside the port, off screen", {500, 400, 700, 600}, 150, 90, 180, 150},
    {"16-bit extremes", {100, 50, 300, 200}, -32768, -32768, 32767, 32767},
    {"reversed port", {300, 200, 100, 50}, -150, -100, 10, 10},
};

TEST_F(PortLine, LineToLocalIsTheRasterLineClippedToThePort) {
  for (const LocalLine& c : kLocalLines) {
    // The raster line in screen coordinates, clipped to the port box.
    FillScreen(kDesktop);
    // The reference clips the full line instead of shortening it to the port first. Shortened ends
    // would be rounded to whole pixels and could change the slope, so the two drawings would
    // differ near the edge.
    SetClipBox(c.port.left, c.port.top, c.port.right, c.port.bottom);
    MovePen(c.h1 + c.port.left, c.v1 + c.port.top);
    DrawLineTo(c.h2 + c.port.left, c.v2 + c.port.top);
    // Without this reset the reference's clip box would still be in force when the port version
    // starts.
    SetClipBox(0, 0, 639, 479);
    const std::vector<uint8_t> expected = Snapshot();

    FillScreen(kDesktop);
    UsePort(c.port.left, c.port.top, c.port.right, c.port.bottom);
    MoveToLocal(c.h1, c.v1);
    EXPECT_EQ(raster.penX, c.h1 + c.port.left) << c.label;
    EXPECT_EQ(raster.penY, c.v1 + c.port.top) << c.label;
    LineToLocal(c.h2, c.v2);
    EXPECT_TRUE(Snapshot() == expected) << c.label;
    EXPECT_EQ(raster.penX, c.h2 + c.port.left) << c.label;
    EXPECT_EQ(raster.penY, c.v2 + c.port.top) << c.label;
    EXPECT_EQ(raster.clipLeft, 0) << c.label << ": clip reset";
    EXPECT_EQ(raster.clipTop, 0) << c.label << ": clip reset";
    EXPECT_EQ(raster.clipRight, 639) << c.label << ": clip reset";
    EXPECT_EQ(raster.clipBottom, 479) << c.label << ": clip reset";
  }
}

TEST_F(PortLine, DrawLineLocalMatchesMoveThenLine) {
  // Also from a clip box left narrow by a direct raster caller: both forms
  // ignore it while drawing and leave the whole screen afterwards.
  const Box startClips[] = {kWholeScreen, {120, 60, 130, 70}};
  for (const Box& startClip : startClips) {
    for (const LocalLine& c : kLocalLines) {
      const std::string label =
          std::string(c.label) + (startClip.right == 639 ? "" : ", narrow clip before");
      // One port serves both drawings of the case, so only the way the line is requested differs
      // between them.
      UsePort(c.port.left, c.port.top, c.port.right, c.port.bottom);
      FillScreen(kDesktop);
      SetClipBox(startClip.left, startClip.top, startClip.right, startClip.bottom);
      MoveToLocal(c.h1, c.v1);
      LineToLocal(c.h2, c.v2);
      const std::vector<uint8_t> expected = Snapshot();
      // The raster state is copied now, because the second drawing overwrites the pen and clip box
      // it is compared with.
      const RasterState expectedState = raster;

      FillScreen(kDesktop);
      // The narrow box has to be set again: the first drawing leaves the clip at the whole screen,
      // so the second would otherwise start from different conditions.
      SetClipBox(startClip.left, startClip.top, startClip.right, startClip.bottom);
      MovePen(-7, -9);  // a stale pen must not matter
      DrawLineLocal(c.h1, c.v1, c.h2, c.v2);
      EXPECT_TRUE(Snapshot() == expected) << label;
      EXPECT_EQ(raster.penX, expectedState.penX) << label;
      EXPECT_EQ(raster.penY, expectedState.penY) << label;
      EXPECT_EQ(raster.color, expectedState.color) << label;
      EXPECT_EQ(raster.clipLeft, expectedState.clipLeft) << label;
      EXPECT_EQ(raster.clipTop, expectedState.clipTop) << label;
      EXPECT_EQ(raster.clipRight, expectedState.clipRight) << label;
      EXPECT_EQ(raster.clipBottom, expectedState.clipBottom) << label;
    }
  }
}

// ---- pen mode and colour -----------------------------------------------------

TEST_F(PortColour, EraseModeDrawsInColour9UntilNormalModeIsSet) {
  struct Case {
    const char* label;
    uint8_t mode;
    int color;
    int expectedColor;
    uint8_t expectedMode;
  };
  const Case cases[] = {
      {"erase", penErase, 4, 9, penErase},
      {"erase ignores the colour", penErase, 12, 9, penErase},
      {"normal", penNormal, 4, 4, penNormal},
      {"normal, above 15", penNormal, 20, 15, penNormal},
  };
  for (const Case& c : cases) {
    // Colour 1 is not an expected result in the table, so a SetDrawColor that did nothing would be
    // noticed. The mode is set before the colour because SetDrawColor picks 9 or the given index
    // by the mode in force.
    SelectColor(1);
    SetPenMode(c.mode);
    SetDrawColor(c.color);
    EXPECT_EQ(CurrentColor(), c.expectedColor) << c.label;
    EXPECT_EQ(port.penMode, c.expectedMode) << c.label;
  }
}

// Window and erase mode are both set first, so the null port, penNormal and zero origin seen
// afterwards can only come from ResetPort.
TEST_F(PortColour, ResetPortForgetsThePortAndTheEraseMode) {
  UsePort(100, 50, 300, 200);
  SetPenMode(penErase);
  ResetPort();
  WindowHead* found = nullptr;
  GetCurrentPort(&found);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(port.penMode, penNormal);
  EXPECT_EQ(port.portBounds.left, 0);
  EXPECT_EQ(port.portBounds.top, 0);
}

}  // namespace
