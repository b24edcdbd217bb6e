// The SVG and OBJ writers on small figures: what a reader of the file sees.
#include "files/vector_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "files/number_text.h"
#include "tests/support/obj_text.h"

#include "platform/screen.h"

namespace {

// A stream into memory; Text() gives what was written once the writer ended.
struct MemoryStream {
  // The stream keeps the addresses of data and size, so this struct must stay where it was built.
  // Both come before stream because members are initialised in order of declaration.
  char* data = nullptr;
  size_t size = 0;
  std::FILE* stream = open_memstream(&data, &size);
  // Closing comes first, because it may still write into the buffer. The buffer is the caller's to
  // free once the stream is closed.
  ~MemoryStream() {
    if (stream != nullptr) std::fclose(stream);
    std::free(data);
  }
  std::string Text() {
    // data and size are only brought up to date by a flush or a close. The text is returned as a
    // copy because later writes may move the buffer.
    std::fflush(stream);
    return std::string(data, size);
  }
};

// The search goes on one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

// The palette lives in the global screen, so it is reset before a writer is made and no test
// depends on what an earlier one left there.
std::unique_ptr<SvgWriter> NewSvg() {
  ResetScreen();
  return std::make_unique<SvgWriter>();
}

// Window coordinates become pixel centres: a whole number's line runs
// through the middle of its pixel.
TEST(SvgWriter, JoinedLinesMakeOnePathWithOneMove) {
  MemoryStream memory;
  auto svg = NewSvg();
  BeginSvg(*svg, memory.stream, 0, 0, 400, 300);
  AddSvgLine(*svg, 9, 10, 20, 30.5, 20);
  AddSvgLine(*svg, 9, 30.5, 20, 30.5, 40.125);  // a tie: rounds to even, as printf
  AddSvgLine(*svg, 9, 100, 100, 101, 101);      // not joined: a new move
  ASSERT_TRUE(EndSvg(*svg, ""));
  std::string text = memory.Text();
  EXPECT_NE(text.find("viewBox=\"0 0 400 300\""), std::string::npos);
  EXPECT_NE(text.find("fill=\"#ffffff\""), std::string::npos);
  // The second line starts where the first ended, so it adds only an L. Half a pixel is added
  // before rounding: 40.125 becomes 40.625, exact in binary, and the tie goes to the even digit,
  // 40.62.
  EXPECT_NE(text.find("d=\"M10.5 20.5 L31 20.5 L31 40.62 M100.5 100.5 L101.5 101.5\"/>"),
            std::string::npos)
      << text;
  EXPECT_EQ(Count(text, "<path"), 1u);
  EXPECT_EQ(text.substr(text.size() - 7), "</svg>\n");
}

// Each coordinate reads as printf's two decimals would, trailing zeros
// dropped: ties, values near ties, negatives, zeros, large values.
TEST(SvgWriter, CoordinatesReadAsTheirTwoDecimals) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> spread(-700.0, 700.0);
  // With the half added, ties go both ways: 0.125 becomes 0.625 and reads 0.62, 0.375 becomes
  // 0.875 and reads 0.88. -0.5 lands on zero.
  std::vector<double> values = {0.125,  0.375,  40.125,    -40.125,    2.675,  1.005,
                                -0.004, -0.005, 0.0049999, 0.995,      99.995, 12.345,
                                0.5,    -0.5,   32767.125, 1e5 + 0.125};
  for (int i = 0; i < 4000; ++i)
    values.push_back(spread(random));
  for (int i = 0; i < 400; ++i)
    values.push_back(std::round(spread(random) * 8) / 8);  // exact ties
  // One writer serves all the pictures below, so BeginSvg has to clear whatever the previous one
  // left in it.
  auto svg = NewSvg();
  // Neighbours are paired, so each value except the first and last is tried both as h and as v.
  for (size_t i = 0; i + 1 < values.size(); ++i) {
    double h = values[i], v = values[i + 1];
    MemoryStream memory;
    BeginSvg(*svg, memory.stream, 0, 0, 10, 10);
    // No value in the list is 900, so the two ends never read the same and the line is never
    // dropped as too short.
    AddSvgLine(*svg, 0, h, v, 900.0, 900.0);
    ASSERT_TRUE(EndSvg(*svg, ""));
    char th[kNumberTextSize], tv[kNumberTextSize];
    FormatTrimmed(th, h + 0.5, 2);
    FormatTrimmed(tv, v + 0.5, 2);
    std::string expected = std::string("d=\"M") + th + " " + tv + " L900.5 900.5\"";
    ASSERT_NE(memory.Text().find(expected), std::string::npos) << h << " " << v;
  }
}

