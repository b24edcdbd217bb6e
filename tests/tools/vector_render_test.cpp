// tarvo-render's SVG and OBJ outputs read by independent programs: the
// SVG rendered by rsvg-convert shows the lines of the PNG of the same
// drawing, and assimp reads as many lines and vertices from the OBJ as the
// file holds and the object export counts.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/commands.h"

namespace fs = std::filesystem;

namespace {

bool HaveProgram(const char* name) {
  std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

struct GrayImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  bool Dark(int x, int y, int below = 200) const {
    return x >= 0 && y >= 0 && x < width && y < height && pixels[y * width + x] < below;
  }
};

// Any PNG, palette or not, as grey levels.
GrayImage ReadGray(const fs::path& path) {
  GrayImage image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  png.format = PNG_FORMAT_GRAY;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(PNG_IMAGE_SIZE(png));
  png_color white{255, 255, 255};
  if (!png_image_finish_read(&png, &white, image.pixels.data(), 0, nullptr)) image = GrayImage{};
  return image;
}

// Pixels of a darker than below, inside the window's outline, with no dark
// pixel of b within reach pixels.
int FarFrom(const GrayImage& a, const GrayImage& b, int* darkInA, int below, int reach) {
  int far = 0;
  *darkInA = 0;
  for (int y = 1; y < a.height - 1; ++y) {
    for (int x = 1; x < a.width - 1; ++x) {
      if (!a.Dark(x, y, below)) continue;
      ++*darkInA;
      bool near = false;
      for (int dy = -reach; dy <= reach && !near; ++dy)
        for (int dx = -reach; dx <= reach && !near; ++dx)
          near = b.Dark(x + dx, y + dy);
      if (!near) ++far;
    }
  }
  return far;
}

class VectorRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("tarvo-vector-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  int Render(const std::vector<std::string>& arguments) {
    std::string command = ShellQuote(TARVO_RENDER_PATH);
    for (const std::string& argument : arguments)
      command += " " + ShellQuote(argument);
    int status = -1;
    CommandOutput(command + " 2>/dev/null", &status);
    return status;
  }

  fs::path folder;
};

const char* const kExamples[] = {"koch-snowflake", "dragon", "plant-bush", "koch-in-depth",
                                 "binary-tree"};

fs::path Example(const char* name) {
  return fs::path(TARVO_SOURCE_DIR) / "data" / "examples" / (std::string(name) + ".ls");
}

TEST_F(VectorRenderTest, RsvgConvertDrawsTheLinesOfThePng) {
  if (!HaveProgram("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
  for (const char* name : kExamples) {
    SCOPED_TRACE(name);
    for (int size : {0, 2, 3}) {
      SCOPED_TRACE("window size " + std::to_string(size));
      fs::path png = folder / "window.png", svg = folder / "window.svg";
      fs::path rendered = folder / "rendered.png";
      ASSERT_EQ(Render({Example(name).string(), "--window-size", std::to_string(size), "--png",
                        png.string(), "--svg", svg.string()}),
                0);
      int status = -1;
      CommandOutput("rsvg-convert -b white " + ShellQuote(svg.string()) + " -o " +
                        ShellQuote(rendered.string()) + " 2>/dev/null",
                    &status);
      ASSERT_EQ(status, 0) << "rsvg-convert read the picture";
      GrayImage pixels = ReadGray(png), picture = ReadGray(rendered);
      ASSERT_GT(pixels.width, 0);
      // The PNG holds the window's outline too: one pixel more each way.
      ASSERT_EQ(picture.width + 1, pixels.width);
      ASSERT_EQ(picture.height + 1, pixels.height);
      int darkPixels = 0, darkPicture = 0;
      // Every pixel of the window has the picture's line within a pixel.
      int missing = FarFrom(pixels, picture, &darkPixels, 200, 1);
      // The picture's lines run through the untruncated points, which lie up
      // to a pixel from the truncated ones the window's lines join, and are
      // spread over the pixels they half cover: those covered at least half
      // lie within two pixels of the window's line.
      int extra = FarFrom(picture, pixels, &darkPicture, 128, 2);
      EXPECT_GT(darkPixels, 300);
      // A segment a fraction of a pixel long is one pixel of the window
      // but only a faint dot of the picture: a few in a thousand may be.
      EXPECT_LE(missing, darkPixels / 500) << "of " << darkPixels << " line pixels";
      EXPECT_EQ(extra, 0) << "of " << darkPicture << " dark pixels of the picture";
    }
  }
}

// A whole number after label in text ("Vertices:   193").
long long NumberAfter(const std::string& text, const std::string& label) {
  size_t at = text.find(label);
  if (at == std::string::npos) return -1;
  return std::atoll(text.c_str() + at + label.size());
}

TEST_F(VectorRenderTest, AssimpReadsTheLinesAndVerticesOfTheObj) {
  if (!HaveProgram("assimp")) GTEST_SKIP() << "assimp is not installed";
  for (const char* name : kExamples) {
    for (bool separate : {false, true}) {
      SCOPED_TRACE(std::string(name) + (separate ? " separate" : " joined"));
      fs::path obj = folder / "figure.obj", qx = folder / "figure.qx";
      std::vector<std::string> arguments = {Example(name).string(), "--obj", obj.string(), "--qx",
                                            qx.string()};
      if (separate) arguments.push_back("--obj-separate");
      ASSERT_EQ(Render(arguments), 0);
      // What the file holds, counted here.
      std::ifstream in(obj);
      std::string line;
      long long vertices = 0, lines = 0;
      std::set<std::string> positions;
      while (std::getline(in, line)) {
        if (line.rfind("v ", 0) == 0) {
          ++vertices;
          positions.insert(line);
        }
        if (line.rfind("l ", 0) == 0) {
          std::istringstream indices(line.substr(2));
          long long index, count = 0;
          while (indices >> index) {
            ASSERT_GE(index, 1);
            ASSERT_LE(index, vertices) << "an index refers to a vertex before it";
            ++count;
          }
          lines += count - 1;
        }
      }
      // The object file counts one object for every exported segment.
      std::ifstream objects(qx);
      std::string header, count;
      std::getline(objects, header);
      std::getline(objects, count);
      EXPECT_EQ(lines, std::atoll(count.c_str())) << "one line for every exported segment";
      if (separate) {
        EXPECT_EQ(vertices, 2 * lines);
      }
      int status = -1;
      std::string report =
          CommandOutput("assimp info " + ShellQuote(obj.string()) + " 2>/dev/null", &status);
      ASSERT_EQ(status, 0) << report;
      EXPECT_EQ(NumberAfter(report, "Faces:"), lines);
      // assimp joins vertices at the same place: it counts positions.
      EXPECT_EQ(NumberAfter(report, "Vertices:"), static_cast<long long>(positions.size()));
      EXPECT_NE(report.find("Primitive Types:    lines"), std::string::npos) << report;
    }
  }
}

}  // namespace
