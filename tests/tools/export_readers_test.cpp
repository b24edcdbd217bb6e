// tarvo-render's OBJ and GIF read by the programs people open them in:
// three.js's OBJLoader (pinned in tests/readers, installed by
// scripts/test), Blender's own importer, ImageMagick's identify and
// Pillow. Each test skips, saying why, only where its reader is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/commands.h"
#include "tests/support/files.h"
#include "tests/support/obj_text.h"

namespace fs = std::filesystem;

namespace {

fs::path Example(const std::string& name) {
  return fs::path(TARVO_SOURCE_DIR) / "data" / "examples" / (name + ".ls");
}

fs::path ReaderScript(const std::string& name) {
  return fs::path(TARVO_SOURCE_DIR) / "tests" / "readers" / name;
}

class ExportReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("tarvo-readers-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Runs tarvo-render; its standard output.
  std::string Render(const std::vector<std::string>& arguments, int* status) {
    std::string command = ShellQuote(TARVO_RENDER_PATH);
    for (const std::string& argument : arguments)
      command += " " + ShellQuote(argument);
    return CommandOutput(command + " 2>&1", status);
  }

  // The default OBJ of each of kObjExamples, and the segments the export
  // counted for it.
  void RenderObjExamples(std::vector<fs::path>* files, std::vector<long long>* counted);

  fs::path folder;
};

// What the OBJ holds, read here: its segments and their summed length.
struct ObjContents {
  long long segments = 0;
  double length = 0;
};

ObjContents ReadObj(const fs::path& path) {
  ObjContents contents;
  for (const ObjSegment& s : ReadObjSegments(ReadWholeFile(path)).segments) {
    ++contents.segments;
    contents.length += std::hypot(s[3] - s[0], s[4] - s[1], s[5] - s[2]);
  }
  return contents;
}

// The segments an export counts: the object file's count of objects.
long long ExportedSegments(const fs::path& qx) {
  std::istringstream in(ReadWholeFile(qx));
  std::string header, count;
  std::getline(in, header);
  std::getline(in, count);
  return std::atoll(count.c_str());
}

const char* const kObjExamples[] = {"koch-snowflake", "plant-bush", "binary-tree"};

void ExportReadersTest::RenderObjExamples(std::vector<fs::path>* files,
                                          std::vector<long long>* counted) {
  for (const char* name : kObjExamples) {
    fs::path obj = folder / (std::string(name) + ".obj"), qx = folder / "figure.qx";
    int status = -1;
    Render({Example(name).string(), "--obj", obj.string(), "--qx", qx.string()}, &status);
    ASSERT_EQ(status, 0);
    files->push_back(obj);
    counted->push_back(ExportedSegments(qx));
  }
}

// three.js's OBJLoader reads every segment of the default OBJ, and only
// the figure's: as many as the export counts, of the file's own length.
TEST_F(ExportReadersTest, ThreeJsObjLoaderReadsEverySegment) {
  const fs::path modules = TARVO_READER_MODULES;
  if (!HaveProgram("node") || !fs::exists(modules / "three" / "package.json")) {
    GTEST_SKIP() << "node or three.js is not installed (scripts/test installs them in " << modules
                 << ")";
  }
  std::vector<fs::path> files;
  std::vector<long long> counted;
  ASSERT_NO_FATAL_FAILURE(RenderObjExamples(&files, &counted));
  std::string command = "node " + ShellQuote(ReaderScript("obj_segments.mjs").string()) + " " +
                        ShellQuote(modules.string());
  for (const fs::path& file : files)
    command += " " + ShellQuote(file.string());
  int status = -1;
  std::istringstream report(CommandOutput(command + " 2>&1", &status));
  ASSERT_EQ(status, 0) << report.str();
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(kObjExamples[i]);
    long long segments = -1;
    double length = -1;
    report >> segments >> length;
    ObjContents contents = ReadObj(files[i]);
    EXPECT_GT(counted[i], 100);
    EXPECT_EQ(segments, counted[i]);
    EXPECT_EQ(contents.segments, counted[i]);
    EXPECT_NEAR(length, contents.length, 1e-4 * contents.length) << "the figure's segments";
    std::printf("three.js OBJLoader read %lld of %lld segments of %s\n", segments, counted[i],
                kObjExamples[i]);
  }
}