// The picture is the content rectangle: its size, its view, the white
// under it and the clip of every line to it.
TEST(SvgWriter, ThePictureIsTheContentRectangleAndClipsToIt) {
  const struct {
    int left, top, width, height;
  } rows[] = {{1, 1, 399, 399}, {1, 1, 638, 399}, {0, 0, 10, 20}, {3, 7, 1, 2}};
  for (const auto& row : rows) {
    MemoryStream memory;
    auto svg = NewSvg();
    BeginSvg(*svg, memory.stream, row.left, row.top, row.width, row.height);
    // The line runs past every rectangle above on both sides, so it is drawn outside the picture
    // unless the clip holds it.
    AddSvgLine(*svg, 9, -50, -50, 900, 900);
    ASSERT_TRUE(EndSvg(*svg, ""));
    std::string text = memory.Text();
    std::string area = std::to_string(row.left) + " " + std::to_string(row.top) + " " +
                       std::to_string(row.width) + " " + std::to_string(row.height);
    // The element is left open at its end, since the same rectangle is looked for twice: closed at
    // once inside the clip path, and with a white fill as the background.
    std::string rect = "<rect x=\"" + std::to_string(row.left) + "\" y=\"" +
                       std::to_string(row.top) + "\" width=\"" + std::to_string(row.width) +
                       "\" height=\"" + std::to_string(row.height) + "\"";
    SCOPED_TRACE(area);
    EXPECT_NE(text.find("width=\"" + std::to_string(row.width) + "\" height=\"" +
                        std::to_string(row.height) + "\" viewBox=\"" + area + "\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<clipPath id=\"window\">" + rect + "/></clipPath>"), std::string::npos);
    EXPECT_NE(text.find(rect + " fill=\"#ffffff\"/>"), std::string::npos);
    // Every line is inside the clipped group.
    size_t group = text.find("<g clip-path=\"url(#window)\"");
    ASSERT_NE(group, std::string::npos);
    EXPECT_LT(group, text.find("<path"));
    // With no path in the text, find gives npos, the largest size_t. The check above would pass on
    // that, but this one cannot.
    EXPECT_LT(text.find("<path"), text.find("</g>"));
  }
}

TEST(SvgWriter, ColoursComeFromThePaletteAndStartPaths) {
  MemoryStream memory;
  auto svg = NewSvg();
  BeginSvg(*svg, memory.stream, 0, 0, 10, 10);
  AddSvgLine(*svg, 4, 0, 0, 5, 0);
  AddSvgLine(*svg, 2, 5, 0, 5, 5);
  AddSvgLine(*svg, 4, 5, 5, 0, 5);
  // A null note is accepted just as an empty one is.
  ASSERT_TRUE(EndSvg(*svg, nullptr));
  std::string text = memory.Text();
  const PaletteColor& red = screen.palette[4];
  // Room for '#', six hex digits and the terminating zero, which is enough as long as each
  // component fits in two digits.
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02x%02x%02x", red.red, red.green, red.blue);
  // The lines go 4, 2, 4, and going back to colour 4 opens a new path instead of extending the
  // first. Entries 2 and 4 must differ, or this would count 3.
  EXPECT_EQ(Count(text, std::string("stroke=\"") + hex), 2u);
  EXPECT_EQ(Count(text, "<path"), 3u);
  // Each new path moves to where its line starts, joined or not.
  EXPECT_EQ(Count(text, "M"), 3u);
}

