// tarvo-render's command line: values after an equals sign, options given
// twice, the version, outputs written to standard output.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/commands.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

struct Ran {
  int status;
  std::string out;
  std::string err;
};

class RenderCommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("tarvo-command-line-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder / "tmp");
  }
  void TearDown() override { fs::remove_all(folder); }

  // Runs tarvo-render in folder, with TMPDIR inside it, so that every file
  // a run leaves behind shows.
  Ran Run(const std::vector<std::string>& arguments) {
    std::string command = "cd " + ShellQuote(folder.string()) +
                          " && TMPDIR=" + ShellQuote((folder / "tmp").string()) + " " +
                          ShellQuote(TARVO_RENDER_PATH);
    for (const std::string& argument : arguments)
      command += " " + ShellQuote(argument);
    const fs::path err = folder / "tmp" / "stderr";
    command += " 2>" + ShellQuote(err.string()) + " </dev/null";
    Ran ran{};
    ran.out = CommandOutput(command, &ran.status);
    ran.err = ReadWholeFile(err);
    fs::remove(err);
    return ran;
  }

  fs::path folder;
};

TEST_F(RenderCommandLineTest, ValuesFollowAsWordsOrAfterAnEqualsSign) {
  const std::vector<std::string> forms[] = {
      {"--count", "--level", "3"},
      {"--count", "--level=3"},
      {"--level=3", "--count"},
  };
  for (const auto& arguments : forms) {
    Ran ran = Run(arguments);
    EXPECT_EQ(ran.status, 0) << arguments[1] << ": " << ran.err;
    EXPECT_EQ(ran.out, Run({"--count", "--level", "3"}).out);
    EXPECT_NE(ran.out.find("level 3: "), std::string::npos) << ran.out;
    EXPECT_EQ(ran.out.find("level 4: "), std::string::npos) << ran.out;
  }
  Ran png = Run({"--window-size=0", "--png=figure.png", "--level=1"});
  EXPECT_EQ(png.status, 0) << png.err;
  EXPECT_TRUE(fs::exists(folder / "figure.png"));
}

TEST_F(RenderCommandLineTest, RepeatsAndTwoOutputsToStandardOutputAreRefused) {
  struct Case {
    std::vector<std::string> arguments;
    const char* says;
  };
  const Case cases[] = {
      {{"--png", "a.png", "--png", "b.png"}, "--png"},
      {{"--svg=a.svg", "--svg", "b.svg"}, "--svg"},
      {{"--level", "2", "--level=3", "--ls", "a.ls"}, "--level"},
      {{"--count", "--count"}, "--count"},
      {{"--obj", "a.obj", "--obj-separate", "--obj-separate"}, "--obj-separate"},
      {{"--svg", "-", "--obj", "-"}, "standard output"},
      {{"--png=-", "--ls", "-"}, "standard output"},
      {{"--count", "--qx", "-"}, "standard output"},
      {{"--count=2"}, "--count"},
      {{"--png="}, "--png"},
      {{"--window-size"}, "--window-size"},
      {{"-q", "--count"}, "-q"},
  };
  for (const Case& c : cases) {
    Ran ran = Run(c.arguments);
    SCOPED_TRACE(c.arguments[0] + " " + (c.arguments.size() > 1 ? c.arguments[1] : ""));
    EXPECT_EQ(ran.status, 2);
    EXPECT_TRUE(ran.out.empty()) << ran.out;
    // One line of ours first, then the usage.
    EXPECT_EQ(ran.err.rfind("tarvo-render: ", 0), 0u) << ran.err;
    const std::string first = ran.err.substr(0, ran.err.find('\n'));
    EXPECT_NE(first.find(c.says), std::string::npos) << first;
    EXPECT_NE(ran.err.find("usage: tarvo-render"), std::string::npos);
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"tmp"});
    EXPECT_TRUE(NamesIn(folder / "tmp").empty());
  }
}

TEST_F(RenderCommandLineTest, VersionAndShortHelp) {
  Ran version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("tarvo-render ") + TARVO_VERSION + "\n");
  Ran help = Run({"-h"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, Run({"--help"}).out);
  EXPECT_NE(help.out.find("--version"), std::string::npos);
}

// A dash as an output's name writes that output to standard output, the
// same bytes as the file, and leaves nothing behind; the summary line
// moves to standard error.
TEST_F(RenderCommandLineTest, ADashWritesTheOutputToStandardOutput) {
  const char* const options[] = {"--png", "--qx", "--svg", "--obj", "--ls"};
  for (const char* option : options) {
    SCOPED_TRACE(option);
    const std::string name = std::string("same") + (option + 1);
    Ran toFile = Run({"--level", "2", option, name});
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    Ran toOut = Run({"--level", "2", option, "-"});
    ASSERT_EQ(toOut.status, 0) << toOut.err;
    const std::string file = ReadWholeFile(folder / name);
    ASSERT_FALSE(file.empty());
    if (std::string(option) == "--ls") {
      // Line 2 holds the saved file's name; on standard output there is none.
      const auto afterLine2 = [](const std::string& text) {
        return text.substr(text.find('\n', text.find('\n') + 1) + 1);
      };
      EXPECT_EQ(toOut.out.rfind("Tarvo File\r\n\r\n", 0), 0u) << toOut.out.substr(0, 40);
      EXPECT_EQ(afterLine2(toOut.out), afterLine2(file));
    } else {
      EXPECT_EQ(toOut.out, file);
    }
    const bool draws = std::string(option) != "--ls";
    EXPECT_EQ(toOut.err.find(" segments in ") != std::string::npos, draws) << toOut.err;
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{name, "tmp"}));
    EXPECT_TRUE(NamesIn(folder / "tmp").empty()) << "no private folder left";
    fs::remove(folder / name);
  }
  // A document read from a file keeps its name on standard output too.
  Ran saved = Run({"--ls", "doc.ls"});
  ASSERT_EQ(saved.status, 0) << saved.err;
  Ran again = Run({"--ls", "-", "doc.ls"});
  EXPECT_EQ(again.out, ReadWholeFile(folder / "doc.ls"));
}

