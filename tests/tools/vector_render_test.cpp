// tarvo-render's SVG and OBJ outputs read by independent programs: the
// SVG rendered by rsvg-convert shows the lines of the PNG of the same
// drawing, and assimp reads as many lines and vertices from the OBJ as the
// file holds and the object export counts.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/document.h"
#include "files/document_file.h"
#include "tests/support/commands.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

struct GrayImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  bool Dark(int x, int y, int below = 200) const {
    return x >= 0 && y >= 0 && x < width && y < height && pixels[y * width + x] < below;
  }
};

// Any PNG, palette or not, in the format asked for, on white; false when
// it cannot be read.
bool ReadPngAs(const fs::path& path, png_uint_32 format, int* width, int* height,
               std::vector<uint8_t>* pixels) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = format;
  *width = static_cast<int>(png.width);
  *height = static_cast<int>(png.height);
  pixels->resize(PNG_IMAGE_SIZE(png));
  png_color white{255, 255, 255};
  return png_image_finish_read(&png, &white, pixels->data(), 0, nullptr) != 0;
}

GrayImage ReadGray(const fs::path& path) {
  GrayImage image;
  if (!ReadPngAs(path, PNG_FORMAT_GRAY, &image.width, &image.height, &image.pixels)) {
    image = GrayImage{};
  }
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

// The part of image from (left, top), width x height pixels.
GrayImage Crop(const GrayImage& image, int left, int top, int width, int height) {
  GrayImage part;
  part.width = width;
  part.height = height;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x)
      part.pixels.push_back(image.pixels[static_cast<size_t>(y) * image.width + x]);
  return part;
}

int RsvgConvert(const fs::path& svg, const fs::path& png) {
  int status = -1;
  CommandOutput("rsvg-convert -b white " + ShellQuote(svg.string()) + " -o " +
                    ShellQuote(png.string()) + " 2>/dev/null",
                &status);
  return status;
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
      ASSERT_EQ(RsvgConvert(svg, rendered), 0) << "rsvg-convert read the picture";
      GrayImage window = ReadGray(png), picture = ReadGray(rendered);
      ASSERT_GT(window.width, 0);
      // The PNG holds the window's outline too: one pixel more each way.
      ASSERT_EQ(picture.width + 2, window.width);
      ASSERT_EQ(picture.height + 2, window.height);
      GrayImage pixels = Crop(window, 1, 1, picture.width, picture.height);
      int darkPixels = 0, darkPicture = 0;
      // Every pixel of the window has the picture's line within a pixel.
      int missing = FarFrom(pixels, picture, &darkPixels, 200, 1);
      // The picture's lines run through the untruncated points, which lie up
      // to a pixel from the truncated ones the window's lines join: those
      // covered at least half lie within two pixels of the window's line.
      int extra = FarFrom(picture, pixels, &darkPicture, 128, 2);
      EXPECT_GT(darkPixels, 300);
      // A segment a fraction of a pixel long is one pixel of the window
      // but only a faint dot of the picture: a few in a thousand may be.
      EXPECT_LE(missing, darkPixels / 500) << "of " << darkPixels << " line pixels";
      EXPECT_EQ(extra, 0) << "of " << darkPicture << " dark pixels of the picture";
    }
  }
}

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // red, green, blue
  const uint8_t* At(int x, int y) const {
    return &pixels[(static_cast<size_t>(y) * width + x) * 3];
  }
};

RgbImage ReadRgb(const fs::path& path) {
  RgbImage image;
  if (!ReadPngAs(path, PNG_FORMAT_RGB, &image.width, &image.height, &image.pixels)) {
    image = RgbImage{};
  }
  return image;
}

// The points of every path of an SVG text, a path at a time.
std::vector<std::vector<double>> PathNumbers(const std::string& text) {
  std::vector<std::vector<double>> paths;
  for (size_t at = text.find("<path"); at != std::string::npos; at = text.find("<path", at + 1)) {
    size_t d = text.find(" d=\"", at);
    size_t end = text.find('"', d + 4);
    std::vector<double> numbers;
    std::string data = text.substr(d + 4, end - d - 4);
    for (char& c : data)
      if (c == 'M' || c == 'L') c = ' ';
    std::istringstream in(data);
    for (double value; in >> value;)
      numbers.push_back(value);
    paths.push_back(numbers);
  }
  return paths;
}

