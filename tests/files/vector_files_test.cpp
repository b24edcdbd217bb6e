// The vector exports as files: what the picture holds after a whole and a
// stopped drawing, and what a failed export leaves.
#include "files/vector_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/rules.h"
#include "files/gif_export.h"
#include "platform/file_replace.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"
#include "tools/figure_window.h"

namespace fs = std::filesystem;

namespace {

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

class VectorFilesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    OpenFigureWindow(2);
    folder = fs::temp_directory_path() / ("tarvo-vector-files-" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override {
    fs::remove_all(folder);
    EngineTest::TearDown();
  }
  fs::path folder;
};

// Stops the drawing at its third poll, as a user's Stop does.
int pollsSeen;
void StopAtThirdPoll() {
  if (++pollsSeen == 3) drawing.stopRequested = 1;
}

bool Export(ExportFormat format, const fs::path& path, std::string* error) {
  return WriteVectorExport(format, path.c_str(), DrawDocumentLevels, error);
}

TEST_F(VectorFilesTest, ThePictureHoldsOnlyTheLevelDrawnLast) {
  document.level = 3;
  document.hideAxes = 1;
  document.hideStartMarker = 1;
  fs::path path = folder / "koch.svg";
  std::string error;
  ASSERT_TRUE(Export(ExportFormat::svg, path, &error)) << error;
  std::string text = ReadWholeFile(path);
  // Level 3 of the snowflake: 48 joined lines, one move; levels 1 and 2
  // were drawn first and erased, and so are not in the picture.
  EXPECT_EQ(Occurrences(text, "<svg"), 1u);
  EXPECT_EQ(Occurrences(text, "L"), 48u);
  EXPECT_EQ(Occurrences(text, "M"), 1u);
  EXPECT_EQ(LastVectorExport().lines, 48u);
  EXPECT_FALSE(LastVectorExport().stopped);
  EXPECT_EQ(text.find("stopped"), std::string::npos);

  document.hideAxes = 0;
  document.hideStartMarker = 0;
  ASSERT_TRUE(Export(ExportFormat::svg, path, &error)) << error;
  // The axes and the marker: three arms of two lines each, a path for each
  // colour. The axes' z arm points at the viewer and is seen as a point:
  // it is left out, and the marker's, off the centre, is not.
  EXPECT_EQ(LastVectorExport().lines, 48u + 4u + 6u);
  EXPECT_EQ(Occurrences(ReadWholeFile(path), "<path"), 1u + 2u + 3u);
}

// A deepest level that draws nothing leaves an empty picture, as the window
// shows it, not the lines of the level before.
TEST_F(VectorFilesTest, ADeepestLevelWithoutLinesGivesAnEmptyPicture) {
  SetRuleText(kSlotInitial, "D");
  SetRuleText(kSlotUpperD, "");
  document.hideAxes = 1;
  document.hideStartMarker = 1;
  fs::path path = folder / "vanishing.svg";
  std::string error;
  document.level = 1;
  ASSERT_TRUE(Export(ExportFormat::svg, path, &error)) << error;
  EXPECT_EQ(LastVectorExport().lines, 1u) << "level 1 draws its one line";
  document.level = 2;
  ASSERT_TRUE(Export(ExportFormat::svg, path, &error)) << error;
  const std::string text = ReadWholeFile(path);
  EXPECT_EQ(LastVectorExport().lines, 0u);
  EXPECT_EQ(LastVectorExport().levelShown, 2);
  EXPECT_EQ(Occurrences(text, "<path"), 0u) << text;
  EXPECT_EQ(Occurrences(text, "<svg"), 1u);
  EXPECT_EQ(text.substr(text.size() - 7), "</svg>\n");
}

TEST_F(VectorFilesTest, AStoppedDrawingIsWrittenAndSaysSo) {
  document.level = 6;
  const struct {
    ExportFormat format;
    const char* name;
  } rows[] = {{ExportFormat::svg, "stopped.svg"},
              {ExportFormat::obj, "stopped.obj"},
              {ExportFormat::gif, "stopped.gif"}};
  for (const auto& row : rows) {
    const ExportFormat format = row.format;
    SCOPED_TRACE(row.name);
    pollsSeen = 0;
    drawing.hooks.pollInterrupt = StopAtThirdPoll;
    fs::path path = folder / row.name;
    std::string error;
    ASSERT_TRUE(Export(format, path, &error)) << error;
    EXPECT_TRUE(LastVectorExport().stopped);
    std::string text = ReadWholeFile(path);
    EXPECT_NE(text.find("drawing stopped at level"), std::string::npos) << text;
    if (format == ExportFormat::svg) {
      EXPECT_GT(LastVectorExport().lines, 0u) << "what the window showed";
      EXPECT_EQ(text.substr(text.size() - 7), "</svg>\n");
    }
    if (format == ExportFormat::gif) {
      // A frame for every level finished and the window as the stop left
      // it; the file ends as a GIF does.
      EXPECT_GE(LastVectorExport().levelShown, 1);
      EXPECT_LT(LastVectorExport().levelShown, document.level);
      EXPECT_EQ(LastVectorExport().lines, static_cast<uint64_t>(LastVectorExport().levelShown));
      EXPECT_EQ(text.rfind("GIF89a", 0), 0u);
      EXPECT_EQ(text.back(), ';');
    }
  }
}

TEST_F(VectorFilesTest, AFailedExportLeavesNothing) {
  for (ExportFormat format : {ExportFormat::svg, ExportFormat::obj, ExportFormat::gif}) {
    std::string error;
    fs::path path = folder / "missing" / "out.svg";
    EXPECT_FALSE(Export(format, path, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(path.parent_path()));
  }
}

// The GIF of levels 1..5 of the snowflake: a frame for each level, the
// last the window as the drawing left it; level 8 adds thirty frames for
// each of its two levels past 10,000 segments.
TEST_F(VectorFilesTest, TheGifHasAFrameForEveryLevelAndGrowsInsideLongOnes) {
  const struct {
    int16_t level;
    uint64_t frames;
  } rows[] = {{1, 1}, {5, 5}, {6, 6}, {7, 6 + 30}, {8, 6 + 30 + 30}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.level);
    document.level = row.level;
    fs::path path = folder / "growth.gif";
    std::string error;
    ASSERT_TRUE(Export(ExportFormat::gif, path, &error)) << error;
    EXPECT_EQ(LastVectorExport().lines, row.frames);
    EXPECT_FALSE(LastVectorExport().stopped);
    PlanDrawing();
    EXPECT_EQ(ForecastGifFrames(drawingPlan), row.frames);
  }
}

TEST(ExportFormat, TheExtensionChoosesTheFormat) {
  const struct {
    const char* name;
    ExportFormat format;
  } rows[] = {
      {"figure.svg", ExportFormat::svg},     {"FIGURE.SVG", ExportFormat::svg},
      {"a/b.obj", ExportFormat::obj},        {"figure.Obj", ExportFormat::obj},
      {"growth.gif", ExportFormat::gif},     {"GROWTH.GIF", ExportFormat::gif},
      {"figure.gif.svg", ExportFormat::svg}, {"default.qx", ExportFormat::objectFile},
      {"svg", ExportFormat::objectFile},     {"figure.svg.qx", ExportFormat::objectFile},
      {"", ExportFormat::objectFile},
  };
  for (auto row : rows)
    EXPECT_EQ(ExportFormatForName(row.name), row.format) << row.name;
  EXPECT_EQ(ExportFormatForName(nullptr), ExportFormat::objectFile);
}

}  // namespace