TEST(SvgWriter, LinesShorterThanThePrecisionAreLeftOut) {
  MemoryStream memory;
  auto svg = NewSvg();
  BeginSvg(*svg, memory.stream, 0, 0, 10, 10);
  // With half a pixel added, 1.001, 1.004 and 0.996 become 1.501, 1.504 and 1.496, which all read
  // 1.5. In the next line -0.001 and 0.004 become 0.499 and 0.504, both 0.5.
  AddSvgLine(*svg, 9, 1.001, 1.001, 1.004, 0.996);
  AddSvgLine(*svg, 9, -0.001, 0, 0.004, 0);  // both ends read "0 0"
  ASSERT_TRUE(EndSvg(*svg, ""));
  // Dropped lines are counted apart from written ones, and a picture with nothing but dropped
  // lines opens no path at all.
  EXPECT_EQ(svg->linesDropped, 2u);
  EXPECT_EQ(svg->linesWritten, 0u);
  EXPECT_EQ(Count(memory.Text(), "<path"), 0u);
}

TEST(SvgWriter, LongRunsSplitIntoBoundedPaths) {
  MemoryStream memory;
  auto svg = NewSvg();
  BeginSvg(*svg, memory.stream, 0, 0, 400, 400);
  const int lines = 3 * kSvgPointsPerPath;
  // The end of one line and the start of the next are the same product, so they join bit for bit.
  // A step of 0.1 is well above two decimals, so no line is dropped.
  for (int i = 0; i < lines; ++i)
    AddSvgLine(*svg, 9, i * 0.1, 0, (i + 1) * 0.1, 0);
  ASSERT_TRUE(EndSvg(*svg, ""));
  std::string text = memory.Text();
  // Three paths are enough if the opening move does not count towards the bound. If it does, a
  // path holds one line fewer and the three left over need a fourth.
  EXPECT_GE(Count(text, "<path"), 3u);
  EXPECT_LE(Count(text, "<path"), 4u);
  // A split loses no line and repeats none: the new path moves to the point already reached, and
  // that move is an M.
  EXPECT_EQ(Count(text, "L"), static_cast<size_t>(lines));
}

TEST(SvgWriter, TheNoteBecomesAValidComment) {
  MemoryStream memory;
  auto svg = NewSvg();
  BeginSvg(*svg, memory.stream, 0, 0, 10, 10);
  ASSERT_TRUE(EndSvg(*svg, "stopped -- at level 3"));
  std::string text = memory.Text();
  size_t open = text.find("<!--");
  ASSERT_NE(open, std::string::npos);
  size_t close = text.find("-->", open);
  // XML forbids two hyphens in a row inside a comment, so the note's own must be changed. The 4
  // skips the opening mark, leaving just the text between the marks.
  EXPECT_EQ(text.substr(open + 4, close - open - 4).find("--"), std::string::npos);
  EXPECT_NE(text.find("stopped"), std::string::npos);
}

TEST(VectorOutput, AFailedWriteIsReported) {
  // On Linux this device opens normally but fails each write as if the disk were full. Since stdio
  // buffers, the error may show only at a flush, so EndSvg has to give the final verdict.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  auto svg = NewSvg();
  BeginSvg(*svg, full, 0, 0, 10, 10);
  for (int i = 0; i < 20000; ++i)
    AddSvgLine(*svg, 9, 0, i, 5, i);
  EXPECT_FALSE(EndSvg(*svg, ""));
  std::fclose(full);

  auto obj = std::make_unique<ObjWriter>();
  // EndObj must cope with a BeginObj that had no stream, and still answer false. The inner
  // parentheses make the comma expression, with its braced header, one macro argument.
  EXPECT_FALSE(
      (BeginObj(*obj, nullptr, ObjHeader{"x", 1, 90, nullptr}, ObjForm::lines), EndObj(*obj)));
}

// The flag joined only sets the step in x. Each segment ends at y 0.5 and z -0.25 while the next
// starts at 0, so no end equals the next start and no vertex is shared.
std::string WriteObj(ObjForm form, int segments, bool joined) {
  MemoryStream memory;
  auto obj = std::make_unique<ObjWriter>();
  // The name holds a newline followed by what looks like a vertex record. Written as it stands, it
  // would add a vertex to the figure.
  BeginObj(*obj, memory.stream, ObjHeader{"koch\nv 1 2 3", 4, 60, nullptr}, form);
  for (int i = 0; i < segments; ++i) {
    float x = joined ? static_cast<float>(i) : static_cast<float>(2 * i);
    AddObjSegment(*obj, x, 0, 0, x + 1, 0.5f, -0.25f);
  }
  EXPECT_TRUE(EndObj(*obj));
  return memory.Text();
}