// At 1:1 the picture of a figure whose corners fall on whole window
// positions shows the PNG's pixels in their own colours: each line covers
// the pixels the window's line does, whole. Paths with other corners (the
// start marker's slanted arms) are left out with a pixel round them.
TEST_F(VectorRenderTest, RsvgConvertShowsThePngsPixelsInTheirColours) {
  if (!HaveProgram("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
  // Examples turned to start along an axis, at levels whose steps are
  // whole: every corner falls on a whole window position.
  const struct {
    const char* name;
    int level;
    int16_t headingXZ, headingXY, headingYZ;
  } figures[] = {{"quadratic-koch", 1, 0, 0, 0},
                 {"peano", 1, 0, 0, 90},
                 {"peano", 2, 0, 0, 90},
                 {"peano", 1, 90, 0, 0}};
  for (const auto& figure : figures) {
    ASSERT_TRUE(ReadDocumentFile(Example(figure.name).c_str()));
    document.startHeadingXZ = figure.headingXZ;
    document.startHeadingXY = figure.headingXY;
    document.startHeadingYZ = figure.headingYZ;
    const fs::path turned = folder / "turned.ls";
    ASSERT_TRUE(WriteDocumentFile(turned.c_str(), "turned.ls", static_cast<int16_t>(figure.level)));
    ResetDocument();
    for (int size = 0; size <= 3; ++size) {
      SCOPED_TRACE(std::string(figure.name) + " level " + std::to_string(figure.level) +
                   " heading " + std::to_string(figure.headingXZ) + " " +
                   std::to_string(figure.headingXY) + " " + std::to_string(figure.headingYZ) +
                   " window size " + std::to_string(size));
      fs::path png = folder / "window.png", svg = folder / "window.svg";
      fs::path rendered = folder / "rendered.png";
      ASSERT_EQ(Render({turned.string(), "--window-size", std::to_string(size), "--png",
                        png.string(), "--svg", svg.string()}),
                0);
      ASSERT_EQ(RsvgConvert(svg, rendered), 0);
      RgbImage window = ReadRgb(png), picture = ReadRgb(rendered);
      ASSERT_EQ(picture.width + 2, window.width);
      ASSERT_EQ(picture.height + 2, window.height);
      // Pixels near a slanted line or one with an end off the pixel centres
      // (the start marker's arms, lines seen in perspective): not compared.
      std::vector<bool> skip(static_cast<size_t>(picture.width) * picture.height, false);
      int wholeLines = 0;
      auto centred = [](double v) { return v - std::floor(v) == 0.5; };
      for (const std::vector<double>& path : PathNumbers(ReadWholeFile(svg))) {
        for (size_t i = 0; i + 3 < path.size(); i += 2) {
          const double h1 = path[i], v1 = path[i + 1], h2 = path[i + 2], v2 = path[i + 3];
          if (centred(h1) && centred(v1) && centred(h2) && centred(v2) && (h1 == h2 || v1 == v2)) {
            ++wholeLines;
            continue;
          }
          // Along the line, SVG (h, v) being pixel (h - 1, v - 1) of the picture.
          for (int step = 0; step <= 400; ++step) {
            double t = step / 400.0;
            int x = static_cast<int>(std::floor(h1 + t * (h2 - h1))) - 1;
            int y = static_cast<int>(std::floor(v1 + t * (v2 - v1))) - 1;
            for (int dy = -2; dy <= 2; ++dy)
              for (int dx = -2; dx <= 2; ++dx)
                if (x + dx >= 0 && y + dy >= 0 && x + dx < picture.width && y + dy < picture.height)
                  skip[static_cast<size_t>(y + dy) * picture.width + x + dx] = true;
          }
        }
      }
      EXPECT_GE(wholeLines, 5);
      // Lines shorter than the picture's precision are left out of it (the
      // axes' z arm, seen end on, is a pixel of the window): pixels in a
      // colour no path of the picture has are those.
      std::set<std::string> strokes;
      const std::string text = ReadWholeFile(svg);
      for (size_t at = text.find("stroke=\"#"); at != std::string::npos;
           at = text.find("stroke=\"#", at + 1))
        strokes.insert(text.substr(at + 9, 6));
      int points = 0;
      int compared = 0, coloured = 0, different = 0;
      std::string first;
      for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
          if (skip[static_cast<size_t>(y) * picture.width + x]) continue;
          const uint8_t* a = window.At(x + 1, y + 1);
          const uint8_t* b = picture.At(x, y);
          char hex[8];
          std::snprintf(hex, sizeof hex, "%02x%02x%02x", a[0], a[1], a[2]);
          if (std::string(hex) != "ffffff" && strokes.count(hex) == 0) {
            ++points;
            continue;
          }
          ++compared;
          coloured += !(a[0] == 255 && a[1] == 255 && a[2] == 255);
          bool same = true;
          for (int c = 0; c < 3; ++c)
            same = same && std::abs(a[c] - b[c]) <= 2;
          if (!same && different++ == 0) {
            first = "first at " + std::to_string(x + 1) + "," + std::to_string(y + 1) + ": PNG " +
                    std::to_string(a[0]) + "," + std::to_string(a[1]) + "," + std::to_string(a[2]) +
                    " SVG " + std::to_string(b[0]) + "," + std::to_string(b[1]) + "," +
                    std::to_string(b[2]);
          }
        }
      }
      EXPECT_GT(coloured, 100) << "line pixels compared";
      EXPECT_GT(compared, picture.width * picture.height * 9 / 10);
      EXPECT_EQ(different, 0) << first;
      EXPECT_LE(points, 1);
    }
  }
}