TEST_F(RenderCommandLineTest, AStandardOutputThatCannotBeWrittenFails) {
  const std::string command = "cd " + ShellQuote(folder.string()) +
                              " && TMPDIR=" + ShellQuote((folder / "tmp").string()) + " " +
                              ShellQuote(TARVO_RENDER_PATH) + " --svg - 2>&1 >/dev/full";
  int status = -1;
  const std::string err = CommandOutput(command, &status);
  EXPECT_EQ(status, 2);
  EXPECT_NE(err.find("tarvo-render: cannot write to standard output"), std::string::npos) << err;
  EXPECT_TRUE(NamesIn(folder / "tmp").empty());
}

}  // namespace

namespace {

// A signal in the middle of a drawing for standard output leaves nothing
// in TMPDIR.
TEST_F(RenderCommandLineTest, ASignalLeavesNoFileForStandardOutputBehind) {
  for (const char* option : {"--svg", "--qx"}) {
    SCOPED_TRACE(option);
    const std::string command = "cd " + ShellQuote(folder.string()) +
                                " && TMPDIR=" + ShellQuote((folder / "tmp").string()) +
                                " timeout --preserve-status -s TERM 0.3 " +
                                ShellQuote(TARVO_RENDER_PATH) + " --level 12 " + option +
                                " - >/dev/null 2>&1";
    int status = -1;
    CommandOutput(command, &status);
    EXPECT_EQ(status, 128 + 15) << "ended by the signal, mid-drawing";
    EXPECT_TRUE(NamesIn(folder / "tmp").empty());
  }
}

}  // namespace

namespace {

// The summary's segment count, without the time.
std::string SegmentsPrinted(const std::string& summary) {
  return summary.substr(0, summary.find(" in "));
}

// Every example at a few levels and window sizes, and the built-in Koch
// snowflake: the same PNG and count on one thread as on several. The levels
// have enough segments to go to the threads.
TEST_F(RenderCommandLineTest, ThreadsDrawTheSamePictureAsOneThread) {
  const std::string examples = std::string(TARVO_SOURCE_DIR) + "/data/examples/";
  const struct {
    std::string document;  // empty: the built-in snowflake
    std::string level;
    std::string windowSize;
  } cases[] = {
      {"", "9", "2"},
      {"koch-in-depth.ls", "9", "3"},
      {"plant-bush.ls", "8", "0"},
      {"binary-tree.ls", "17", "1"},
      {"gosper.ls", "7", "2"},
      {"dragon.ls", "18", "3"},
      {"spiral.ls", "", "1"},  // 40 segments: one thread whatever is asked
      {"sierpinski-arrowhead.ls", "12", "0"},
      {"plant-weed.ls", "7", "2"},
  };
  for (const auto& row : cases) {
    std::vector<std::string> arguments = {"--window-size", row.windowSize};
    if (!row.document.empty()) arguments.push_back(examples + row.document);
    if (!row.level.empty()) arguments.insert(arguments.end(), {"--level", row.level});
    const std::string label = row.document + " level " + row.level + " window " + row.windowSize;
    std::vector<std::string> one = arguments;
    one.insert(one.end(), {"--threads", "1", "--png", "one.png"});
    const Ran single = Run(one);
    ASSERT_EQ(single.status, 0) << label << ": " << single.err;
    for (const char* threads : {"4", "8"}) {
      std::vector<std::string> many = arguments;
      many.insert(many.end(), {"--threads", threads, "--png", "many.png"});
      const Ran parallel = Run(many);
      ASSERT_EQ(parallel.status, 0) << label << ": " << parallel.err;
      EXPECT_EQ(SegmentsPrinted(parallel.out), SegmentsPrinted(single.out)) << label;
      EXPECT_EQ(ReadWholeFile(folder / "many.png"), ReadWholeFile(folder / "one.png"))
          << label << ", " << threads << " threads";
    }
  }
}

TEST_F(RenderCommandLineTest, ThreadsAreAWholeNumberFromOneUp) {
  for (const char* wrong : {"0", "-2", "x", "257"}) {
    const Ran ran = Run({"--threads", wrong, "--png", "out.png"});
    EXPECT_EQ(ran.status, 2) << wrong;
    EXPECT_NE(ran.err.find("threads must be a whole number from 1 to 256"), std::string::npos)
        << wrong;
  }
}

// The tool draws headless: it must not load SDL, and through it the window
// systems and the sound server, at every start. The program itself does,
// which shows that the libraries are read at all.
TEST(RenderLinks, TheToolLinksNoWindowSystemAndTheProgramDoes) {
  struct Case {
    const char* executable;
    bool window;
  };
  const Case cases[] = {{TARVO_RENDER_PATH, false}, {TARVO_PROGRAM_PATH, true}};
  const char* windowLibraries[] = {"libSDL2", "libX11", "libwayland", "libpulse", "libxcb"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.executable);
    int status = -1;
    const std::string needed =
        CommandOutput("readelf -d " + ShellQuote(c.executable) + " | grep NEEDED", &status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(needed.find("libc.so"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("libSDL2") != std::string::npos, c.window) << needed;
    if (c.window) continue;
    const std::string loaded = CommandOutput("ldd " + ShellQuote(c.executable), &status);
    ASSERT_EQ(status, 0);
    for (const char* library : windowLibraries)
      EXPECT_EQ(loaded.find(library), std::string::npos) << library << " in\n" << loaded;
  }
}

}  // namespace
