/*
 * Exercises the text layer: registering and selecting bitmap fonts, drawing and measuring glyphs,
 * wrapping text in a box, and a one-line field editor. The code under test works on globals such
 * as rasterFonts, raster, text, screen and display, so the fixture resets them before each test
 * and the tests read results back from there. Drawing is largely checked by painting the expected
 * picture with simpler calls and comparing whole screens. The editor runs until Enter, a close
 * request or a press outside its field, so input is queued or scripted before the call, and
 * special display backends capture the screen while it waits.
 */
#include "toolkit/graphics/text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/bounded_text.h"
#include "platform/clipboard.h"
#include "platform/display.h"
#include "platform/png_writer.h"
#include "platform/screen.h"
#include "tests/support/input_steps.h"
#include "tests/support/pixel_rules.h"
#include "tests/support/reference_images.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/port.h"
#include "toolkit/graphics/raster.h"

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kDesktop = 3;  // what InitScreen fills
// Differs from desktop, white and black, so a pixel of this colour on the screen can only come
// from the drawing under test.
constexpr uint8_t kInk = 4;
constexpr uint8_t kWhite = 15;
constexpr uint8_t kBlack = 0;

// TARVO_SOURCE_DIR has to be a string literal defined by the build; the fonts are then found
// whatever folder the tests run in.
const std::string kDataFolder = std::string(TARVO_SOURCE_DIR) + "/data";

using Pixels = std::vector<uint8_t>;

// Gives the pixels as one flat run, row after row: pixel (x, y) is at y * kScreenWidth + x.
// Differences and FieldShows depend on that layout.
Pixels CopyScreen() {
  const uint8_t* first = &screen.pixels[0][0];
  return Pixels(first, first + sizeof screen.pixels);
}

// The vector must be a full screen as CopyScreen returns it, because the byte count comes from the
// screen and not from the vector.
void PutScreen(const Pixels& pixels) {
  std::memcpy(screen.pixels, pixels.data(), sizeof screen.pixels);
}

// Count of differing pixels and the first of them; empty when equal.
std::string Differences(const Pixels& got, const Pixels& want) {
  // The flat index is turned back into a position: with 640 columns, index 643 is reported as
  // (3,1). The loop runs over got, so want has to be at least as long; both come from CopyScreen.
  int count = 0;
  std::string first;
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] == want[i]) continue;
    // Only the first difference is described in full, which keeps a failure message short when
    // thousands of pixels differ.
    if (count++ == 0) {
      first = " first at (" + std::to_string(i % kScreenWidth) + "," +
              std::to_string(i / kScreenWidth) + "): got " + std::to_string(got[i]) + ", want " +
              std::to_string(want[i]);
    }
  }
  // Equal screens give an empty string, so a test compares the result with "" and a failure prints
  // the count and the first position by itself.
  return count == 0 ? "" : std::to_string(count) + " pixels differ;" + first;
}

// Corners are in the order left, top, right, bottom. The drawing tests below count the right and
// bottom edges as part of the box.
Rectangle Box(int left, int top, int right, int bottom) {
  Rectangle box{};
  SetRectangle(box, left, top, right, bottom);
  return box;
}

// All zeros: with this origin a box is given directly in screen coordinates.
const Rectangle kNoOrigin{};

// A throw-away folder under the test temporary folder.
class TempFolder {
 public:
  // The process id in the folder name keeps test processes that run at the same time out of each
  // other's files.
  explicit TempFolder(const std::string& name)
      : path_(fs::path(::testing::TempDir()) /
              ("tarvo-text-" + name + "-" + std::to_string(getpid()))) {
    // A process id can come round again, so files left by an earlier run are removed first. The
    // throwing forms are used here: a folder that can't be prepared fails the test at once.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  // The error code overload reports a failed removal without throwing, since an exception leaving
  // a destructor would end the whole test program.
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  std::string Path() const { return path_.string(); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // when Write returns. Binary mode keeps the bytes exactly as given.
  void Write(const std::string& name, const std::string& content) const {
    std::ofstream(File(name), std::ios::binary) << content;
  }
  // The name in the folder is chosen freely, which lets a test put one family's font under the
  // other family's file name.
  void CopyIn(const std::string& from, const std::string& name) const {
    fs::copy_file(from, File(name), fs::copy_options::overwrite_existing);
  }

 private:
  fs::path path_;
};

// A tiny font made for these tests: family "Courier", 12 pixels, ascent 3.
// "A" is 3 x 4 with a left bearing of -1 and one row below the baseline,
// advance 5; "B" is 2 x 2 one pixel right of the pen, advance 4.
const char kTinyFont[] =
    "STARTFONT 2.1\n"
    "FONT -Test-Courier-Medium-R-Normal--12-120-75-75-M-50-ISO8859-1\n"
    "SIZE 12 75 75\n"
    "FONTBOUNDINGBOX 4 4 -1 -1\n"
    "STARTPROPERTIES 7\n"
    "FAMILY_NAME \"Courier\"\n"
    "PIXEL_SIZE 12\n"
    "FONT_ASCENT 3\n"
    "FONT_DESCENT 1\n"
    "DEFAULT_CHAR 65\n"
    "CHARSET_REGISTRY \"ISO8859\"\n"
    "CHARSET_ENCODING \"1\"\n"
    "ENDPROPERTIES\n"
    "CHARS 2\n"
    "STARTCHAR A\n"
    "ENCODING 65\n"
    "SWIDTH 500 0\n"
    "DWIDTH 5 0\n"
    "BBX 3 4 -1 -1\n"
    "BITMAP\n"
    "E0\n"
    "A0\n"
    "E0\n"
    "40\n"
    "ENDCHAR\n"
    "STARTCHAR B\n"
    "ENCODING 66\n"
    "SWIDTH 400 0\n"
    "DWIDTH 4 0\n"
    "BBX 2 2 1 1\n"
    "BITMAP\n"
    "C0\n"
    "80\n"
    "ENDCHAR\n"
    "ENDFONT\n";

using PixelSet = std::set<std::pair<int, int>>;

// Where "A" drawn with the pen at (x, y) puts its pixels: columns x-1..x+1,
// rows from the ascent line y (baseline y + 3) down one past the baseline.
PixelSet TinyA(int x, int y) {
  // The nine pixels follow the bitmap rows E0, A0, E0, 40, whose top three bits are 111, 101, 111
  // and 010. The glyph is 4 high and starts 1 below the baseline, so its top is 3 above it,
  // exactly the ascent, and lands on row y.
  return {{x - 1, y},     {x, y},     {x + 1, y},     {x - 1, y + 1}, {x + 1, y + 1},
          {x - 1, y + 2}, {x, y + 2}, {x + 1, y + 2}, {x, y + 3}};
}
PixelSet TinyB(int x, int y) {
  // The rows C0 and 80 give 11 and 10. The lower one lies one pixel above the baseline at y + 3,
  // so the two rows are y and y + 1, and the bearing of 1 starts the columns at x + 1.
  return {{x + 1, y}, {x + 2, y}, {x + 1, y + 1}};
}

// Scans the whole screen, so stray pixels far from the glyph show up too. Pairs are (x, y)
// although the array is indexed [y][x].
PixelSet InkOnScreen(uint8_t ink) {
  PixelSet found;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x)
      if (screen.pixels[y][x] == ink) found.insert({x, y});
  }
  return found;
}