// Nothing of the picture lies outside the window, as nothing of the
// drawing does: rendered on a page far larger than the picture, every
// pixel outside the window's content is white, though the figure reaches
// beyond it (the same page without the clip shows it does).
TEST_F(VectorRenderTest, NothingOfThePictureLiesOutsideTheWindow) {
  if (!HaveProgram("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
  // The snowflake with a step of 1000 spans y -608 to 547.
  ASSERT_TRUE(ReadDocumentFile(Example("koch-snowflake").c_str()));
  document.stepLength = 1000;
  const fs::path large = folder / "large-snowflake.ls";
  ASSERT_TRUE(WriteDocumentFile(large.c_str(), "large-snowflake.ls", 3));
  ResetDocument();
  const fs::path figures[] = {Example("plant-bush"), large};
  const int margin = 300;
  for (const fs::path& figure : figures) {
    for (int size : {0, 3}) {
      SCOPED_TRACE(figure.filename().string() + " window size " + std::to_string(size));
      fs::path svg = folder / "window.svg";
      ASSERT_EQ(
          Render({figure.string(), "--window-size", std::to_string(size), "--svg", svg.string()}),
          0);
      std::string text = ReadWholeFile(svg);
      int left = 0, top = 0, width = 0, height = 0;
      size_t view = text.find("viewBox=\"");
      ASSERT_NE(view, std::string::npos);
      ASSERT_EQ(
          std::sscanf(text.c_str() + view, "viewBox=\"%d %d %d %d\"", &left, &top, &width, &height),
          4);
      // The same picture on a page with a margin all round.
      std::string page = "width=\"" + std::to_string(width + 2 * margin) + "\" height=\"" +
                         std::to_string(height + 2 * margin) + "\" viewBox=\"" +
                         std::to_string(left - margin) + " " + std::to_string(top - margin) + " " +
                         std::to_string(width + 2 * margin) + " " +
                         std::to_string(height + 2 * margin) + "\"";
      size_t from = text.find("width=\"");
      size_t to = text.find('"', text.find("viewBox=\"") + 9) + 1;
      std::string widened = text.substr(0, from) + page + text.substr(to);
      for (bool clipped : {true, false}) {
        std::string version = widened;
        if (!clipped) {
          size_t clip = version.find(" clip-path=\"url(#window)\"");
          ASSERT_NE(clip, std::string::npos);
          version.erase(clip, std::strlen(" clip-path=\"url(#window)\""));
        }
        fs::path widePicture = folder / "wide.svg", rendered = folder / "wide.png";
        WriteWholeFile(widePicture, version);
        ASSERT_EQ(RsvgConvert(widePicture, rendered), 0);
        GrayImage image = ReadGray(rendered);
        ASSERT_EQ(image.width, width + 2 * margin);
        int outside = 0, inside = 0;
        for (int y = 0; y < image.height; ++y) {
          for (int x = 0; x < image.width; ++x) {
            if (!image.Dark(x, y, 250)) continue;
            bool in = x >= margin && x < margin + width && y >= margin && y < margin + height;
            (in ? inside : outside) += 1;
          }
        }
        EXPECT_GT(inside, 100);
        if (clipped) {
          EXPECT_EQ(outside, 0) << "marked pixels outside the window";
        } else {
          EXPECT_GT(outside, 0) << "the figure reaches past the window";
        }
      }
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
    for (const char* form : {"", "--obj-polylines", "--obj-separate"}) {
      const bool separate = std::string(form) == "--obj-separate";
      SCOPED_TRACE(std::string(name) + " " + form);
      fs::path obj = folder / "figure.obj", qx = folder / "figure.qx";
      std::vector<std::string> arguments = {Example(name).string(), "--obj", obj.string(), "--qx",
                                            qx.string()};
      if (form[0] != '\0') arguments.push_back(form);
      ASSERT_EQ(Render(arguments), 0);
      // The header names the document's file and the level, the object the figure.
      const std::string text = ReadWholeFile(obj);
      EXPECT_EQ(text.rfind("# Tarvo figure: " + std::string(name) + ".ls\n# level ", 0), 0u)
          << text.substr(0, 80);
      EXPECT_NE(text.find("\no " + std::string(name) + "\n"), std::string::npos);
      // What the file holds, counted here.
      std::istringstream in(text);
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
          if (std::string(form) != "--obj-polylines") {
            EXPECT_EQ(count, 2) << "one segment for every element: " << line;
          }
        }
      }
      // The object file counts one object for every exported segment.
      std::istringstream objects(ReadWholeFile(qx));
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
