// Exports formatted by threads in ordered batches: byte for byte what one
// thread writes, over random segment sets of many batches (a full disk on
// any thread count: export_failures_test).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "engine/rules.h"
#include "engine/segment_forecast.h"
#include "files/object_export.h"
#include "files/ordered_batches.h"
#include "files/vector_export.h"
#include "files/vector_files.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"
#include "tools/figure_window.h"

namespace {

namespace fs = std::filesystem;

constexpr int kThreadCounts[] = {2, 3, 8};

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