// Lines of the text starting with prefix.
size_t CountLines(const std::string& text, const std::string& prefix) {
  // The first line has no newline before it, so it is checked on its own. For "v 1\nv 2\n" and "v
  // " that gives 1 + 1.
  size_t count = text.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
  return count + Count(text, "\n" + prefix);
}

TEST(ObjWriter, PolylinesShareVerticesInBoundedElements) {
  // The segments of this run do not join (each ends at y 0.5).
  std::string apart = WriteObj(ObjForm::polylines, 3, false);
  EXPECT_EQ(CountLines(apart, "v "), 6u);
  EXPECT_EQ(CountLines(apart, "l "), 3u);
  EXPECT_NE(apart.find("v 1 0.5 -0.25\n"), std::string::npos);
  // OBJ numbers vertices from 1, not 0.
  EXPECT_NE(apart.find("l 1 2\n"), std::string::npos);

  MemoryStream memory;
  auto obj = std::make_unique<ObjWriter>();
  BeginObj(*obj, memory.stream, ObjHeader{"line", 1, 90, "line.mtl"}, ObjForm::polylines);
  const int segments = 2 * kObjPolylineLength;
  for (int i = 0; i < segments; ++i)
    AddObjSegment(*obj, i, 0, 0, i + 1, 0, 0);
  ASSERT_TRUE(EndObj(*obj));
  std::string text = memory.Text();
  EXPECT_EQ(obj->vertexCount, static_cast<uint64_t>(segments + 1));
  EXPECT_EQ(CountLines(text, "v "), static_cast<size_t>(segments + 1));
  // 129 vertices in elements of at most 64 indices, each starting where the
  // last ended: 64 + 64 + 3.
  EXPECT_EQ(CountLines(text, "l "), 3u);
  size_t longest = 0;
  for (size_t at = text.find("\nl "); at != std::string::npos; at = text.find("\nl ", at + 1)) {
    // at is the newline before the element, so the search for its end starts one further on.
    size_t end = text.find('\n', at + 1);
    longest = std::max(longest, Count(text.substr(at, end - at), " "));
  }
  // One space precedes each index, so the spaces in an element count its indices.
  EXPECT_EQ(longest, static_cast<size_t>(kObjPolylineLength));
  // The second element repeats vertex 64, the last of the first one. Without that the segment from
  // 64 to 65 would be missing.
  EXPECT_NE(text.find("l 64 65"), std::string::npos);
  EXPECT_NE(text.find("mtllib line.mtl\no line\nusemtl figure\n"), std::string::npos);
}

using Segment = std::array<float, 6>;

// The segments as a reader reads them back, in float as they were given.
std::vector<Segment> ReadBack(const std::string& text, size_t* longElements) {
  ObjSegments read = ReadObjSegments(text);
  EXPECT_FALSE(read.badIndex) << text;
  *longElements = read.longElements;
  std::vector<Segment> segments;
  // The reader's numbers are wider than float. The figure's coordinates have short exact decimals,
  // so narrowing them gives back the very values written.
  for (const ObjSegment& s : read.segments)
    segments.push_back({static_cast<float>(s[0]), static_cast<float>(s[1]),
                        static_cast<float>(s[2]), static_cast<float>(s[3]),
                        static_cast<float>(s[4]), static_cast<float>(s[5])});
  return segments;
}

