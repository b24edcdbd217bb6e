// Exports formatted by threads in ordered batches: byte for byte what one
// thread writes, over random segment sets of many batches (a full disk on
// any thread count: export_failures_test).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "engine/rules.h"
#include "engine/segment_forecast.h"
#include "files/number_text.h"
#include "files/object_export.h"
#include "files/ordered_batches.h"
#include "files/vector_export.h"
#include "files/vector_files.h"
#include "platform/screen.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"
#include "tests/support/obj_text.h"
#include "tools/figure_window.h"

namespace {

namespace fs = std::filesystem;

constexpr int kThreadCounts[] = {2, 3, 8};

// Batches of 4096 records, so that the sets below span many of them.
struct SmallBatches {
  SmallBatches() { exportBatchRecords = 4096; }
  ~SmallBatches() { exportBatchRecords = 0; }
};

// Segments as a drawing gives them: runs that join end to start, jumps,
// repeated points, and now and then a coordinate of any bits.
std::vector<std::array<float, 6>> RandomSegments(unsigned seed, size_t count) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> step(-3.0f, 3.0f);
  std::vector<std::array<float, 6>> segments;
  float x = 0, y = 0, z = 0;
  for (size_t i = 0; i < count; ++i) {
    if (random() % 7 == 0) {  // a jump, as after a bracket
      x = step(random) * 100;
      y = step(random) * 100;
    }
    std::array<float, 6> s{x, y, z, x + step(random), y + step(random), z};
    if (random() % 5 == 0) s[5] = z + step(random);
    if (random() % 97 == 0) {
      uint32_t bits = static_cast<uint32_t>(random());
      std::memcpy(&s[random() % 6], &bits, sizeof bits);
    }
    if (random() % 11 == 0) s[3] = std::numeric_limits<float>::max();
    segments.push_back(s);
    x = s[3];
    y = s[4];
    z = s[5];
  }
  return segments;
}

// A stream into memory; Text() gives what was written.
struct MemoryStream {
  char* data = nullptr;
  size_t size = 0;
  std::FILE* stream = open_memstream(&data, &size);
  ~MemoryStream() {
    std::fclose(stream);
    std::free(data);
  }
  std::string Text() {
    std::fflush(stream);
    return std::string(data, size);
  }
};

std::string ObjText(const std::vector<std::array<float, 6>>& segments, ObjForm form, int threads) {
  MemoryStream memory;
  auto obj = std::make_unique<ObjWriter>();
  ObjHeader header{"random.ls", 4, 45.0, nullptr};
  EXPECT_TRUE(BeginObj(*obj, memory.stream, header, form, threads));
  for (const auto& s : segments)
    AddObjSegment(*obj, s[0], s[1], s[2], s[3], s[4], s[5]);
  EXPECT_TRUE(EndObj(*obj));
  return memory.Text();
}

TEST(OrderedBatches, ObjOnThreadsIsByteForByteWhatOneThreadWrites) {
  const SmallBatches small;
  for (unsigned seed = 1; seed <= 4; ++seed) {
    // Many batches, and one that is not full at the end.
    const auto segments = RandomSegments(seed, 30000 + seed * 977);
    for (ObjForm form : {ObjForm::lines, ObjForm::separate}) {
      const std::string one = ObjText(segments, form, 1);
      ASSERT_GT(one.size(), 30000u * 20);
      for (int threads : kThreadCounts) {
        EXPECT_TRUE(ObjText(segments, form, threads) == one)
            << "seed " << seed << ", form " << static_cast<int>(form) << ", " << threads
            << " threads";
      }
    }
  }
}

// The segments read back from the text one thread writes, over many
// batches: each vertex where its record says, each coordinate as printf's
// "%.7g" gives it.
TEST(OrderedBatches, ObjReadsBackAsTheSegmentsGivenOverManyBatches) {
  const SmallBatches small;
  auto segments = RandomSegments(9, 3 * 4096 + 1234);
  for (auto& s : segments) {
    for (float& value : s)
      if (!std::isfinite(value)) value = -std::numeric_limits<float>::max();
  }
  auto printed = [](float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.7g", value);
    return std::strtod(text, nullptr);
  };
  std::vector<ObjSegment> expected;
  for (const auto& s : segments) {
    ObjSegment e;
    for (int i = 0; i < 6; ++i)
      e[i] = printed(s[i]);
    expected.push_back(e);
  }
  for (ObjForm form : {ObjForm::lines, ObjForm::separate}) {
    for (int threads : {1, 3}) {
      const ObjSegments read = ReadObjSegments(ObjText(segments, form, threads));
      EXPECT_FALSE(read.badIndex);
      EXPECT_EQ(read.longElements, 0u);
      EXPECT_TRUE(read.segments == expected)
          << "form " << static_cast<int>(form) << ", " << threads << " threads, "
          << read.segments.size() << " segments read";
    }
  }
}

struct SvgLineGiven {
  int colour;
  double h1, v1, h2, v2;
};

// Lines as a drawing gives them in window coordinates: runs joined end to
// start, jumps, lines shorter than the precision, exact ties, now and then
// a new colour or an end with no text.
std::vector<SvgLineGiven> RandomLines(unsigned seed, size_t count) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> step(-4.0, 4.0);
  std::uniform_real_distribution<double> place(-50.0, 700.0);
  std::vector<SvgLineGiven> lines;
  double h = 10, v = 10;
  int colour = 9;
  for (size_t i = 0; i < count; ++i) {
    if (random() % 7 == 0) {
      h = place(random);
      v = place(random);
    }
    if (random() % 600 == 0) colour = static_cast<int>(random() % 16);
    SvgLineGiven line{colour, h, v, h + step(random), v + step(random)};
    if (random() % 9 == 0) line.h2 = h + 0.003;  // reads as its start
    if (random() % 13 == 0) line.v2 = std::round(line.v2 * 8) / 8;
    if (random() % 211 == 0) line.h2 = random() % 2 ? std::nan("") : 1e300;
    lines.push_back(line);
    h = line.h2;
    v = line.v2;
  }
  return lines;
}

