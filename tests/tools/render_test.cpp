// tarvo-render as scripts use it: arguments, errors, summary line, PNG.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/png_reader.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int status;
  std::string out;
  std::string err;
};

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("tarvo-render-test-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  RunResult Run(const std::vector<std::string>& arguments) {
    std::string command = Quote(TARVO_RENDER_PATH);
    for (const std::string& argument : arguments)
      command += " " + Quote(argument);
    fs::path out = folder / "stdout.txt";
    fs::path err = folder / "stderr.txt";
    command += " >" + Quote(out.string()) + " 2>" + Quote(err.string()) + " </dev/null";
    int raw = std::system(command.c_str());
    RunResult result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadWhole(out), ReadWhole(err)};
    fs::remove(out);
    fs::remove(err);
    return result;
  }

  // Files left in the folder besides the ones a test made on purpose.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename());
    return names;
  }

  fs::path folder;
};

TEST_F(RenderTest, BadArgumentsFailWithOneLineAndNoOutputFile) {
  struct Case {
    const char* label;
    std::vector<std::string> arguments;
  };
  const std::string out = "out.png";
  const Case cases[] = {
      {"unknown option", {"--colour", "red", "--png", out}},
      {"missing level", {"--png", out, "--level"}},
      {"missing png", {"--png"}},
      {"no output", {"--level", "2"}},
      {"level too high", {"--level", "10001", "--png", out}},
      {"negative level", {"--level", "-1", "--png", out}},
      {"level not a number", {"--level", "3x", "--png", out}},
      {"window size too large", {"--window-size", "4", "--png", out}},
      {"window size empty", {"--window-size", "", "--png", out}},
      {"unwritable output", {"--png", "no-such-folder/out.png"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    for (std::string& argument : arguments) {
      if (argument == out) argument = (folder / out).string();
      if (argument == "no-such-folder/out.png") argument = (folder / argument).string();
    }
    RunResult result = Run(arguments);
    EXPECT_EQ(result.status, 2) << c.label;
    EXPECT_EQ(result.err.rfind("tarvo-render: ", 0), 0u) << c.label << ": " << result.err;
    EXPECT_TRUE(Leftovers().empty()) << c.label;
  }
}

TEST_F(RenderTest, HelpPrintsTheUsage) {
  RunResult result = Run({"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("usage: tarvo-render"), std::string::npos);
  EXPECT_NE(result.out.find("--window-size"), std::string::npos);
}

TEST_F(RenderTest, WritesTheDrawingWindowAndASummaryLine) {
  struct Case {
    const char* label;
    std::vector<std::string> arguments;
    int width, height;
    const char* segments;
  };
  const Case cases[] = {
      {"default", {}, 401, 401, "63"},
      {"small window, level 2", {"--window-size", "0", "--level", "2"}, 321, 201, "15"},
      // 641 columns from x = 10 do not fit the screen: the PNG shows what is on it.
      {"wide window", {"--window-size", "3"}, 630, 401, "63"},
      {"level 0", {"--level", "0"}, 401, 401, "0"},
  };
  for (const Case& c : cases) {
    fs::path png = folder / "figure.png";
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("--png");
    arguments.push_back(png.string());
    RunResult result = Run(arguments);
    ASSERT_EQ(result.status, 0) << c.label << ": " << result.err;
    EXPECT_TRUE(std::regex_match(
        result.out, std::regex(std::string(c.segments) + " segments in [0-9]+\\.[0-9]{3} s\n")))
        << c.label << ": " << result.out;
    PaletteImage image;
    ASSERT_TRUE(ReadPalettePng(png.string(), &image)) << c.label;
    EXPECT_EQ(image.width, c.width) << c.label;
    EXPECT_EQ(image.height, c.height) << c.label;
    ASSERT_EQ(image.paletteRgb.size(), 48u);
    // Window content colour 11 as remapped at start: components 21, 63, 63.
    EXPECT_EQ(image.paletteRgb[33], 85);
    EXPECT_EQ(image.paletteRgb[34], 255);
    EXPECT_EQ(image.paletteRgb[35], 255);
    fs::remove(png);
    EXPECT_TRUE(Leftovers().empty()) << c.label;
  }
}

TEST_F(RenderTest, DrawsThePictureTheProgramDraws) {
  fs::path png = folder / "figure.png";
  ASSERT_EQ(Run({"--png", png.string()}).status, 0);
  PaletteImage drawn, expected;
  ASSERT_TRUE(ReadPalettePng(png.string(), &drawn));
  ASSERT_TRUE(ReadPalettePng(FixturePath("koch_level3.png"), &expected));
  EXPECT_EQ(drawn.indices, expected.indices);
}

}  // namespace