// A pixel in both sets counts once, just as two glyphs that touch the same pixel leave one inked
// pixel.
PixelSet Join(PixelSet a, const PixelSet& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// Each test starts with no fonts, default metrics and a freshly filled desktop on the headless
// display. Tests that need fonts register them themselves.
class TextTest : public ::testing::Test {
 protected:
  // The resets come first, then the backend is chosen, and InitScreen runs last. Tests that bring
  // their own backend repeat the same order from ResetDisplay on.
  void SetUp() override {
    ResetDisplay();
    ResetRaster();
    ResetPort();
    ResetEvents();
    ResetText();
    ResetRasterFonts();
    UseDisplayBackend(&headlessBackend);
    InitScreen();
  }
  // Frees the fonts a test registered, so nothing of them is held after its last line.
  void TearDown() override {
    ResetRasterFonts();
    ResetDisplay();
  }

  // Finds a font by family, so that tests don't depend on the order in which RegisterFontsFrom
  // registers the files. Returns the first match, or -1, which is also the value of
  // rasterFonts.selected when nothing is selected.
  static int IndexOfFamily(const char* family) {
    for (int i = 0; i < rasterFonts.count; ++i)
      if (std::strcmp(rasterFonts.fonts[i].family, family) == 0) return i;
    return -1;
  }
};

// ---- raster fonts ----------------------------------------------------------

TEST_F(TextTest, RegistersTheTwoFontFilesWithTheirFamilyHeightAndAscent) {
  // FAMILY_NAME, PIXEL_SIZE and FONT_ASCENT of the converted files.
  struct Case {
    const char* file;
    const char* family;
    int pixelHeight;
    int ascent;
  } cases[] = {
      {"TMSRB.FON", "Times", 12, 11},
      {"COURB.FON", "Courier", 10, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The result is the font's index in rasterFonts.fonts, or a negative number on failure. It has
    // to be asserted before it is used as an index.
    int number = RegisterFontFile((kDataFolder + "/" + c.file).c_str());
    ASSERT_GE(number, 0);
    const RasterFont& font = rasterFonts.fonts[number];
    EXPECT_STREQ(font.family, c.family);
    EXPECT_EQ(font.pixelHeight, c.pixelHeight);
    EXPECT_EQ(font.ascent, c.ascent);
  }
  // Each file adds exactly one entry, counted from the zero that the fixture's reset left.
  EXPECT_EQ(rasterFonts.count, 2);
}

TEST_F(TextTest, RegisteringAFileThatIsNoFontFails) {
  TempFolder folder("bad-files");
  folder.Write("empty.fon", "");
  folder.Write("text.fon", "not a font at all\n");
  // Begins like a valid font but stops long before ENDFONT, so the reader gets past the first
  // lines and fails only later.
  folder.Write("cut.fon", std::string(kTinyFont, sizeof kTinyFont / 2));
  struct Case {
    const char* label;
    std::string path;
  } cases[] = {
      {"missing file", folder.File("missing.fon")},
      {"empty file", folder.File("empty.fon")},
      {"plain text", folder.File("text.fon")},
      {"font cut in half", folder.File("cut.fon")},
      {"a folder", folder.Path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_LT(RegisterFontFile(c.path.c_str()), 0);
  }
  // A file that fails leaves no half-made entry behind, even when part of it could be read.
  EXPECT_EQ(rasterFonts.count, 0);
}

TEST_F(TextTest, SelectsFontsByDescriptor) {
  TempFolder folder("select");
  folder.Write("tiny.bdf", kTinyFont);
  // The indexes 0, 1 and 2 are the expected values in the table below, and a tie in height goes to
  // the lower one, so this order of registration matters.
  ASSERT_EQ(RegisterFontFile((kDataFolder + "/TMSRB.FON").c_str()), 0);
  ASSERT_EQ(RegisterFontFile((kDataFolder + "/COURB.FON").c_str()), 1);
  ASSERT_EQ(RegisterFontFile(folder.File("tiny.bdf").c_str()), 2);  // Courier at 12 pixels
  // A descriptor names a typeface in t'...' and a height after h; b allows the closest height
  // where an exact one is missing. Courier exists at 10 (index 1) and 12 (index 2): h14 is 4 and 2
  // away and picks index 2, h11 is 1 away from both and picks index 1, h1 is 9 and 11 away and
  // picks index 1. The typeface is never given up for a better height: 'tms rmn' at h10 stays with
  // the 12 pixel Times although Courier has 10.
  struct Case {
    const char* label;
    const char* descriptor;
    int expected;
  } cases[] = {
      {"text font", "t'tms rmn'h12w6b", 0},
      {"edit font", "t'courier'h10w8b", 1},
      {"case does not matter", "T'TMS RMN'H12W6B", 0},
      {"the family's own name", "t'times'h12", 0},
      {"exact height without b", "t'courier'h12", 2},
      {"closest height, nearer the tiny font", "t'courier'h14w8b", 2},
      {"closest height, a tie goes to the first", "t'courier'h11b", 1},
      {"closest height, far below", "t'courier'h1b", 1},
      {"no exact height without b", "t'courier'h11", -1},
      {"unknown typeface", "t'helvetica'h12w6b", -1},
      {"alias names only its own family", "t'tms rmn'h10b", 0},
      {"quote not closed", "t'tms rmn h12b", -1},
      {"no typeface", "h12w6b", -1},
      {"no height", "t'courier'w8b", -1},
      {"height without digits", "t'courier'hw8b", -1},
      {"unknown field", "t'courier'h10x", -1},
      {"empty typeface", "t''h10b", -1},
      {"empty descriptor", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Set by hand before each case, so a failed selection can be recognised by the 1 that is still
    // there, whatever the case before selected.
    rasterFonts.selected = 1;
    EXPECT_EQ(SelectFont(c.descriptor), c.expected);
    // A failed selection keeps the font that was selected.
    EXPECT_EQ(rasterFonts.selected, c.expected >= 0 ? c.expected : 1);
  }
}

TEST_F(TextTest, SelectingWithNoFontRegisteredFails) {
  EXPECT_LT(SelectFont("t'tms rmn'h12w6b"), 0);
  // The same -1 that a reset leaves: no font is selected, and drawing text then draws nothing.
  EXPECT_EQ(rasterFonts.selected, -1);
}

TEST_F(TextTest, DrawsGlyphsFromTheAscentLineWithTheirBearingsAndAdvances) {
  TempFolder folder("glyphs");
  folder.Write("tiny.bdf", kTinyFont);
  ASSERT_EQ(RegisterFontFile(folder.File("tiny.bdf").c_str()), 0);
  ASSERT_EQ(SelectFont("t'courier'h12"), 0);
  // The pen starts at x 10. "A" advances 5 to 15 and "B" another 4 to 19. "Z" is not in the font,
  // so DEFAULT_CHAR 65 draws an "A" in its place, with that glyph's advance.
  struct Case {
    const char* label;
    const char* text;
    PixelSet expected;
    int penAfter;
  } cases[] = {
      {"one glyph", "A", TinyA(10, 20), 15},
      {"advance to the next glyph", "AB", Join(TinyA(10, 20), TinyB(15, 20)), 19},
      {"line ends draw nothing and take no room", "A\n\rB", Join(TinyA(10, 20), TinyB(15, 20)), 19},
      {"a character the font lacks draws its default glyph", "Z", TinyA(10, 20), 15},
      {"empty text", "", {}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Ink from the case before would be counted again, so the screen is cleared each time.
    std::memset(screen.pixels, kDesktop, sizeof screen.pixels);
    SelectColor(kInk);
    MovePen(10, 20);
    DrawTextAtPen(c.text);
    EXPECT_EQ(InkOnScreen(kInk), c.expected);
    EXPECT_EQ(raster.penX, c.penAfter);
    // Line feeds and carriage returns don't move the pen down either: DrawTextAtPen draws a single
    // line, and breaking lines is left to the wrapping code.
    EXPECT_EQ(raster.penY, 20);
  }
}

TEST_F(TextTest, GlyphsStayInsideTheClipBoxAndTheScreen) {
  TempFolder folder("clip");
  folder.Write("tiny.bdf", kTinyFont);
  ASSERT_EQ(RegisterFontFile(folder.File("tiny.bdf").c_str()), 0);
  ASSERT_EQ(SelectFont("t'courier'h12"), 0);
  // Cuts an expected pixel set to a box whose edges all belong to it. With the box from (10, 21),
  // "A" at (10, 20) covers columns 9 to 11 and rows 20 to 23, and four pixels remain: (11, 21),
  // (10, 22), (11, 22) and (10, 23).
  auto keep = [](PixelSet pixels, int left, int top, int right, int bottom) {
    PixelSet kept;
    for (auto [x, y] : pixels)
      if (x >= left && x <= right && y >= top && y <= bottom) kept.insert({x, y});
    return kept;
  };
  // At pen x 639 the glyph needs columns 638 to 640. Column 640 in a flat pixel array would be
  // column 0 of the next row, which is the wrap this case looks for. At pen y 477 the last row
  // would be 480, one below the screen.
  struct Case {
    const char* label;
    int clipLeft, clipTop, clipRight, clipBottom;
    int penX, penY;
    PixelSet expected;
  } cases[] = {
      {"clip box cuts left and top", 10, 21, 639, 479, 10, 20,
       keep(TinyA(10, 20), 10, 21, 639, 479)},
      {"clip box cuts right and bottom", 0, 0, 10, 22, 10, 20, keep(TinyA(10, 20), 0, 0, 10, 22)},
      {"left screen edge", 0, 0, 639, 479, 0, 0, keep(TinyA(0, 0), 0, 0, 639, 479)},
      {"right screen edge does not wrap into the next row", 0, 0, 639, 479, 639, 100,
       keep(TinyA(639, 100), 0, 0, 639, 479)},
      {"bottom screen edge", 0, 0, 639, 479, 300, 477, keep(TinyA(300, 477), 0, 0, 639, 479)},
      {"far off the screen", 0, 0, 639, 479, -100000, 100000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::memset(screen.pixels, kDesktop, sizeof screen.pixels);
    // All four edges are set in each case, so no clip box carries over to the next one.
    SetClipBox(c.clipLeft, c.clipTop, c.clipRight, c.clipBottom);
    SelectColor(kInk);
    MovePen(c.penX, c.penY);
    DrawTextAtPen("A");
    EXPECT_EQ(InkOnScreen(kInk), c.expected);
  }
}

TEST_F(TextTest, ResetFreesTheFontsAndForgetsTheSelection) {
  ASSERT_GE(RegisterFontFile((kDataFolder + "/TMSRB.FON").c_str()), 0);
  ASSERT_GE(SelectFont("t'tms rmn'h12w6b"), 0);
  ResetRasterFonts();
  EXPECT_EQ(rasterFonts.count, 0);
  EXPECT_EQ(rasterFonts.selected, -1);
  // The library handle goes as well as the fonts, so the registration at the end of the test
  // starts from nothing, like the very first one.
  EXPECT_EQ(rasterFonts.library, nullptr);
  // With nothing selected, text draws nothing.
  Pixels before = CopyScreen();
  MovePen(10, 10);
  DrawTextAtPen("Tarvo");
  EXPECT_EQ(Differences(CopyScreen(), before), "");
  // And registering works again afterwards.
  EXPECT_EQ(RegisterFontFile((kDataFolder + "/TMSRB.FON").c_str()), 0);
}

// ---- fonts of the toolkit ----------------------------------------------------

TEST_F(TextTest, MetricsFollowTheSelectedFont) {
  // These are the defaults after ResetText, with no font registered yet. The wrapping test further
  // down counts on them, as it never registers a font.
  EXPECT_EQ(text.lineHeight, 12);
  EXPECT_EQ(text.charWidth, 6);
  RegisterFontsFrom(kDataFolder.c_str());
  EXPECT_EQ(rasterFonts.count, 2);
  // RegisterFontsFrom also selects the text font, so callers can draw straight after it.
  EXPECT_EQ(rasterFonts.selected, IndexOfFamily("Times"));
  EXPECT_EQ(text.lineHeight, 12);
  EXPECT_EQ(text.charWidth, 6);
  SelectEditFont();
  EXPECT_EQ(rasterFonts.selected, IndexOfFamily("Courier"));
  EXPECT_EQ(text.lineHeight, 10);
  // The layout width of a character, not the width of its glyph: Courier's glyphs are 6 pixels
  // wide, yet the editor and the wrapping count 8 for each.
  EXPECT_EQ(text.charWidth, 8);
  SelectTextFont();
  EXPECT_EQ(rasterFonts.selected, IndexOfFamily("Times"));
  EXPECT_EQ(text.lineHeight, 12);
  EXPECT_EQ(text.charWidth, 6);
}

TEST_F(TextTest, RegisterFontsReadsTheCurrentFolder) {
  char previous[4096];
  // Without the old folder there is no way back, so the test stops before it changes anything.
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(kDataFolder.c_str()), 0);
  RegisterFonts();
  // Goes back before the other checks, so that later tests run in the folder they expect.
  EXPECT_EQ(chdir(previous), 0);
  EXPECT_EQ(rasterFonts.count, 2);
  EXPECT_EQ(rasterFonts.selected, IndexOfFamily("Times"));
}

// The font failures end the process with status 1 and their line on
// standard output; the child sends its standard output to standard error
// so that the death test sees it.
void OnStderr() {
  // Text still waiting in the buffer goes to the old standard output first. After dup2 it would
  // land in the captured output and the exact comparison would fail.
  std::fflush(stdout);
  dup2(STDERR_FILENO, STDOUT_FILENO);
}

TEST_F(TextTest, FontFailuresEndTheProcessWithTheirLine) {
  TempFolder onlyTimes("only-times");
  onlyTimes.CopyIn(kDataFolder + "/TMSRB.FON", "TMSRB.FON");
  // The files are found by name but the family comes from their contents. A Times font under
  // Courier's file name therefore registers without trouble, and the failure shows only when a
  // font is selected.
  TempFolder twoTimes("two-times");
  twoTimes.CopyIn(kDataFolder + "/TMSRB.FON", "TMSRB.FON");
  twoTimes.CopyIn(kDataFolder + "/TMSRB.FON", "COURB.FON");
  TempFolder twoCouriers("two-couriers");
  twoCouriers.CopyIn(kDataFolder + "/COURB.FON", "TMSRB.FON");
  twoCouriers.CopyIn(kDataFolder + "/COURB.FON", "COURB.FON");
  // Lies inside a folder that was just created with one file in it, so it can't exist.
  const std::string missing = onlyTimes.File("no-such-folder");

  // The block runs in a child process, so the exit doesn't end the test program and fonts
  // registered there don't reach the next case. Eq compares the whole captured output, so an extra
  // line would fail too.
  EXPECT_EXIT(
      {
        OnStderr();
        RegisterFontsFrom(missing.c_str());
      },
      ::testing::ExitedWithCode(1), ::testing::Eq("Error: can't register fonts\n"))
      << "no font files";
  EXPECT_EXIT(
      {
        OnStderr();
        RegisterFontsFrom(onlyTimes.Path().c_str());
      },
      ::testing::ExitedWithCode(1), ::testing::Eq("Error: can't register fonts\n"))
      << "edit font file missing";
  EXPECT_EXIT(
      {
        OnStderr();
        RegisterFontsFrom(twoCouriers.Path().c_str());
      },
      ::testing::ExitedWithCode(1), ::testing::Eq("Error: can't load fonts\n"))
      << "no Times font for the text font";
  // Registering needs only the text font to be selectable. The line "registered" proves that
  // RegisterFontsFrom returned and that the exit came from SelectEditFont.
  EXPECT_EXIT(
      {
        OnStderr();
        RegisterFontsFrom(twoTimes.Path().c_str());
        std::fputs("registered\n", stderr);
        SelectEditFont();
      },
      ::testing::ExitedWithCode(1), ::testing::Eq("registered\nError: can't load fonts\n"))
      << "no Courier font for the edit font";
}

// ---- wrapped text ----------------------------------------------------------

struct Line {
  std::string text;
  int top;
  // Comparing vectors of lines with EXPECT_EQ needs this operator.
  bool operator==(const Line&) const = default;
};

// Googletest finds this function through the namespace of Line, so both have to stay in the same
// one. Line ends are written as \n and \r, because 'ab' and 'ab' with a line feed would otherwise
// look alike in a failure.
void PrintTo(const Line& line, std::ostream* out) {
  std::string shown;
  for (char c : line.text) {
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else {
      shown += c;
    }
  }
  *out << "'" << shown << "'@" << line.top;
}

// Cuts the pieces out of the text by the start and length of each wrapped line. The box begins at
// (0, 0), so the tops in the table below are also distances from the box's top.
std::vector<Line> Wrap(const std::string& textToWrap, int width, int height) {
  std::vector<Line> lines;
  for (const WrappedLine& line : WrapTextInBox(textToWrap.c_str(), Box(0, 0, width, height)))
    lines.push_back({textToWrap.substr(line.start, line.length), line.top});
  return lines;
}

TEST_F(TextTest, WrapsTextWithTheTextFontMetrics) {
  // charWidth 6: a width of 36 to 41 holds 6 characters; lines 14 apart.
  struct Case {
    const char* label;
    std::string text;
    int width;
    int height;
    std::vector<Line> expected;
  } cases[] = {
      {"busy text on one line: 89 / 6 = 14", "Please Wait...", 89, 15, {{"Please Wait...", 0}}},
      {"one character too many for 83 pixels",
       "Please Wait...",
       83,
       40,
       {{"Please", 0}, {"Wait...", 14}}},
      {"broken at the space, which neither line shows",
       "abc def ghi",
       36,
       100,
       {{"abc", 0}, {"def", 14}, {"ghi", 28}}},
      {"no space: pieces of exactly capacity",
       "abcdefghijklmno",
       41,
       100,
       {{"abcdef", 0}, {"ghijkl", 14}, {"mno", 28}}},
      {"exact fit", "abcdef", 36, 100, {{"abcdef", 0}}},
      {"space right at the capacity index wins over an earlier one",
       "ab cdef ghi",
       42,
       100,
       {{"ab cdef", 0}, {"ghi", 14}}},
      {"line feed ends its line", "ab\ncd", 60, 100, {{"ab\n", 0}, {"cd", 14}}},
      {"carriage return ends its line", "ab\rcd", 60, 100, {{"ab\r", 0}, {"cd", 14}}},
      {"line feed before a later space", "a b\ncd ef", 60, 100, {{"a b\n", 0}, {"cd ef", 14}}},
      {"a line feed wins over an earlier carriage return",
       "ab\rc\nd",
       60,
       100,
       {{"ab\rc\n", 0}, {"d", 14}}},
      {"line feed right at the capacity index",
       "abcdef\ngh",
       36,
       100,
       {{"abcdef", 0}, {"\n", 14}, {"gh", 28}}},
      {"line feed beyond the capacity",
       "abcdefgh\nij",
       36,
       100,
       {{"abcdef", 0}, {"gh\n", 14}, {"ij", 28}}},
      {"empty line between two line feeds", "a\n\nb", 60, 100, {{"a\n", 0}, {"\n", 14}, {"b", 28}}},
      {"a closing line feed leaves nothing after it", "abc\n", 60, 100, {{"abc\n", 0}}},
      {"lines stop once their top leaves the box",
       "aaa bbb ccc ddd",
       18,
       20,
       {{"aaa", 0}, {"bbb", 14}}},
      {"the last line may start just inside", "aaa bbb ccc", 18, 15, {{"aaa", 0}, {"bbb", 14}}},
      {"height 0 draws nothing", "abc", 60, 0, {}},
      {"height 0 with wrapping draws nothing", "abc def ghi", 36, 0, {}},
      {"height 1 draws one line", "abc def ghi", 36, 1, {{"abc", 0}}},
      {"height 1, short text", "abc", 60, 1, {{"abc", 0}}},
      {"narrower than one character", "abc", 5, 100, {}},
      {"right edge left of the left edge", "abc", -12, 100, {}},
      {"empty text", "", 60, 100, {}},
  };
  // A line is kept while its top lies inside the height, even if its lower part does not. Tops are
  // 0, 14, 28 and so on, so height 15 gives two lines, height 1 gives one and height 0 none. A
  // capacity of 0 or less, as with 5 / 6 or a negative width, gives no lines instead of looping
  // without progress.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Wrap(c.text, c.width, c.height), c.expected);
  }
}

TEST_F(TextTest, WrapsWithTheEditFontMetricsWhenItIsSelected) {
  RegisterFontsFrom(kDataFolder.c_str());
  SelectEditFont();
  // charWidth 8: 40 pixels hold 5 characters; lines 10 + 2 apart.
  std::vector<Line> expected = {{"abc", 0}, {"def", 12}};
  EXPECT_EQ(Wrap("abc def", 40, 100), expected);
}

TEST_F(TextTest, DrawTextBoxDrawsEachLineAtItsPlace) {
  RegisterFontsFrom(kDataFolder.c_str());
  Pixels before = CopyScreen();
  // An array and not a literal, because DrawTextBox may shorten the text in the caller's buffer.
  char message[] = "Tarvo Aj\nL-systems in a box";
  // Capacity 60 / 6 = 10: "Tarvo Aj\n", then "L-systems" and "in a box".
  DrawTextBox(message, Box(100, 50, 160, 120), kNoOrigin, kInk);
  Pixels drawn = CopyScreen();
  EXPECT_GT(CountColor(100, 50, 160, 120, kInk), 0);

  // The expected picture is made from the same starting screen with plain DrawTextAtPen calls. The
  // tops are 50, 64 and 78, one line height of 12 plus 2 apart.
  PutScreen(before);
  // The same limits as the box, so that glyphs reaching over an edge are cut alike in both
  // pictures.
  SetClipBox(100, 50, 160, 120);
  SelectColor(kInk);
  const std::pair<const char*, int> lines[] = {
      {"Tarvo Aj", 50}, {"L-systems", 64}, {"in a box", 78}};
  for (auto [line, y] : lines) {
    MovePen(100, y);
    DrawTextAtPen(line);
  }
  EXPECT_EQ(Differences(drawn, CopyScreen()), "");
}

TEST_F(TextTest, DrawTextBoxKeepsToItsBoxAndRestoresTheState) {
  RegisterFontsFrom(kDataFolder.c_str());
  char message[] = "Wrapped text that runs on over several lines of the box";
  // The third case is the first one moved: the local box (100, 50)-(160, 80) plus the origin's
  // left 100 and top 50 is again (200, 100)-(260, 130). The last box reaches past both screen
  // edges.
  struct Case {
    const char* label;
    Rectangle box;
    Rectangle origin;
  } cases[] = {
      {"screen box", Box(200, 100, 260, 130), kNoOrigin},
      {"four pixels high: the first line cut", Box(200, 100, 260, 104), kNoOrigin},
      {"local box shifted by the origin", Box(100, 50, 160, 80), Box(100, 50, 0, 0)},
      {"across the screen edge", Box(600, 470, 700, 520), kNoOrigin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::memset(screen.pixels, kDesktop, sizeof screen.pixels);
    // Compared after the call: a pointer hidden for drawing must be shown again, or the count
    // would grow with each box.
    int hides = events.pointerHides;
    DrawTextBox(message, c.box, c.origin, kInk);
    // Only the left and top of the origin shift the box; its right and bottom play no part.
    int left = c.box.left + c.origin.left;
    int top = c.box.top + c.origin.top;
    // The part of the box beyond the screen can't hold pixels, so 700 becomes 639 and 520 becomes
    // 479 before counting.
    int right = std::min(c.box.right + c.origin.left, kScreenWidth - 1);
    int bottom = std::min(c.box.bottom + c.origin.top, kScreenHeight - 1);
    int inside = CountColor(left, top, right, bottom, kInk);
    EXPECT_GT(inside, 0);
    // The count over the whole screen equals the count inside the box, so no ink fell anywhere
    // else.
    EXPECT_EQ(CountColor(0, 0, kScreenWidth - 1, kScreenHeight - 1, kInk), inside);
    // The clip box is opened to the whole screen again, not set back to what it was before the
    // call.
    EXPECT_EQ(raster.clipLeft, 0);
    EXPECT_EQ(raster.clipTop, 0);
    EXPECT_EQ(raster.clipRight, kScreenWidth - 1);
    EXPECT_EQ(raster.clipBottom, kScreenHeight - 1);
    // The colour, unlike the clip box, stays as DrawTextBox selected it.
    EXPECT_EQ(CurrentColor(), kInk);
    EXPECT_EQ(events.pointerHides, hides);
  }
}

TEST_F(TextTest, DrawTextBoxCutsLongTextInTheCallersBuffer) {
  RegisterFontsFrom(kDataFolder.c_str());
  // Up to 1500 characters are left alone. A longer text gets its terminator at index 1499, so 1501
  // characters become 1499 and not 1500.
  struct Case {
    const char* label;
    size_t length;
    size_t expected;
  } cases[] = {
      {"1499 characters stay", 1499, 1499},
      {"1500 characters stay", 1500, 1500},
      {"1501 characters are cut to 1499", 1501, 1499},
      {"2000 characters are cut to 1499", 2000, 1499},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Larger than the longest text with its terminator, 2001 bytes, so there are still filler
    // bytes behind it to check.
    std::vector<char> buffer(2100, '#');
    // Six letters and then a space, so the text can be broken into words like real text.
    for (size_t i = 0; i < c.length; ++i)
      buffer[i] = i % 7 == 6 ? ' ' : 'a';
    buffer[c.length] = '\0';
    DrawTextBox(buffer.data(), Box(10, 10, 300, 400), kNoOrigin, kInk);
    EXPECT_EQ(std::strlen(buffer.data()), c.expected);
    // Only the terminator is written; the rest of the buffer is as it was.
    EXPECT_EQ(buffer[c.length + 1], '#');
  }
}

TEST_F(TextTest, TextPixelWidthIsHowFarTheTextMovesThePen) {
  RegisterFontsFrom(kDataFolder.c_str());
  for (const char* descriptor : {kTextFontDescriptor, kEditFontDescriptor}) {
    ASSERT_GE(SelectFont(descriptor), 0);
    // The samples include the empty text, Latin-1 bytes above 127, which are negative where char
    // is signed, and a line feed, which must add no width.
    for (const char* sample : {"", "The quick brown fox", "WWW iii", "caf\xe9 \xc6", "a\nb"}) {
      MovePen(10, 10);
      DrawTextAtPen(sample);
      // Both sides have to agree for each font, or text placed by its measured width would not end
      // where the drawing ends.
      EXPECT_EQ(TextPixelWidth(sample), raster.penX - 10) << descriptor << " '" << sample << "'";
    }
  }
}

TEST_F(TextTest, FitTextWithEllipsisKeepsBothEndsOfWhatDoesNotFit) {
  RegisterFontsFrom(kDataFolder.c_str());
  const std::string longName = std::string(90, 'a') + "-end.ls";
  // Three limits apply together: characters (width / 6 for the text font), pixels, and the buffer
  // size less its terminator. Width 240 allows 40 characters, while the buffer of 12 allows 11
  // however wide the box is.
  struct Case {
    const char* label;
    std::string text;
    int width;
    size_t size;
  } cases[] = {
      {"a name that fits stays whole", "short.ls", 120, 80},
      {"exactly the characters a line holds", std::string(20, 'n'), 120, 80},
      {"a long name", longName, 240, 80},
      {"wide letters: the pixels decide", std::string(40, 'W'), 120, 80},
      {"narrow letters: the characters decide", std::string(40, 'i'), 60, 80},
      {"a small buffer", longName, 600, 12},
      {"no room even for the dots", longName, 5, 80},
      {"a buffer too small for the dots", longName, 600, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Eight filler bytes lie behind the size passed to the function; the first of them shows
    // whether it wrote too far.
    std::vector<char> out(c.size + 8, '#');
    FitTextWithEllipsis(c.text.c_str(), c.width, out.data(), c.size);
    std::string fitted = out.data();
    EXPECT_EQ(out[c.size], '#') << "written past the buffer";
    ASSERT_LT(fitted.size(), c.size);
    // What DrawTextBox shows on one line of the width, pixels within it.
    EXPECT_LE(fitted.size(), static_cast<size_t>(c.width / text.charWidth));
    EXPECT_LE(TextPixelWidth(fitted.c_str()), c.width);
    // The same three limits applied to the uncut text. If it meets them all it must come back
    // unchanged, without dots.
    bool fitsWhole = c.text.size() < c.size &&
                     c.text.size() <= static_cast<size_t>(c.width / text.charWidth) &&
                     TextPixelWidth(c.text.c_str()) <= c.width;
    if (fitsWhole) {
      EXPECT_EQ(fitted, c.text);
      continue;
    }
    // An empty result is accepted only where the dots have no place: a buffer of at most 4 bytes,
    // too few pixels, or fewer than 3 characters. Width 5 allows 5 / 6 = 0 characters.
    if (fitted.empty()) {
      EXPECT_TRUE(c.size <= 4 || TextPixelWidth("...") > c.width || c.width / text.charWidth < 3);
      continue;
    }
    // The first three dots in a row are the inserted ones, since none of the sample texts contains
    // such a run.
    size_t dots = fitted.find("...");
    ASSERT_NE(dots, std::string::npos) << fitted;
    std::string head = fitted.substr(0, dots), tail = fitted.substr(dots + 3);
    EXPECT_EQ(c.text.compare(0, head.size(), head), 0) << fitted;
    EXPECT_EQ(c.text.compare(c.text.size() - tail.size(), tail.size(), tail), 0) << fitted;
    // When the room can't be shared evenly, the beginning of the text gets the larger part.
    EXPECT_GE(head.size(), tail.size()) << fitted;
    // Not shorter than it must be: one more character of the text would not fit.
    std::string longer = c.text.substr(0, head.size() + 1) + "..." + tail;
    EXPECT_TRUE(longer.size() >= c.size ||
                longer.size() > static_cast<size_t>(c.width / text.charWidth) ||
                TextPixelWidth(longer.c_str()) > c.width)
        << fitted;
  }
  // A null text is treated as empty, and the old content of the buffer is replaced, not kept.
  char untouched[4] = "abc";
  FitTextWithEllipsis(nullptr, 100, untouched, sizeof untouched);
  EXPECT_STREQ(untouched, "");
}

TEST_F(TextTest, DrawTextOnWhiteFillsTheLocalBoxAndWritesBlack) {
  RegisterFontsFrom(kDataFolder.c_str());
  WindowHead window{};
  // The box passed below is local to the current port, so the bounds' left 100 and top 60 are
  // added to it.
  window.bounds = Box(100, 60, 400, 300);
  SetCurrentPort(&window);
  char message[] = "Help text";
  DrawTextOnWhite(message, Box(10, 20, 90, 50));
  // The box is (110, 80)-(190, 110) on the screen, edges included.
  int area = (190 - 110 + 1) * (110 - 80 + 1);
  int black = CountColor(110, 80, 190, 110, kBlack);
  EXPECT_GT(black, 0);
  // White and black together fill the 81 x 31 = 2511 pixels, so no desktop or other colour is left
  // inside.
  EXPECT_EQ(CountColor(110, 80, 190, 110, kWhite) + black, area);
  // The ring one pixel wide around the box: two rows of 83 and two columns of 31, 228 pixels, all
  // still desktop.
  EXPECT_EQ(CountColor(109, 79, 191, 111, kDesktop), 2 * (83 + 31));
}

TEST_F(TextTest, BothFontsDrawAsInTheFixture) {
  RegisterFontsFrom(kDataFolder.c_str());
  SelectColor(kWhite);
  // Corners belong to the rectangle, so 0 to 99 and 0 to 29 is the 100 x 30 area that is compared
  // with the picture.
  DrawRectangle(kShapeFilled, 0, 0, 99, 29);
  SelectColor(kBlack);
  MovePen(2, 1);
  // Drawn in the text font, which RegisterFontsFrom left selected; the second line uses the edit
  // font after SelectEditFont.
  DrawTextAtPen("Tarvo Aj 3.5");
  SelectEditFont();
  MovePen(2, 16);
  DrawTextAtPen("Tarvo Aj 3.5");

  EXPECT_EQ(ScreenDifferencesFromFixture("text_fonts.png", 0, 0, 100, 30), 0)
      << "drawn text differs from tests/fixtures/text_fonts.png (-1: no such 100 x 30 picture); "
         "see text_fonts_actual.png in the build folder";
}

// ---- editor ----------------------------------------------------------------

struct Key {
  uint8_t first;
  uint8_t second;
  uint8_t shiftState = 0;
};
// The cast goes through uint8_t because char may be signed: '\xe9' would otherwise be negative
// instead of 233.
Key Typed(char c) {
  return {static_cast<uint8_t>(c), 0};
}
Key Extended(int scan) {
  return {0, static_cast<uint8_t>(scan)};
}
const Key kEnter = Typed('\r');
const Key kBackspace = Typed('\b');
const Key kLeft = Extended(kScanLeft);
const Key kRight = Extended(kScanRight);
const Key kDelete = Extended(kScanDelete);
const Key kHome = Extended(kScanHome);
const Key kEnd = Extended(kScanEnd);
const Key kUp = Extended(kScanUp);
const Key kDown = Extended(kScanDown);

// Control characters are passed on like letters, so "c\rd" types c, presses Enter and leaves d for
// later.
std::vector<Key> TypedText(const char* s) {
  std::vector<Key> keys;
  for (; *s != '\0'; ++s)
    keys.push_back(Typed(*s));
  return keys;
}

// Takes the first list by value and appends to that copy, so calls can be nested to build longer
// key sequences.
std::vector<Key> Then(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void QueueKeys(const std::vector<Key>& keys) {
  // The queue has a fixed size. The check stops before the first key is pushed, so a sequence that
  // is too long is reported and not silently cut.
  ASSERT_LE(keys.size(), static_cast<size_t>(kKeyQueueSize));
  for (const Key& key : keys)
    PushKey(key.first, key.second, key.shiftState);
}

// The field the editor tests use: (100, 200)-(100 + width, 212) on the screen.
Rectangle Field(int width) {
  return Box(100, 200, 100 + width, 212);
}

// Edits initial in a buffer of bufferSize with the keys and Enter.
std::string Edit(const char* initial, const std::vector<Key>& keys, int bufferSize = 64,
                 int width = 200) {
  // One byte more than the editor is told about, filled with zero, so the returned string ends
  // even if the editor uses all bufferSize bytes.
  std::vector<char> buffer(static_cast<size_t>(bufferSize) + 1, '\0');
  CopyBoundedText(buffer.data(), buffer.size(), initial);
  // An earlier edit that ran out of keys leaves a close request set, which must not carry over
  // into this one.
  display.input.closeRequested = false;
  // Enter is added here, so callers pass only the keys they are interested in.
  QueueKeys(Then(keys, {kEnter}));
  EditTextInBox(buffer.data(), bufferSize, Field(width), kNoOrigin);
  return buffer.data();
}

TEST_F(TextTest, EditorKeys) {
  RegisterFontsFrom(kDataFolder.c_str());
  // The cursor starts behind the last character. In "abc", left, left, right moves it from 3 to 1
  // and back to 2, so X gives "abXc".
  struct Case {
    const char* label;
    const char* initial;
    std::vector<Key> keys;
    const char* expected;
  } cases[] = {
      {"typing capitals", "", TypedText("SKM"), "SKM"},
      {"typing appends at the end", "F+F", TypedText("-F"), "F+F-F"},
      {"backspace deletes before the cursor", "abc", {kBackspace}, "ab"},
      {"backspace in the middle", "abc", {kLeft, kBackspace}, "ac"},
      {"backspace at the start does nothing", "abc",
       Then({kLeft, kLeft, kLeft, kBackspace}, TypedText("X")), "Xabc"},
      {"left at the start does nothing", "ab", Then({kLeft, kLeft, kLeft}, TypedText("X")), "Xab"},
      {"right at the end does nothing", "ab", Then({kRight}, TypedText("X")), "abX"},
      {"right moves back over a character", "abc", Then({kLeft, kLeft, kRight}, TypedText("X")),
       "abXc"},
      {"delete removes the character at the cursor", "abc", {kLeft, kLeft, kDelete}, "ac"},
      {"delete at the end does nothing", "abc", {kDelete}, "abc"},
      {"delete everything from the start", "abc", {kHome, kDelete, kDelete, kDelete, kDelete}, ""},
      {"insert in the middle", "ac", Then({kLeft}, TypedText("b")), "abc"},
      {"home goes to the start, end to the end", "abc",
       Then(Then({kHome}, TypedText("X")), Then({kEnd}, TypedText("Y"))), "XabcY"},
      {"up and down are ignored", "ab", Then({kUp, kDown}, TypedText("X")), "abX"},
      {"escape and tab are not typed", "ab", TypedText("\x1b\tX"), "abX"},
      {"a Latin-1 letter is typed", "", {Typed('\xe9')}, "\xe9"},
      {"empty text, backspace and delete", "", {kBackspace, kDelete}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Edit(c.initial, c.keys), c.expected);
    // The added Enter was the last key, so an empty queue shows that the editor ran to the end of
    // the sequence and read each key once.
    EXPECT_FALSE(KeyWaiting());
  }
}

// A Control chord arrives as a character code with the Control bit in the shift state, not as a
// scan code.
Key Chord(int code) {
  return {static_cast<uint8_t>(code), 0, kShiftStateControl};
}
const Key kPaste = Chord(kKeyControlV);
// Insert is an extended key that pastes only with the Shift state set; the plain one in the table
// below does nothing.
const Key kShiftInsert{0, static_cast<uint8_t>(kScanInsert), kShiftStateShift};

TEST_F(TextTest, EditorPastesTheClipboardAtTheCursorUpToItsLimit) {
  RegisterFontsFrom(kDataFolder.c_str());
  // A bufferSize of 9 leaves room for 8 characters, so "abcdef" takes "XY" out of "XYZW", also
  // when the cursor is at the start. The clipboard is read as UTF-8: the bytes C3 A9 become E9,
  // characters with no Latin-1 code are dropped, and bytes that don't form UTF-8 are taken one by
  // one. The text with NUL bytes is built with its length, because it would otherwise end at the
  // first of them.
  struct Case {
    const char* label;
    std::string clipboardText;  // UTF-8, as a desktop holds it
    const char* initial;
    std::vector<Key> keys;
    int bufferSize;
    std::string expected;
  } cases[] = {
      {"at the end", "F+F", "ab", {kPaste}, 64, "abF+F"},
      {"at the cursor", "XY", "abc", {kLeft, kLeft, kPaste}, 64, "aXYbc"},
      {"typing goes on after it", "XY", "ac", Then({kLeft, kPaste}, TypedText("b")), 64, "aXYbc"},
      {"Shift+Insert", "F", "ab", {kHome, kShiftInsert}, 64, "Fab"},
      {"Insert without Shift pastes nothing", "F", "ab", {Extended(kScanInsert)}, 64, "ab"},
      {"line ends and control characters dropped", "F\r\n+\tF\x01\x7f-", "", {kPaste}, 64, "F+F-"},
      {"a document's lines run together",
       "Tarvo File\r\nkoch\r\n",
       "",
       {kPaste},
       64,
       "Tarvo Filekoch"},
      {"as much as the limit takes", "XYZW", "abcdef", {kPaste}, 9, "abcdefXY"},
      {"at the limit in the middle", "XYZW", "abcdef", {kHome, kPaste}, 9, "XYabcdef"},
      {"a full field takes nothing", "XYZW", "abcdefgh", {kPaste}, 9, "abcdefgh"},
      {"Latin-1 from UTF-8, others dropped",
       "\xc3\xa9t\xc3\xa9 \xe2\x82\xac\xf0\x9f\x8c\xbf!",
       "",
       {kPaste},
       64,
       "\xe9t\xe9 !"},
      {"bytes that are no UTF-8 taken as Latin-1", "\xe9\xff", "", {kPaste}, 64, "\xe9\xff"},
      {"an empty clipboard", "", "ab", {kPaste}, 64, "ab"},
      {"only line ends", "\r\n\r\n\n\r", "ab", {kPaste}, 64, "ab"},
      {"NUL bytes", std::string("a\0b\0", 4), "", {kPaste}, 64, "ab"},
      {"two megabytes", std::string(2u << 20, 'F'), "", {kPaste}, 200, std::string(199, 'F')},
      {"twice", "ab", "", {kPaste, kPaste}, 64, "abab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    clipboard.heldText = c.clipboardText;
    // Edit passes the case's bufferSize on, so two megabytes in the clipboard still leave only 199
    // characters.
    EXPECT_EQ(Edit(c.initial, c.keys, c.bufferSize), c.expected);
    EXPECT_EQ(clipboard.heldText, c.clipboardText) << "a paste leaves the clipboard";
    EXPECT_FALSE(KeyWaiting());
  }
}

TEST_F(TextTest, EditorCopiesCutsAndGoesToTheStart) {
  RegisterFontsFrom(kDataFolder.c_str());
  // Copy and cut take the whole field wherever the cursor stands, as there is no selection.
  // Cutting an empty field still replaces the clipboard with an empty text.
  struct Case {
    const char* label;
    const char* initial;
    std::vector<Key> keys;
    const char* expected;
    const char* clipboardAfter;  // UTF-8
  } cases[] = {
      {"Ctrl+C copies the whole field", "F+F", {kLeft, Chord(kKeyControlC)}, "F+F", "F+F"},
      {"Ctrl+C copies what was typed", "", Then(TypedText("ab"), {Chord(kKeyControlC)}), "ab",
       "ab"},
      {"Ctrl+X copies and empties", "F+F", Then({Chord(kKeyControlX)}, TypedText("G")), "G", "F+F"},
      {"Ctrl+X of an empty field", "", {Chord(kKeyControlX)}, "", ""},
      {"Ctrl+C and Ctrl+V double it", "ab", {Chord(kKeyControlC), kPaste}, "abab", "ab"},
      {"Ctrl+A goes to the start", "bc", Then({Chord(kKeyControlA)}, TypedText("a")), "abc", "old"},
      {"Latin-1 goes out as UTF-8", "\xe9", {Chord(kKeyControlC)}, "\xe9", "\xc3\xa9"},
      {"other chords do nothing", "ab",
       Then({Chord(kKeyControlY), Chord(kKeyControlZ)}, TypedText("c")), "abc", "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A known text in the clipboard shows which chords write to it: "old" is still there after
    // Ctrl+A and after the chords that do nothing.
    clipboard.heldText = "old";
    EXPECT_EQ(Edit(c.initial, c.keys), c.expected);
    EXPECT_EQ(clipboard.heldText, c.clipboardAfter);
  }
}

TEST_F(TextTest, EditorDropsTrailingSpacesAndInsignificantZeros) {
  RegisterFontsFrom(kDataFolder.c_str());
  // Trailing spaces go first, then, if the rest is a number with a decimal point, the zeros at its
  // end and a point left bare: "4.0" with two spaces becomes "4.0" and then "4". "100" has no
  // point and stays, "koch.10" and "1.2.0" are no numbers and stay, and leading spaces are kept.
  struct Case {
    const char* initial;
    const char* expected;
  } cases[] = {
      {"3.500", "3.5"},   {"  3.500", "  3.5"}, {" 10", " 10"},   {"00", "00"},
      {"100", "100"},     {"2.0", "2"},         {"20.0", "20"},   {"10.00", "10"},
      {"0.000", "0"},     {"-1.50", "-1.5"},    {".50", ".5"},    {"4.0  ", "4"},
      {"abc  ", "abc"},   {"   ", ""},          {"", ""},         {"koch.10", "koch.10"},
      {"1.2.0", "1.2.0"}, {"F0 ", "F0"},        {"3.25", "3.25"}, {"7.", "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.initial + "'");
    EXPECT_EQ(Edit(c.initial, {}), c.expected);
    // The cursor starts at the end of the shortened text.
    EXPECT_EQ(Edit(c.initial, TypedText("|")), std::string(c.expected) + "|");
  }
}

TEST_F(TextTest, EditorTakesWhatItsBufferHoldsWhateverTheBoxWidth) {
  RegisterFontsFrom(kDataFolder.c_str());
  // 40 pixels with the edit font's charWidth 8: five cells; the text scrolls.
  struct Case {
    const char* label;
    const char* initial;
    int bufferSize;
    std::vector<Key> keys;
    const char* expected;
  } cases[] = {
      {"typing past the box's width", "", 64, TypedText("abcdefghijkl"), "abcdefghijkl"},
      {"typing at the end of a full box", "abcde", 64, TypedText("fg"), "abcdefg"},
      {"inserting in the middle of a long text", "abcdefghij", 64,
       Then({kHome, kRight}, TypedText("XY")), "aXYbcdefghij"},
      {"typing stops at the buffer, not the box", "", 9, TypedText("abcdefghijkl"), "abcdefgh"},
      {"a full buffer still deletes and takes again", "abcdefgh", 9,
       Then({kBackspace}, TypedText("xy")), "abcdefgx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Edit(c.initial, c.keys, c.bufferSize, 40), c.expected);
  }
}

TEST_F(TextTest, EditorNeverWritesPastTheBuffer) {
  RegisterFontsFrom(kDataFolder.c_str());
  struct Case {
    const char* label;
    const char* initial;  // copied unterminated when it fills the buffer
    int bufferSize;
    std::vector<Key> keys;
    const char* expected;
  } cases[] = {
      {"full buffer ignores typing", "abc", 4, TypedText("d"), "abc"},
      {"insert in the middle of a full buffer", "abcd", 6, Then({kHome}, TypedText("XY")), "Xabcd"},
      {"unterminated text keeps bufferSize - 1 characters", "wxyz", 4, TypedText("q"), "wxy"},
      {"one byte holds only the empty text", "", 1, TypedText("ab"), ""},
      {"one byte, unterminated", "z", 1, TypedText("ab"), ""},
  };
  // The storage is larger than any bufferSize in the table, so writes beyond the stated size land
  // in filler bytes that can be checked.
  constexpr size_t kRoom = 32;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    char buffer[kRoom];
    std::memset(buffer, '#', sizeof buffer);
    std::memcpy(buffer, c.initial, std::strlen(c.initial));
    // The terminator is added only where it fits. "wxyz" with a bufferSize of 4 fills its buffer
    // completely, so the editor has to find the end of the text by the size.
    if (std::strlen(c.initial) < static_cast<size_t>(c.bufferSize))
      buffer[std::strlen(c.initial)] = '\0';
    QueueKeys(Then(c.keys, {kEnter}));
    EditTextInBox(buffer, c.bufferSize, Field(200), kNoOrigin);
    // strnlen stops at bufferSize, so a missing terminator shows up as a wrong text and is not
    // read past.
    EXPECT_EQ(std::string(buffer, strnlen(buffer, c.bufferSize)), c.expected);
    for (size_t i = static_cast<size_t>(c.bufferSize); i < kRoom; ++i)
      ASSERT_EQ(buffer[i], '#') << "byte " << i;
  }
}

// With a size of 0 there is not even room for a terminator, so the buffer must stay untouched and
// the queued keys unread.
TEST_F(TextTest, EditorWithNoRoomReturnsAtOnce) {
  RegisterFontsFrom(kDataFolder.c_str());
  char buffer[4] = {'#', '#', '#', '#'};
  QueueKeys(TypedText("a\r"));
  EditTextInBox(buffer, 0, Field(200), kNoOrigin);
  EXPECT_EQ(std::string(buffer, 4), "####");
  EXPECT_TRUE(KeyWaiting());
}

TEST_F(TextTest, EditorStopsAtEnterAndLeavesLaterKeys) {
  RegisterFontsFrom(kDataFolder.c_str());
  char buffer[16] = "ab";
  QueueKeys(TypedText("c\rd"));
  EditTextInBox(buffer, sizeof buffer, Field(200), kNoOrigin);
  EXPECT_STREQ(buffer, "abc");
  // Asserted first, because the next line reads a key and would have none to read.
  ASSERT_TRUE(KeyWaiting());
  EXPECT_EQ(ReadKeyCode(), 'd');
}

TEST_F(TextTest, EditorEndsWhenNoKeyCanComeAnyMore) {
  RegisterFontsFrom(kDataFolder.c_str());
  // The headless display has no keyboard: once the queue is empty it asks
  // to close, and the editor keeps what was typed.
  char buffer[16] = "ab";
  QueueKeys(TypedText("c"));
  EditTextInBox(buffer, sizeof buffer, Field(200), kNoOrigin);
  EXPECT_STREQ(buffer, "abc");
  // Tells that the edit ended by the close request, as no Enter was queued.
  EXPECT_TRUE(display.input.closeRequested);
}

TEST_F(TextTest, EditorLeavesTheFieldBlackOnWhiteInTheTextFont) {
  RegisterFontsFrom(kDataFolder.c_str());
  Pixels before = CopyScreen();
  // Shortened to "1.5" when the edit begins, so the typed 2 makes "1.52" and not "1.502".
  char buffer[16] = "1.50";
  Rectangle field = Field(60);  // (100, 200)-(160, 212)
  QueueKeys(TypedText("2\r"));
  int hides = events.pointerHides;
  EditTextInBox(buffer, sizeof buffer, field, kNoOrigin);
  EXPECT_STREQ(buffer, "1.52");
  // The editor draws its input in Courier but selects the text font again before it returns,
  // together with that font's metrics.
  EXPECT_EQ(rasterFonts.selected, IndexOfFamily("Times"));
  EXPECT_EQ(text.lineHeight, 12);
  EXPECT_EQ(text.charWidth, 6);
  EXPECT_EQ(events.pointerHides, hides);

  // A black line two pixels out at the left and top, one along the right
  // and bottom edges, white inside with black text, nothing outside.
  EXPECT_EQ(screen.pixels[205][98], kBlack);
  EXPECT_EQ(screen.pixels[198][130], kBlack);
  EXPECT_EQ(screen.pixels[205][160], kBlack);
  EXPECT_EQ(screen.pixels[212][130], kBlack);
  EXPECT_EQ(screen.pixels[199][99], kWhite);
  EXPECT_EQ(screen.pixels[211][159], kWhite);
  // The next four pixels lie just outside the black frame, one on each side, and must still be
  // desktop.
  EXPECT_EQ(screen.pixels[205][97], kDesktop);
  EXPECT_EQ(screen.pixels[197][130], kDesktop);
  EXPECT_EQ(screen.pixels[205][161], kDesktop);
  EXPECT_EQ(screen.pixels[213][130], kDesktop);
  Pixels edited = CopyScreen();

  // Rebuilds the finished field from the saved screen: a black rectangle, a white one set one
  // pixel inside it, then the text clipped to the field. This checks all pixels, where the lines
  // above check single ones.
  PutScreen(before);
  SelectColor(kBlack);
  DrawRectangle(kShapeFilled, 98, 198, 160, 212);
  SelectColor(kWhite);
  DrawRectangle(kShapeFilled, 99, 199, 159, 211);
  SetClipBox(100, 200, 160, 212);
  SelectColor(kBlack);
  MovePen(100, 200);
  DrawTextAtPen("1.52");
  EXPECT_EQ(Differences(edited, CopyScreen()), "");
}

// A display whose keyboard gives Enter when the editor first waits, and
// which keeps what the screen showed at that moment.
Pixels shownWhileWaiting;
void TakeScreenAndPressEnter() {
  // Only the first wait counts. Later calls would replace the picture and push further Enters, so
  // a test has to clear shownWhileWaiting before each edit.
  if (!shownWhileWaiting.empty()) return;
  shownWhileWaiting = CopyScreen();
  PushKey('\r', 0, 0);
}
// The members are set by position. The fourth and fifth both lead to the same function, so it
// makes no difference which of them the editor reaches first.
const DisplayBackend kWatchingBackend = {
    "watching",
    [] { return true; },
    [] {},
    TakeScreenAndPressEnter,
    [](int) { TakeScreenAndPressEnter(); },
    [] {},
    [](bool) {},
    nullptr,
};

// The edit font's glyphs are 6 pixels wide in cells of 8: each character is
// drawn alone, one pixel into its cell, as the reference does here.
void DrawInCells(const char* cells, int left, int top) {
  // The pen is set anew for each character, because the font's own advance doesn't have to match
  // the 8 pixel cells. Cell 2 of a field at 100 starts its glyph at 100 + 1 + 16 = 117.
  for (int i = 0; cells[i] != '\0'; ++i) {
    char glyph[2] = {cells[i], '\0'};
    MovePen(left + 1 + i * 8, top);
    DrawTextAtPen(glyph);
  }
}

TEST_F(TextTest, EditorShowsWhiteOnBlackWithTheCursorMark) {
  // The fixture has already opened the headless display, so it is reset before the other backend
  // takes its place.
  ResetDisplay();
  UseDisplayBackend(&kWatchingBackend);
  InitScreen();
  RegisterFontsFrom(kDataFolder.c_str());
  Rectangle field = Field(60);  // (100, 200)-(160, 212)
  // The overlay puts "_" in the cursor's cell. After "ab" that is cell 2, starting at 117; one
  // step to the left gives 109, and Home gives 101.
  struct Case {
    const char* label;
    std::vector<Key> keys;
    const char* overlay;  // drawn in white over "ab", in cells
    int markLeft;         // where the mark's row starts
  } cases[] = {
      {"mark after the text", {}, "  _", 117},
      {"mark under the character after the cursor", {kLeft}, " _", 109},
      {"mark under the first character", {kHome}, "_", 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    shownWhileWaiting.clear();
    std::memset(screen.pixels, kDesktop, sizeof screen.pixels);
    Pixels before = CopyScreen();
    char buffer[16] = "ab";
    QueueKeys(c.keys);
    EditTextInBox(buffer, sizeof buffer, field, kNoOrigin);
    // The picture is copied to the screen further down, which needs a full one.
    ASSERT_FALSE(shownWhileWaiting.empty());

    PutScreen(before);
    // While editing, the whole field including its frame is black. The white inside comes only
    // when the edit ends.
    SelectColor(kBlack);
    DrawRectangle(kShapeFilled, 98, 198, 160, 212);
    SelectColor(kWhite);
    SelectEditFont();
    DrawInCells("ab", 100, 200);
    DrawInCells(c.overlay, 100, 200);
    SelectTextFont();
    EXPECT_EQ(Differences(shownWhileWaiting, CopyScreen()), "");

    // Courier's "_" is one row, 6 wide, one below the baseline (200 + 8).
    PutScreen(shownWhileWaiting);
    // Row 209 is below the baseline, where "a" and "b" have no pixels, so the mark alone is white
    // there. The columns cover all three cells, up to x 123.
    for (int x = 100; x < 126; ++x) {
      bool mark = x >= c.markLeft && x < c.markLeft + 6;
      EXPECT_EQ(screen.pixels[209][x], mark ? kWhite : kBlack) << "x " << x;
    }
  }
}

// A display whose keyboard gives the next batch of keys each time the editor
// has taken all it had, keeping the screen of that moment, and Enter after
// the last batch.
std::vector<std::vector<Key>> batches;
std::vector<Pixels> shots;
void TakeShotAndGiveKeys() {
  // Does nothing while keys are still waiting, so a shot shows the field with the whole batch
  // handled, and nothing after the final Enter. With two batches the calls take shot 0 and give
  // batch 0, take shot 1 and give batch 1, then take shot 2 and press Enter.
  if (display.input.keyCount != 0 || shots.size() > batches.size()) return;
  shots.push_back(CopyScreen());
  if (shots.size() <= batches.size()) {
    // The size has already grown by the new shot, hence the - 1. Keys go in with shift state 0, so
    // batches are meant for plain keys and not for chords.
    for (const Key& key : batches[shots.size() - 1])
      PushKey(key.first, key.second, 0);
  } else {
    PushKey('\r', 0, 0);
  }
}
const DisplayBackend kBatchBackend = {
    "batches",
    [] { return true; },
    [] {},
    TakeShotAndGiveKeys,
    [](int) { TakeShotAndGiveKeys(); },
    [] {},
    [](bool) {},
    nullptr,
};

// A shot's field against what it should show: cells of the text (a '<' or
// '>' cell is a sign there), the mark in one of them, and the screen outside
// the field untouched.
std::string FieldShows(const Pixels& shot, const Pixels& before, const Rectangle& box,
                       const std::string& cells, int markColumn) {
  // Builds the expected field on the real screen with the same drawing calls and copies it back,
  // so the screen's content is lost. Shots have to be kept in vectors, as they are here.
  Pixels expected = before;
  PutScreen(expected);
  SelectColor(kBlack);
  DrawRectangle(kShapeFilled, box.left - 2, box.top - 2, box.right, box.bottom);
  SetClipBox(box.left, box.top, box.right, box.bottom);
  SelectColor(kWhite);
  SelectEditFont();
  // Signs have no glyph to compare with, so their cells are drawn blank and looked at separately
  // below.
  std::string plain = cells;
  for (char& c : plain)
    if (c == '<' || c == '>') c = ' ';
  DrawInCells(plain.c_str(), box.left, box.top);
  DrawInCells((std::string(static_cast<size_t>(markColumn), ' ') + "_").c_str(), box.left, box.top);
  SelectTextFont();
  // The clip box was narrowed to the field above and has to be opened again for whatever is drawn
  // next.
  SetClipBox(0, 0, 639, 479);
  expected = CopyScreen();
  // A sign cell holds yellow and nothing white; then it counts as expected.
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i] != '<' && cells[i] != '>') continue;
    int left = box.left + static_cast<int>(i) * 8;
    int yellow = 0;
    for (int y = box.top; y <= box.bottom; ++y) {
      for (int x = left; x < left + 8; ++x) {
        // The flat index matches the layout of CopyScreen.
        uint8_t got = shot[size_t(y) * kScreenWidth + size_t(x)];
        // White would mean that a character or the cursor mark was drawn under or over the sign.
        if (got == kWhite) return "white in the sign cell " + std::to_string(i);
        yellow += got == 14;
        // Takes over what the shot shows, so the comparison at the end ignores the exact shape of
        // the sign but still covers everything else.
        expected[size_t(y) * kScreenWidth + size_t(x)] = got;
      }
    }
    // A few stray pixels are not enough; nine yellow ones are the least that counts as a sign.
    if (yellow < 9) return "no sign in cell " + std::to_string(i);
  }
  return Differences(shot, expected);
}

TEST_F(TextTest, EditorScrollsALongTextToKeepTheCursorInViewWithSigns) {
  ResetDisplay();
  UseDisplayBackend(&kBatchBackend);
  InitScreen();
  RegisterFontsFrom(kDataFolder.c_str());
  Rectangle field = Field(40);  // five cells from (100, 200)
  // In cells, "<" and ">" stand for the signs that text is hidden on that side, and mark is the
  // cell of the cursor.
  struct Shot {
    std::vector<Key> keys;  // given before the shot
    const char* cells;
    int mark;
  };
  // The cursor needs a cell of its own behind the text, so "abcd" just fits five cells with the
  // mark in cell 4. One more letter scrolls to "<cde": the sign takes cell 0 and the letters cells
  // 1 to 3.
  struct Case {
    const char* label;
    const char* initial;
    std::vector<Shot> shots;
    const char* result;
  } cases[] = {
      {"a short text shows whole", "abc", {{{}, "abc", 3}, {{kHome}, "abc", 0}}, "abc"},
      {"the end of a long text, the start, the end again",
       "abcdefgh",
       {{{}, "<fgh", 4}, {{kHome}, "abcd>", 0}, {{kEnd}, "<fgh", 4}},
       "abcdefgh"},
      {"left past the first shown character scrolls by one",
       "abcdefgh",
       {{{kLeft, kLeft, kLeft}, "<fgh", 1}, {{kLeft}, "<efgh", 1}, {{kLeft}, "<def>", 1}},
       "abcdefgh"},
      {"right past the last shown character scrolls by one",
       "abcdefgh",
       {{{kHome, kRight, kRight, kRight}, "abcd>", 3}, {{kRight}, "<cde>", 3}},
       "abcdefgh"},
      {"typing at the end scrolls on",
       "abcd",
       {{{}, "abcd", 4}, {TypedText("e"), "<cde", 4}, {TypedText("fg"), "<efg", 4}},
       "abcdefg"},
      {"a shortened text fills the field again",
       "abcdefgh",
       {{{kBackspace, kBackspace}, "<def", 4}, {{kBackspace, kBackspace}, "abcd", 4}},
       "abcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    batches.clear();
    shots.clear();
    // Starts at 1 because the keys of shot 0 are queued before the edit; the others are given by
    // the backend, batch i - 1 before shot i.
    for (size_t i = 1; i < c.shots.size(); ++i)
      batches.push_back(c.shots[i].keys);
    std::memset(screen.pixels, kDesktop, sizeof screen.pixels);
    Pixels before = CopyScreen();
    char buffer[32];
    CopyBoundedText(buffer, sizeof buffer, c.initial);
    QueueKeys(c.shots[0].keys);
    EditTextInBox(buffer, sizeof buffer, field, kNoOrigin);
    EXPECT_STREQ(buffer, c.result);
    // The loop indexes both lists by the same number, so a different count stops the case here.
    ASSERT_EQ(shots.size(), c.shots.size());
    for (size_t i = 0; i < shots.size(); ++i) {
      SCOPED_TRACE("shot " + std::to_string(i));
      EXPECT_EQ(FieldShows(shots[i], before, field, c.shots[i].cells, c.shots[i].mark), "");
    }
  }
}

TEST_F(TextTest, EditorNeverDrawsOutsideItsField) {
  ResetDisplay();
  UseDisplayBackend(&kBatchBackend);
  InitScreen();
  RegisterFontsFrom(kDataFolder.c_str());
  // A 127-character rule in a field 100 pixels wide near the screen's edge.
  Rectangle field = Box(530, 200, 630, 212);
  // Fills the buffer of 128 completely with its terminator, so the typed XYZ finds no room and
  // only the Delete changes the text.
  std::string rule(127, 'D');
  for (size_t i = 0; i < rule.size(); i += 3)
    rule[i] = 'F';
  batches = {{kHome}, {kEnd}, TypedText("XYZ"), {kHome, kRight, kRight, kDelete}};
  shots.clear();
  std::memset(screen.pixels, kDesktop, sizeof screen.pixels);
  char buffer[128];
  CopyBoundedText(buffer, sizeof buffer, rule.c_str());
  // No keys are queued beforehand, so the first shot shows the field just as it opened.
  EditTextInBox(buffer, sizeof buffer, field, kNoOrigin);
  ASSERT_EQ(shots.size(), batches.size() + 1);
  // The screen after the edit is added as one more shot, so the finished white field is held to
  // the same limits.
  shots.push_back(CopyScreen());
  for (size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE("shot " + std::to_string(i));
    PutScreen(shots[i]);
    // The field with its frame covers 103 x 15 = 1545 pixels, which leaves 305655 of desktop. A
    // smaller count means something was drawn outside, a larger one that part of the field was
    // left unpainted.
    EXPECT_EQ(CountColor(0, 0, 639, 479, kDesktop), 640 * 480 - (630 - 528 + 1) * (212 - 198 + 1))
        << "everything but the field (528, 198)-(630, 212) as it was";
  }
  EXPECT_EQ(std::strlen(buffer), 126u) << "no room for the typed letters; one deleted";
}

TEST_F(TextTest, EditorPressesPlaceTheCursorOrEndTheEdit) {
  RegisterFontsFrom(kDataFolder.c_str());
  Rectangle field = Field(40);  // cells from x 100, the field (98, 198)-(140, 212)
  // The cell comes from the distance to x 100: a press at 109 is in cell 9 / 8 = 1, before "b",
  // while 130 is in cell 3, behind "ab", and goes to the end. With "<fgh" showing, a press on the
  // sign in cell 0 puts the cursor before the hidden "e". The frame counts as part of the field,
  // so 98 and 140 are still inside and 141 is not.
  struct Case {
    const char* label;
    const char* initial;
    std::vector<ScriptStep> steps;
    const char* expected;
    bool byPress;
    int pressH, pressV;
  } cases[] = {
      {"a press in a cell puts the cursor before its character",
       "abc",
       {PressAt(10, 109, 205), ReleaseAt(12, 109, 205), TypeKey(20, 'X'), TypeKey(21, '\r')},
       "aXbc",
       false,
       0,
       0},
      {"a press after the text puts it at the end",
       "ab",
       {PressAt(10, 130, 205), ReleaseAt(12, 130, 205), TypeKey(20, 'X'), TypeKey(21, '\r')},
       "abX",
       false,
       0,
       0},
      {"a press on the left sign shows one more character",
       "abcdefgh",
       {PressAt(10, 101, 205), ReleaseAt(12, 101, 205), TypeKey(20, 'X'), TypeKey(21, '\r')},
       "abcdXefgh",
       false,
       0,
       0},
      {"the press that opened the field does not count",
       "ab",
       {PressAt(0, 101, 205), ReleaseAt(30, 101, 205), TypeKey(40, 'X'), TypeKey(41, '\r')},
       "abX",
       false,
       0,
       0},
      {"a press outside ends the edit with what was typed",
       "ab",
       {TypeKey(10, 'c'), PressAt(20, 300, 40), ReleaseAt(25, 300, 40)},
       "abc",
       true,
       300,
       40},
      {"a press just outside the field's right edge ends it",
       "ab",
       {PressAt(20, 141, 205), ReleaseAt(25, 141, 205)},
       "ab",
       true,
       141,
       205},
      {"a press on the field's frame at the left does not",
       "ab",
       {PressAt(20, 98, 198), ReleaseAt(25, 98, 198), TypeKey(30, 'X'), TypeKey(31, '\r')},
       "Xab",
       false,
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The script is loaded while the display is closed and the input record is fresh, so each case
    // starts with its own steps and clock.
    CloseDisplay();
    display.input = InputRecord{};  // no button left down by the case before
    PlaySteps(c.steps);
    OpenDisplay();
    // The press that opened the field, where it is still held.
    if (c.steps.front().action == ScriptAction::Press && c.steps.front().atMillis == 0) {
      // The pump takes in the press due at time 0. Clearing the latch then leaves the button held
      // down without a new press for the editor to act on.
      display.backend->pumpEvents();
      display.input.pressLatched = false;
    }
    char buffer[32];
    CopyBoundedText(buffer, sizeof buffer, c.initial);
    int hides = events.pointerHides;
    EditEnding ending{};
    // A script that runs out of steps throws instead of waiting for ever, so an edit that should
    // have ended becomes a plain failure.
    try {
      ending = EditTextInBox(buffer, sizeof buffer, field, kNoOrigin);
    } catch (const ScriptExhausted&) {
      ADD_FAILURE() << "the editor waited for more input";
    }
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_EQ(ending.byPress, c.byPress);
    // The position has a meaning only when a press ended the edit; it is in screen coordinates, so
    // the caller can act on that press.
    if (c.byPress) {
      EXPECT_EQ(ending.pressH, c.pressH);
      EXPECT_EQ(ending.pressV, c.pressV);
    }
    EXPECT_EQ(events.pointerHides, hides);
    // An edit ended by Enter must have used all its steps. One ended by a press stops before the
    // release that follows, so steps may remain there.
    EXPECT_FALSE(InputScriptHasSteps() && !c.byPress);
  }
}

}  // namespace