std::string SvgText(const std::vector<SvgLineGiven>& lines, int threads) {
  MemoryStream memory;
  auto svg = std::make_unique<SvgWriter>();
  BeginSvg(*svg, memory.stream, 0, 0, 640, 400, threads);
  for (const SvgLineGiven& l : lines)
    AddSvgLine(*svg, l.colour, l.h1, l.v1, l.h2, l.v2);
  EXPECT_TRUE(EndSvg(*svg, ""));
  EXPECT_EQ(svg->linesWritten + svg->linesDropped, lines.size());
  return memory.Text();
}

TEST(OrderedBatches, SvgOnThreadsIsByteForByteWhatOneThreadWrites) {
  const SmallBatches small;
  ResetScreen();
  for (unsigned seed = 1; seed <= 3; ++seed) {
    const auto lines = RandomLines(seed, 30000 + seed * 1013);
    const std::string one = SvgText(lines, 1);
    ASSERT_GT(one.size(), 30000u * 8);
    for (int threads : kThreadCounts) {
      EXPECT_TRUE(SvgText(lines, threads) == one)
          << "seed " << seed << ", " << threads << " threads";
    }
  }
}

// The paths read back as the lines given, in order and in their colours,
// each end as its two decimals read, the lines whose ends read the same or
// have no text left out; no path longer than its bound.
TEST(OrderedBatches, SvgPathsReadBackAsTheLinesGivenOverManyBatches) {
  const SmallBatches small;
  ResetScreen();
  auto hex = [](int colour) {
    const PaletteColor& c = screen.palette[colour & (kPaletteSize - 1)];
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return std::string(text);
  };
  auto decimals = [](double value) {
    char text[kNumberTextSize];
    FormatTrimmed(text, value + 0.5, 2);
    return std::string(text);
  };
  const auto lines = RandomLines(17, 5 * 4096 + 77);
  std::vector<std::string> expected;
  for (const SvgLineGiven& l : lines) {
    // An end far beyond the window has no text of two decimals.
    if (!(std::fabs(l.h1) < 1e9 && std::fabs(l.h2) < 1e9)) continue;
    const std::string from = decimals(l.h1) + " " + decimals(l.v1);
    const std::string to = decimals(l.h2) + " " + decimals(l.v2);
    if (from != to) expected.push_back(hex(l.colour) + " " + from + " " + to);
  }
  for (int threads : {1, 3}) {
    const std::string text = SvgText(lines, threads);
    std::vector<std::string> read;
    size_t longest = 0;
    const std::string open = "<path stroke=\"";
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
      const std::string colour = text.substr(at + open.size(), 7);
      const size_t start = text.find("d=\"", at) + 3;
      std::istringstream points(text.substr(start, text.find('"', start) - start));
      std::string point, h, v, current;
      size_t count = 0;
      while (points >> point >> v) {
        ++count;
        const std::string here = point.substr(1) + " " + v;
        if (point[0] == 'L') read.push_back(colour + " " + current + " " + here);
        current = here;
      }
      longest = std::max(longest, count);
    }
    for (size_t i = 0; i < std::min(read.size(), expected.size()); ++i) {
      if (read[i] != expected[i]) {
        ADD_FAILURE() << "line " << i << " reads " << read[i] << ", given " << expected[i];
        break;
      }
    }
    EXPECT_TRUE(read == expected) << threads << " threads: " << read.size() << " lines read, "
                                  << expected.size() << " given";
    EXPECT_LE(longest, static_cast<size_t>(kSvgPointsPerPath + 1));
    EXPECT_GT(longest, static_cast<size_t>(kSvgPointsPerPath / 2));
  }
}

std::vector<std::array<float, 6>> segmentsToExport;

void ExportRandomSegments() {
  for (const auto& s : segmentsToExport)
    drawing.hooks.exportSegment(s[0], s[1], s[2], s[3], s[4], s[5]);
}

class OrderedBatchesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    OpenFigureWindow(2);
    folder = FreshTestFolder("tarvo-ordered-batches");
    exportBatchRecords = 4096;
  }
  void TearDown() override {
    exportFormatThreads = 0;
    ResetObjectExport();
    ResetVectorExports();
    fs::remove_all(folder);
    EngineTest::TearDown();
  }
  fs::path folder;
};

TEST_F(OrderedBatchesTest, TheObjectFileOnThreadsIsByteForByteWhatOneThreadWrites) {
  for (unsigned seed = 1; seed <= 3; ++seed) {
    segmentsToExport = RandomSegments(seed, 20000 + seed * 331);
    const fs::path path = folder / "random.qx";
    exportFormatThreads = 1;
    ASSERT_TRUE(ExportObjects(path.c_str(), ExportRandomSegments));
    const std::string one = ReadWholeFile(path);
    ASSERT_GT(one.size(), 20000u * 150);
    for (int threads : kThreadCounts) {
      exportFormatThreads = threads;
      ASSERT_TRUE(ExportObjects(path.c_str(), ExportRandomSegments));
      EXPECT_TRUE(ReadWholeFile(path) == one) << "seed " << seed << ", " << threads << " threads";
    }
  }
}

}  // namespace