// Every form reads back as exactly the segments given, in order; the
// default form holds only two-index elements, and a segment that starts
// where the last one ended shares its vertex except in the separate form.
TEST(ObjWriter, EveryFormReadsBackAsTheSegmentsGiven) {
  // Two runs of joined segments, a lone one, and one back to the start.
  const std::vector<Segment> figure = {
      {0, 0, 0, 1, 0, 0},      {1, 0, 0, 1, 1, 0},       {1, 1, 0, 0.5f, 2, -1},
      {5, 5, 5, 6, 5, 5},      {-2, 0.25f, 0, -3, 0, 0}, {-3, 0, 0, -2, 0.25f, 0},
      {-2, 0.25f, 0, 0, 0, 0},
  };
  // The runs start at segments 0, 3 and 4. Seven segments and three starts make 10 vertices,
  // against 14 in the separate form. Points met again later, such as the origin, get a new vertex,
  // because only the previous end is shared.
  const size_t runStarts = 3;
  const struct {
    const char* label;
    ObjForm form;
    size_t vertices;
    bool onlyPairs;
  } rows[] = {
      {"lines", ObjForm::lines, figure.size() + runStarts, true},
      {"polylines", ObjForm::polylines, figure.size() + runStarts, false},
      {"separate", ObjForm::separate, 2 * figure.size(), true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    MemoryStream memory;
    auto obj = std::make_unique<ObjWriter>();
    BeginObj(*obj, memory.stream, ObjHeader{"f.ls", 2, 90, nullptr}, row.form);
    for (const Segment& s : figure)
      AddObjSegment(*obj, s[0], s[1], s[2], s[3], s[4], s[5]);
    ASSERT_TRUE(EndObj(*obj));
    std::string text = memory.Text();
    size_t longElements = 0;
    EXPECT_EQ(ReadBack(text, &longElements), figure) << text;
    EXPECT_EQ(CountLines(text, "v "), row.vertices);
    EXPECT_EQ(obj->vertexCount, row.vertices);
    EXPECT_EQ(obj->segmentCount, figure.size());
    if (row.onlyPairs) {
      EXPECT_EQ(longElements, 0u) << text;
      EXPECT_EQ(CountLines(text, "l "), figure.size());
    } else {
      // A run of three segments can become one element of four indices.
      EXPECT_GT(longElements, 0u) << "joined runs make polylines";
    }
  }
}

// The "o" record: the document's name without its extension, in one word.
TEST(ObjWriter, TheObjectIsNamedAfterTheDocument) {
  // Only the last extension goes, and a leading dot does not begin one. Whitespace becomes an
  // underscore, since a newline in the name would end the record early. A null or empty name falls
  // back to "figure".
  const struct {
    const char* documentName;
    const char* record;
  } rows[] = {
      {"plant-bush.ls", "\no plant-bush\n"},
      {"my figure.v2.ls", "\no my_figure.v2\n"},
      {"koch", "\no koch\n"},
      {".hidden", "\no .hidden\n"},
      {"", "\no figure\n"},
      {nullptr, "\no figure\n"},
      {"a\tb\nc.ls", "\no a_b_c\n"},
  };
  for (const auto& row : rows) {
    MemoryStream memory;
    auto obj = std::make_unique<ObjWriter>();
    BeginObj(*obj, memory.stream, ObjHeader{row.documentName, 1, 90, nullptr}, ObjForm::lines);
    AddObjSegment(*obj, 0, 0, 0, 1, 1, 1);
    ASSERT_TRUE(EndObj(*obj));
    std::string text = memory.Text();
    EXPECT_NE(text.find(row.record), std::string::npos) << text;
    EXPECT_EQ(CountLines(text, "o "), 1u);
    EXPECT_LT(text.find("\no "), text.find("\nv ")) << "the object comes before its vertices";
  }
}

TEST(ObjWriter, SeparateGivesTwoVerticesEverySegment) {
  std::string text = WriteObj(ObjForm::separate, 5, true);
  EXPECT_EQ(CountLines(text, "v "), 10u);
  EXPECT_EQ(CountLines(text, "l "), 5u);
  // Segment n, counted from 1, owns vertices 2n - 1 and 2n, so the fifth has 9 and 10.
  EXPECT_NE(text.find("l 9 10\n"), std::string::npos);
}

TEST(ObjWriter, TheHeaderKeepsTheNameInItsComment) {
  std::string text = WriteObj(ObjForm::lines, 1, true);
  // Position 0 means the comment opens the file. The newline in the name has become a space, which
  // keeps the rest of it inside the comment.
  EXPECT_EQ(text.find("# Tarvo figure: koch v 1 2 3\n# level 4, turn angle 60 degrees\n"), 0u)
      << text;
  // The two vertices of the single segment; a third would come from the name.
  EXPECT_EQ(CountLines(text, "v "), 2u);
}

TEST(ObjWriter, TheMaterialHasTheColour) {
  MemoryStream memory;
  ASSERT_TRUE(WriteObjMaterial(memory.stream, 255, 0, 85));
  // Components are scaled from 0..255 to 0..1 with at most four decimals: 85 / 255 reads 0.3333.
  // The material's name must match the usemtl record that BeginObj's header asks for.
  EXPECT_EQ(memory.Text(), "newmtl figure\nKd 1 0 0.3333\n");
}

}  // namespace