// Blender's importer (File > Import > Wavefront) makes an edge of every
// segment of the default OBJ, in one object named after the document.
TEST_F(ExportReadersTest, BlendersImporterMakesAnEdgeOfEverySegment) {
  if (!HaveProgram("blender")) GTEST_SKIP() << "blender is not installed";
  std::vector<fs::path> files;
  std::vector<long long> counted;
  ASSERT_NO_FATAL_FAILURE(RenderObjExamples(&files, &counted));
  std::string command = "blender -b --factory-startup -noaudio --python " +
                        ShellQuote(ReaderScript("blender_edges.py").string()) + " --";
  for (const fs::path& file : files)
    command += " " + ShellQuote(file.string());
  int status = -1;
  std::string output = CommandOutput(command + " 2>&1", &status);
  ASSERT_EQ(status, 0) << output;
  std::istringstream report(output);
  std::string line;
  size_t i = 0;
  while (std::getline(report, line) && i < files.size()) {
    if (line.rfind("EDGES ", 0) != 0) continue;
    SCOPED_TRACE(kObjExamples[i]);
    std::istringstream fields(line.substr(6));
    long long edges = -1;
    std::string object;
    fields >> edges >> object;
    EXPECT_EQ(edges, counted[i]);
    EXPECT_EQ(object, kObjExamples[i]);
    std::printf("Blender imported %lld of %lld segments of %s\n", edges, counted[i],
                kObjExamples[i]);
    ++i;
  }
  EXPECT_EQ(i, files.size()) << output;
}

// The frames a GIF of levels 1..level has, from tarvo-render's counts: one
// for every level, thirty for a level of more than 10,000 segments.
long long FramesFromCounts(const std::string& counts) {
  std::istringstream lines(counts);
  std::string line;
  long long frames = 0;
  while (std::getline(lines, line)) {
    unsigned long long segments = 0;
    int level = 0;
    if (std::sscanf(line.c_str(), "level %d: %llu segments", &level, &segments) != 2) continue;
    frames += segments > 10000 ? 30 : 1;
  }
  return frames;
}

std::string Field(const std::string& report, const std::string& name) {
  std::istringstream lines(report);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind(name + " ", 0) == 0) return line.substr(name.size() + 1);
  return "";
}

// ImageMagick and Pillow read the GIF: a frame for every level and thirty
// inside each long one, the PNG's size and palette, frames stored as the
// part that changed, the last held two seconds and equal to the PNG.
TEST_F(ExportReadersTest, IdentifyAndPillowReadTheGrowth) {
  if (!HaveProgram("identify")) GTEST_SKIP() << "ImageMagick is not installed";
  int pillow = -1;
  CommandOutput("/usr/bin/python3 -c 'import PIL' 2>/dev/null", &pillow);
  if (pillow != 0) GTEST_SKIP() << "Pillow (python3-pil) is not installed";
  const struct {
    const char* name;
    int level;
    int windowSize;
  } rows[] = {
      {"koch-snowflake", 4, 2}, {"koch-snowflake", 8, 3}, {"plant-bush", 5, 0},
      {"dragon", 12, 1},        {"binary-tree", 0, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " level " + std::to_string(row.level));
    fs::path gif = folder / "growth.gif", png = folder / "window.png";
    int status = -1;
    std::string counts = Render(
        {Example(row.name).string(), "--level", std::to_string(row.level), "--window-size",
         std::to_string(row.windowSize), "--count", "--gif", gif.string(), "--png", png.string()},
        &status);
    ASSERT_EQ(status, 0) << counts;
    const long long frames = row.level == 0 ? 1 : FramesFromCounts(counts);

    // identify: one line for each frame, its own size and the page's.
    std::string identify = CommandOutput(
        "identify -format '%w %h %W %H %T\\n' " + ShellQuote(gif.string()) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << identify;
    std::string pngSize =
        CommandOutput("identify -format '%w %h' " + ShellQuote(png.string()) + " 2>&1", &status);
    std::istringstream lines(identify);
    std::string line;
    long long seen = 0;
    double storedPixels = 0, pagePixels = 0;
    int lastDelay = -1;
    while (std::getline(lines, line)) {
      int w = 0, h = 0, pageW = 0, pageH = 0, delay = 0;
      ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d %d %d", &w, &h, &pageW, &pageH, &delay), 5)
          << line;
      EXPECT_EQ(std::to_string(pageW) + " " + std::to_string(pageH), pngSize);
      storedPixels += static_cast<double>(w) * h;
      pagePixels += static_cast<double>(pageW) * pageH;
      lastDelay = delay;
      ++seen;
    }
    EXPECT_EQ(seen, frames);
    EXPECT_EQ(lastDelay, 200) << "hundredths of a second";
    if (frames > 10) {
      EXPECT_LT(storedPixels, pagePixels / 2) << "frames are the changed parts";
    }

    std::string report =
        CommandOutput("/usr/bin/python3 " + ShellQuote(ReaderScript("gif_frames.py").string()) +
                          " " + ShellQuote(gif.string()) + " " + ShellQuote(png.string()) + " 2>&1",
                      &status);
    ASSERT_EQ(status, 0) << report;
    EXPECT_EQ(Field(report, "frames"), std::to_string(frames));
    EXPECT_EQ(Field(report, "size"), pngSize);
    EXPECT_EQ(Field(report, "palette"), Field(report, "png-palette"));
    EXPECT_EQ(Field(report, "palette").size(), Field(report, "png-palette").size());
    EXPECT_FALSE(Field(report, "palette").empty());
    EXPECT_EQ(Field(report, "last-equals-png"), "yes");
    std::printf("%s level %d: identify and Pillow read %lld frames of %s\n", row.name, row.level,
                seen, pngSize.c_str());
  }
}

}  // namespace
