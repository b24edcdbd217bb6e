// tarvo-render as scripts use it: arguments, errors, summary line, PNG,
// documents read and written, segment counts without drawing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/interpreter.h"
#include "files/document_file.h"
#include "platform/bounded_text.h"
#include "tests/support/commands.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"
#include "tests/support/png_reader.h"

namespace {

namespace fs = std::filesystem;

// One finished run of tarvo-render. Standard output and standard error are kept apart, so a test
// can demand a message on the one and silence on the other. The tests compare status with 0 for
// success and 2 for a run that was refused or failed.
struct RunResult {
  int status;
  std::string out;
  std::string err;
};

// The engine fixture gives the tests the real interpreter to compare with.
class RenderTest : public EngineTest {
 protected:
  // The base fixture is set up first and torn down last, so the engine is there for as long as the
  // folder is. The leftover checks need this folder to be empty when a test begins.
  void SetUp() override {
    EngineTest::SetUp();
    folder = FreshTestFolder("tarvo-render-test");
  }
  void TearDown() override {
    fs::remove_all(folder);
    EngineTest::TearDown();
  }

  // Runs tarvo-render with arguments; prefix, if given, is a command
  // line put before it (a shell command that runs what follows).
  RunResult Run(const std::vector<std::string>& arguments, const std::string& prefix = "") {
    // The prefix goes in unquoted, as shell text, while the program's path and its arguments are
    // quoted one by one. An empty argument or one with a space therefore reaches tarvo-render as a
    // single word, which the tests of odd level values depend on.
    std::string command = prefix + ShellQuote(TARVO_RENDER_PATH);
    for (const std::string& argument : arguments)
      command += " " + ShellQuote(argument);
    // Standard error takes the way through a file because CommandOutput returns only what the
    // command line prints to standard output. The file lies in the folder that Leftovers lists, so
    // it has to be read and removed before Run returns, or the leftover checks would find it.
    fs::path err = folder / "stderr.txt";
    // The redirections stand at the end, so after a prefix that ends in & they apply to
    // tarvo-render and not to the background command. Input from /dev/null ends at once, so a run
    // cannot sit waiting for a terminal.
    command += " 2>" + ShellQuote(err.string()) + " </dev/null";
    RunResult result{};
    result.out = CommandOutput(command, &result.status);
    result.err = ReadWholeFile(err);
    fs::remove(err);
    return result;
  }

  // Files left in the folder besides the ones a test made on purpose.
  std::vector<std::string> Leftovers() const { return NamesIn(folder); }

  fs::path folder;
};

// Each row must end with status 2, a message under the program's name and an empty folder. Most
// rows name a writable PNG beside the bad argument, so a run that drew first and complained later
// would be caught by the file it left.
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
      {"missing svg", {"--svg"}},
      {"missing obj", {"--png", out, "--obj"}},
      {"separate lines without an OBJ file", {"--png", out, "--obj-separate"}},
      {"polylines without an OBJ file", {"--png", out, "--obj-polylines"}},
      {"polylines and separate lines", {"--obj", out, "--obj-polylines", "--obj-separate"}},
      {"missing gif", {"--png", out, "--gif"}},
      {"unwritable GIF", {"--gif", "no-such-folder/out.png"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    // The table holds placeholders, since the folder is known only to the running test. Only an
    // argument equal to a placeholder becomes a full path; options and bad values pass through as
    // written. The folder no-such-folder is not created, which is what makes those rows
    // unwritable.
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
  // The segment counts add up the levels drawn. The default level 3 gives 3 + 12 + 48 = 63, level
  // 2 gives 3 + 12 = 15, and level 0 draws nothing but still writes a picture of full size.
  const Case cases[] = {
      {"default", {}, 401, 401, "63"},
      {"small window, level 2", {"--window-size", "0", "--level", "2"}, 321, 201, "15"},
      // The widest window stands on the whole width of the screen, as in the program.
      {"wide window", {"--window-size", "3"}, 640, 401, "63"},
      {"level 0", {"--level", "0"}, 401, 401, "0"},
  };
  for (const Case& c : cases) {
    fs::path png = folder / "figure.png";
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("--png");
    arguments.push_back(png.string());
    RunResult result = Run(arguments);
    ASSERT_EQ(result.status, 0) << c.label << ": " << result.err;
    // The match covers the whole output, so a second line or a warning on standard output fails
    // the case. The time is the only part left open, and it must have three decimals.
    EXPECT_TRUE(std::regex_match(
        result.out, std::regex(std::string(c.segments) + " segments in [0-9]+\\.[0-9]{3} s\n")))
        << c.label << ": " << result.out;
    PaletteImage image;
    ASSERT_TRUE(ReadPalettePng(png.string(), &image)) << c.label;
    EXPECT_EQ(image.width, c.width) << c.label;
    EXPECT_EQ(image.height, c.height) << c.label;
    // Sixteen colours of three bytes each make 48. Colour 11 therefore starts at byte 3 * 11 = 33,
    // and a component that runs to 63 is stretched to 255: 21 * 255 / 63 = 85.
    ASSERT_EQ(image.paletteRgb.size(), 48u);
    // Window content colour 11 as remapped at start: components 21, 63, 63.
    EXPECT_EQ(image.paletteRgb[33], 85);
    EXPECT_EQ(image.paletteRgb[34], 255);
    EXPECT_EQ(image.paletteRgb[35], 255);
    // The picture goes before the leftover check, which then finds an empty folder unless the run
    // left something of its own. It also makes the next case write a new file instead of replacing
    // this one.
    fs::remove(png);
    EXPECT_TRUE(Leftovers().empty()) << c.label;
  }
}

// Run without options, the program draws the start figure at level 3, the level of the stored
// picture. The comparison is of palette indices, so it holds whatever colours the palette gives
// them; the test above looks at the colours.
TEST_F(RenderTest, DrawsThePictureTheProgramDraws) {
  fs::path png = folder / "figure.png";
  ASSERT_EQ(Run({"--png", png.string()}).status, 0);
  PaletteImage drawn, expected;
  ASSERT_TRUE(ReadPalettePng(png.string(), &drawn));
  ASSERT_TRUE(ReadPalettePng(FixturePath("koch_level3.png"), &expected));
  EXPECT_EQ(drawn.indices, expected.indices);
}

// ---- documents and counts --------------------------------------------------------

// The default document changed by change, written to folder/name.
std::string WriteDocument(const fs::path& folder, const char* name,
                          const std::function<void()>& change) {
  // The document is shared by the whole process, so it is reset first to drop what an earlier case
  // changed. The window size is set before change runs, which leaves change free to override it.
  // Afterwards the document keeps the changed state, and CountsEqualTheInterpretersSegments relies
  // on that.
  ResetDocument();
  document.preferenceFlags[kWindowSizeIndexByte] = 2;  // as the program starts
  change();
  std::string path = (folder / name).string();
  // The level is read from the document after change has run, so a case that sets document.level
  // finds that value in the file. A failed write is reported here, but the path is still returned.
  EXPECT_TRUE(WriteDocumentFile(path.c_str(), name, document.level)) << path;
  return path;
}

// The lines of text.
std::vector<std::string> LinesOf(const std::string& text) {
  // A newline at the end of the text adds no empty line, so the number of lines equals the number
  // of newlines in well-formed output. Empty text gives no lines at all.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

// The count made by the separate program is held against the interpreter running in this process
// on the same document. Where the numbers can be worked out by hand they are a third witness, so a
// mistake shared by both counts would still show.
TEST_F(RenderTest, CountsEqualTheInterpretersSegments) {
  struct Case {
    const char* label;
    std::function<void()> change;
    int level;
    std::vector<std::string> expected;  // reasoned by hand; empty: the interpreter's alone
  };
  // The hand counts follow the rules level by level. For DdD with d -> dD and D -> D, level 1
  // draws the two D, level 2 adds one D out of d, level 3 another: 2, 3, 4. For H[+D]H with D ->
  // DD, the two H stay and D doubles: 2 + 1, 2 + 2, 2 + 4.
  const Case cases[] = {
      {"Koch snowflake: 3 sides, each side four", [] {}, 4, {"3", "12", "48", "192"}},
      // d draws nothing at the deepest level but expands above it.
      {"d",
       [] {
         SetRuleText(kSlotInitial, "DdD");
         SetRuleText(kSlotLowerD, "dD");
         SetRuleText(kSlotUpperD, "D");
       },
       3,
       {"2", "3", "4"}},
      // H is one step at every depth.
      {"H",
       [] {
         SetRuleText(kSlotInitial, "H[+D]H");
         SetRuleText(kSlotUpperD, "DD");
       },
       3,
       {"3", "4", "6"}},
      {"empty rules expand to nothing",
       [] {
         SetRuleText(kSlotInitial, "LD");
         SetRuleText(kSlotUpperD, "D");
       },
       3,
       {"2", "1", "1"}},
      {"symbols without rules count nothing",
       [] { SetRuleText(kSlotInitial, "F+F{}<>[]|&^()"); },
       2,
       {"0", "0"}},
      {"empty initial string", [] { SetRuleText(kSlotInitial, ""); }, 2, {"0", "0"}},
      {"T with its derived rules B t b",
       [] {
         SetRuleText(kSlotInitial, "T-b");
         SetRuleText(kSlotT, "T[+B]t-dX");
         SetRuleText(kSlotX, "XH");
       },
       5,
       {}},
      {"Hilbert-like X Y",
       [] {
         SetRuleText(kSlotInitial, "X");
         SetRuleText(kSlotX, "-YD+XDX+DY-");
         SetRuleText(kSlotY, "+XD-YDY-DX+");
       },
       5,
       {}},
      {"bracket stack overfull",
       [] {
         SetRuleText(kSlotInitial, std::string(40, '[').append("DR").append(40, ']').c_str());
         SetRuleText(kSlotR, "[[[R]D");
       },
       4,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Writing the file also leaves the case's rules in the shared document, and InterpretLevel
    // below draws from them. A reset between here and the inner loop would compare the file's
    // counts with those of the default figure.
    std::string path = WriteDocument(folder, "count.ls", c.change);
    RunResult result = Run({path, "--count", "--level", std::to_string(c.level)});
    fs::remove(path);
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> lines = LinesOf(result.out);
    // The program prints one line for each level from 1 up to the one asked for, so level L stands
    // at index L - 1. The size is asserted because the loop indexes up to the last level.
    ASSERT_EQ(lines.size(), static_cast<size_t>(c.level)) << result.out;
    for (int level = 1; level <= c.level; ++level) {
      // Both counters are cleared before each level so that the numbers compared belong to that
      // level alone. The check after them ties the counter to the list of segments that the
      // interpreter really returned.
      interpreter.segmentCount = 0;
      interpreter.stepCount = 0;
      EXPECT_EQ(InterpretLevel(level).size(), interpreter.segmentCount);
      std::string expected = "level " + std::to_string(level) + ": " +
                             std::to_string(interpreter.segmentCount) + " segments, " +
                             std::to_string(interpreter.stepCount) + " steps";
      EXPECT_EQ(lines[level - 1], expected);
      if (!c.expected.empty()) {
        EXPECT_EQ(std::to_string(interpreter.segmentCount), c.expected[level - 1])
            << "level " << level;
      }
    }
  }
}

// Level 10000 of a doubling rule could never be drawn, so an answer within seconds shows that the
// count is computed from the rules. The table pins the border of 64 bits: the last level that
// fits, the first that does not, and a figure that never grows.
TEST_F(RenderTest, CountsLevel10000AtOnceAndSaysWhenPast64Bits) {
  struct Case {
    const char* label;
    std::function<void()> change;
    // Level L gives 2^(L-1) for X -> XX, 2^L - 1 for X -> XXH.
    const char* level1;
    const char* level64;
    const char* level65;
  };
  // With X -> XX the count doubles at each level, so level 64 gives 2^63 and level 65 gives 2^64,
  // one more than 64 bits hold. With X -> XXH it doubles and adds one, so level 64 gives 2^64 - 1,
  // which still fits and must be printed as a number, not as an overflow.
  const Case cases[] = {
      {"doubling",
       [] {
         SetRuleText(kSlotInitial, "X");
         SetRuleText(kSlotX, "XX");
       },
       "level 1: 1 segments", "level 64: 9223372036854775808 segments",
       "level 65: more than 18446744073709551615 segments"},
      {"doubling and one: exactly the largest 64-bit count",
       [] {
         SetRuleText(kSlotInitial, "X");
         SetRuleText(kSlotX, "XXH");
       },
       "level 1: 1 segments", "level 64: 18446744073709551615 segments",
       "level 65: more than 18446744073709551615 segments"},
      {"steady: D -> D", [] { SetRuleText(kSlotUpperD, "D"); }, "level 1: 3 segments",
       "level 64: 3 segments", "level 65: 3 segments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string path = WriteDocument(folder, "deep.ls", c.change);
    auto started = std::chrono::steady_clock::now();
    RunResult result = Run({path, "--count", "--level", "10000"});
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
    fs::remove(path);
    ASSERT_EQ(result.status, 0) << result.err;
    // The bound is generous for a slow machine, yet far below what walking the symbols of such a
    // figure would take.
    EXPECT_LT(seconds.count(), 10.0) << "no drawing behind the count";
    std::vector<std::string> lines = LinesOf(result.out);
    ASSERT_EQ(lines.size(), 10000u);
    // The segments; the steps after them are the interpreter's (another test).
    for (std::string& line : lines)
      line = line.substr(0, line.find(", "));
    // The text "level 64: " is ten characters long, so index 10 is the first digit of the count.
    // Only the steady case has a 3 there, and it is also the only one that starts with three
    // segments; the doubling cases start with one.
    EXPECT_EQ(lines[0],
              std::string("level 1: ") + (c.level64[10] == '3' ? "3" : "1") + " segments");
    EXPECT_EQ(lines[63], c.level64);
    EXPECT_EQ(lines[64], c.level65);
    // From level 65 on the wording no longer changes: a count past 64 bits stays past them, and
    // the steady figure stays at 3. The line for level 10000 is therefore that of level 65 with
    // the level replaced.
    std::string last = c.level65;
    last.replace(0, std::strlen("level 65"), "level 10000");
    EXPECT_EQ(lines[9999], last);
  }
}

TEST_F(RenderTest, CountComesBeforeTheDrawingAndTheLevelComesFromTheDocument) {
  std::string path = WriteDocument(folder, "doc.ls", [] { document.level = 2; });
  fs::path png = folder / "figure.png";
  // No --level is given, so the two count lines and the summary can only agree with the pattern if
  // the document's level 2 was taken instead of the default 3.
  RunResult result = Run({path, "--count", "--png", png.string()});
  ASSERT_EQ(result.status, 0) << result.err;
  // The summary adds up every level drawn: 3 + 12.
  EXPECT_TRUE(std::regex_match(
      result.out,
      std::regex("level 1: 3 segments, [0-9]+ steps\nlevel 2: 12 segments, [0-9]+ steps\n"
                 "15 segments in [0-9.]+ s\n")))
      << result.out;
  EXPECT_TRUE(fs::exists(png));
}

TEST_F(RenderTest, WritesTheDocumentBackWithTheLevelInForce) {
  std::string path = WriteDocument(folder, "in.ls", [] {
    document.level = 4;
    document.turnAngle = 25.7f;
    SetRuleText(kSlotUpperD, "D|D");
  });
  const std::string original = ReadWholeFile(path);
  struct Case {
    const char* label;
    std::vector<std::string> extra;
    const char* levelLine;
  };
  // Each level is searched together with the line after it, -100, because a lone 4 or 7 might turn
  // up in another field.
  const Case cases[] = {
      {"the document's level", {}, "\r\n4\r\n-100\r\n"},
      {"the level asked for", {"--level", "7"}, "\r\n7\r\n-100\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The output lies one folder deeper so that the name line can show that folders are stripped:
    // it must read copy, not sub/copy. The folder is made and removed for each case, so neither
    // case replaces the other's file.
    fs::create_directories(folder / "sub");
    fs::path out = folder / "sub" / "copy.ls";
    std::vector<std::string> arguments = {path, "--ls", out.string()};
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
    RunResult result = Run(arguments);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "") << "no drawing without --png";
    std::string bytes = ReadWholeFile(out);
    EXPECT_EQ(bytes.rfind("Tarvo File\r\ncopy\r\n", 0), 0u) << "base name without folders";
    EXPECT_NE(bytes.find(c.levelLine), std::string::npos) << bytes;
    // The angle is stored as a float, and the float nearest to 25.7 prints as 25.700001 with six
    // decimals. The rule D|D is followed by a closing |, so the bar inside the rule has to survive
    // next to the one that ends it.
    EXPECT_NE(bytes.find("\r\n25.700001\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\nD|D|\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\ncopy\r\n0002000000\r\n"), std::string::npos)
        << "the window size in force, 2 by default";
    if (c.extra.empty()) {
      // Only the base name line differs from the document read.
      EXPECT_EQ(bytes.substr(bytes.find("\r\n", 12)), original.substr(original.find("\r\n", 12)));
    }
    fs::remove_all(folder / "sub");
  }
}

TEST_F(RenderTest, DocumentsThatCannotBeUsedFailWithOneLine) {
  // The header differs from a real one only in the case of its letters, which is enough for the
  // file to be refused.
  WriteWholeFile(folder / "lower.ls", "tarvo file\r\n");
  struct Case {
    const char* label;
    std::vector<std::string> arguments;
  };
  const std::string png = (folder / "out.png").string();
  const std::string ls = (folder / "out.ls").string();
  const Case cases[] = {
      {"missing document", {(folder / "none.ls").string(), "--count"}},
      {"not a document", {(folder / "lower.ls").string(), "--png", png}},
      {"a folder as document", {folder.string(), "--ls", ls}},
      {"unwritable document output", {"--ls", (folder / "no" / "out.ls").string()}},
      {"document output fails after the PNG",
       {"--png", png, "--ls", (folder / "no" / "out.ls").string()}},
      {"missing ls", {"--ls"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RunResult result = Run(c.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.rfind("tarvo-render: ", 0), 0u) << result.err;
    std::vector<std::string> left = Leftovers();
    // The file made at the start of the test must be the only one there. In the row with two
    // outputs the PNG could have been written, so its absence shows that a failing document output
    // holds back the picture too.
    EXPECT_EQ(left, std::vector<std::string>{"lower.ls"}) << "no output file";
  }
}

}  // namespace

namespace {

// Adds nothing to RenderTest; it gives the export tests a name of their own to be selected by.
class RenderExportTest : public RenderTest {};

TEST_F(RenderExportTest, ExportsTheDeepestLevelAsTheProgramDoes) {
  fs::path qx = folder / "koch.qx";
  fs::path png = folder / "koch.png";
  RunResult result = Run({"--level", "3", "--qx", qx.string(), "--png", png.string()});
  ASSERT_EQ(result.status, 0) << result.err;
  // The summary and the export count different things: 63 adds up levels 1 to 3, while the export
  // below holds only the 48 segments of level 3. Two drawings would show here as a second line or
  // a larger sum.
  EXPECT_TRUE(std::regex_match(result.out, std::regex("63 segments in [0-9]+\\.[0-9]{3} s\n")))
      << "one drawing serves both outputs: " << result.out;
  std::string text = ReadWholeFile(qx);
  // The header, then the count of the deepest level's 48 segments.
  EXPECT_EQ(text.rfind("Quarlex Object File\r\n48\r\n", 0), 0u) << text.substr(0, 40);
  EXPECT_TRUE(fs::exists(png));
  fs::remove(qx);
  fs::remove(png);
  EXPECT_TRUE(Leftovers().empty());

  // An object file that cannot be written: an error, and no file of the run left.
  result = Run({"--qx", (folder / "missing" / "x.qx").string(), "--png", png.string()});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err.rfind("tarvo-render: ", 0), 0u) << result.err;
  EXPECT_TRUE(Leftovers().empty());
}

}  // namespace

namespace {

// ---- outputs that never destroy ------------------------------------------------

class RenderOutputTest : public RenderTest {};

// The older files a failing run must not touch, one for each output format. Each is filled with
// its own name, so two files swapped by mistake would be noticed as well as one overwritten.
const char* const kOlderFiles[] = {"good.qx",  "good.ls",  "good.png",
                                   "good.svg", "good.obj", "good.gif"};

TEST_F(RenderOutputTest, EveryOutputComesFromTheOneDrawing) {
  const fs::path png = folder / "k.png", svg = folder / "k.svg", obj = folder / "k.obj",
                 qx = folder / "k.qx", gif = folder / "k.gif";
  RunResult result = Run({"--level", "3", "--png", png.string(), "--svg", svg.string(), "--obj",
                          obj.string(), "--qx", qx.string(), "--gif", gif.string()});
  ASSERT_EQ(result.status, 0) << result.err;
  // Levels 1 to 3 drawn once: 3 + 12 + 48 segments.
  EXPECT_EQ(result.out.rfind("63 segments in ", 0), 0u) << result.out;
  EXPECT_EQ(ReadWholeFile(qx).rfind("Quarlex Object File\r\n48\r\n", 0), 0u);
  const std::string picture = ReadWholeFile(svg);
  EXPECT_EQ(picture.rfind("<?xml", 0), 0u);
  EXPECT_NE(picture.find("viewBox=\"1 1 399 399\""), std::string::npos);
  EXPECT_EQ(ReadWholeFile(gif).rfind("GIF89a", 0), 0u);
  const std::string lines = ReadWholeFile(obj);
  EXPECT_EQ(lines.rfind("# Tarvo figure: default.ls\n# level 3, turn angle 60 degrees\n", 0), 0u)
      << lines;
  // The snowflake is one closed run: 48 vertices and the start again.
  size_t vertices = 0;
  // The newline in the pattern ties the v to the start of a line, and the space after it leaves
  // out other records that begin with v. No vertex is missed at the very start, since the text
  // opens with a comment line, as checked above.
  for (size_t at = lines.find("\nv "); at != std::string::npos; at = lines.find("\nv ", at + 1))
    ++vertices;
  EXPECT_EQ(vertices, 49u);
  EXPECT_EQ(Leftovers(), (std::vector<std::string>{"k.gif", "k.obj", "k.png", "k.qx", "k.svg"}));
}

TEST_F(RenderOutputTest, AFailureLeavesEveryExistingFileAsItWas) {
  struct Case {
    const char* label;
    std::vector<std::string> arguments;  // names in the test's folder
  };
  // In each row one output points into nodir, which does not exist, while the others could be
  // written. The failing output comes last in the argument list, so handling the outputs one after
  // another would already have replaced the older files. One row names the input document itself
  // as an output.
  const Case cases[] = {
      {"an older export when the PNG fails", {"--qx", "good.qx", "--png", "nodir/x.png"}},
      {"an older document when the PNG fails", {"--ls", "good.ls", "--png", "nodir/x.png"}},
      {"the input document as an output", {"in.ls", "--qx", "in.ls", "--png", "nodir/x.png"}},
      {"an older PNG when the document fails", {"--png", "good.png", "--ls", "nodir/x.ls"}},
      {"everything when the export fails",
       {"--png", "good.png", "--ls", "good.ls", "--qx", "nodir/x.qx"}},
      {"everything when the SVG fails",
       {"--png", "good.png", "--obj", "good.obj", "--qx", "good.qx", "--svg", "nodir/x.svg"}},
      {"everything when the OBJ fails",
       {"--svg", "good.svg", "--qx", "good.qx", "--ls", "good.ls", "--obj", "nodir/x.obj"}},
      {"everything when the GIF fails",
       {"--png", "good.png", "--obj", "good.obj", "--svg", "good.svg", "--gif", "nodir/x.gif"}},
      {"an older GIF when the PNG fails", {"--gif", "good.gif", "--png", "nodir/x.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The older files are written anew for each case, so that damage done in one case is not
    // blamed on the next.
    for (const char* name : kOlderFiles)
      WriteWholeFile(folder / name, std::string("OLD ") + name);
    ASSERT_TRUE(WriteDocumentFile((folder / "in.ls").c_str(), "in.ls", 2));
    const std::string input = ReadWholeFile(folder / "in.ls");
    std::vector<std::string> arguments;
    // Only arguments that begin with two dashes are options; the others are file names and get the
    // test's folder put before them. Every file a row names is thus inside the folder that
    // Leftovers examines.
    for (const std::string& argument : c.arguments)
      arguments.push_back(argument.rfind("--", 0) == 0 ? argument : (folder / argument).string());
    RunResult result = Run(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.rfind("tarvo-render: cannot write", 0), 0u) << result.err;
    for (const char* name : kOlderFiles)
      EXPECT_EQ(ReadWholeFile(folder / name), std::string("OLD ") + name) << name;
    EXPECT_EQ(ReadWholeFile(folder / "in.ls"), input);
    EXPECT_EQ(Leftovers(), (std::vector<std::string>{"good.gif", "good.ls", "good.obj", "good.png",
                                                     "good.qx", "good.svg", "in.ls"}))
        << "no temporary left";
  }
}

// Temporary files are the run's own: made new, never over a file there.
TEST_F(RenderOutputTest, FilesNamedLikeTemporariesAreTheUsers) {
  // These are the output names with .tmp added, the names a simple scheme for temporaries would
  // choose. The run must succeed beside them, neither writing over them nor removing them when it
  // cleans up.
  const char* users[] = {"out.ls.tmp", "out.qx.tmp", "out.png.tmp"};
  for (const char* name : users)
    WriteWholeFile(folder / name, std::string("mine ") + name);
  RunResult result = Run({"--ls", (folder / "out.ls").string(), "--qx",
                          (folder / "out.qx").string(), "--png", (folder / "out.png").string()});
  ASSERT_EQ(result.status, 0) << result.err;
  for (const char* name : users)
    EXPECT_EQ(ReadWholeFile(folder / name), std::string("mine ") + name) << name;
  EXPECT_EQ(ReadWholeFile(folder / "out.qx").rfind("Quarlex Object File\r\n48\r\n", 0), 0u);
  EXPECT_EQ(Leftovers(), (std::vector<std::string>{"out.ls", "out.ls.tmp", "out.png", "out.png.tmp",
                                                   "out.qx", "out.qx.tmp"}));
}

// A name the system allows is a name every output can be written under.
TEST_F(RenderOutputTest, TheLongestNamesCanBeWritten) {
  // The lengths are those of the whole name: the stem is shorter by the three characters of .ls or
  // .qx, or the four of .png. At 255 bytes, the usual limit for a name, there is no room to form a
  // temporary's name by adding a suffix to the target's.
  for (size_t length : {245u, 250u, 252u, 255u}) {
    SCOPED_TRACE(length);
    const std::string stem(length - 3, 'n');
    const fs::path ls = folder / (stem + ".ls"), qx = folder / (stem + ".qx");
    const fs::path png = folder / (std::string(length - 4, 'p') + ".png");
    RunResult result = Run({"--ls", ls.string(), "--qx", qx.string(), "--png", png.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(ReadWholeFile(ls).rfind("Tarvo File\r\n", 0), 0u);
    EXPECT_EQ(ReadWholeFile(qx).rfind("Quarlex Object File\r\n", 0), 0u);
    EXPECT_TRUE(fs::exists(png));
    EXPECT_EQ(Leftovers().size(), 3u) << "no temporary left";
    fs::remove(ls);
    fs::remove(qx);
    fs::remove(png);
  }
}

// A file size limit is a full disk: a message, status 2, nothing left behind.
TEST_F(RenderOutputTest, AFileSizeLimitIsReportedAsAFullDisk) {
  struct Case {
    const char* label;
    const char* option;
    const char* name;
  };
  const Case cases[] = {
      {"export", "--qx", "big.qx"},
      {"document", "--ls", "big.ls"},
      {"PNG", "--png", "big.png"},
      {"GIF", "--gif", "big.gif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteWholeFile(folder / c.name, "OLD");
    // Level 5 exports 768 objects, far more than 600 bytes; the document
    // holds a long rule.
    const std::string document = (folder / "long.ls").string();
    // The long rules serve the --ls row, since the document is written back with them and has to
    // pass the limit of 600 bytes. The input file itself is written by the test, outside the
    // limit, and is only read by tarvo-render.
    for (int slot = kSlotL; slot <= kSlotT; ++slot)
      SetRuleText(slot, std::string(127, 'F').c_str());
    ASSERT_TRUE(WriteDocumentFile(document.c_str(), "long.ls", 5));
    ResetDocument();
    RunResult result =
        Run({document, c.option, (folder / c.name).string()}, "prlimit --fsize=600 ");
    // A write past the file size limit raises SIGXFSZ, which ends a process by default. Only when
    // that signal is ignored or handled does the write fail with the error "File too large", so
    // status 2 and that text belong together.
    EXPECT_EQ(result.status, 2) << "not killed by the signal";
    EXPECT_NE(result.err.find("tarvo-render: cannot write"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("File too large"), std::string::npos) << result.err;
    EXPECT_EQ(ReadWholeFile(folder / c.name), "OLD");
    EXPECT_EQ(Leftovers(), (std::vector<std::string>{c.name, "long.ls"})) << "no temporary left";
    fs::remove(folder / c.name);
  }
}

TEST_F(RenderOutputTest, LevelsAreDecimalDigitsAndTwoDashesEndTheOptions) {
  struct Case {
    const char* level;
    int status;
  };
  // A leading zero is accepted, but spaces, signs and a hexadecimal prefix are not, so -0 is
  // refused although its value would be in range. The last row has twenty digits and is more than
  // 64 bits hold; it must be refused, not wrapped to some smaller level.
  const Case cases[] = {{"5", 0},   {"05", 0}, {" 5", 2},
                        {"+3", 2},  {"5 ", 2}, {"-0", 2},
                        {"0x5", 2}, {"", 2},   {"99999999999999999999", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.level + "'");
    RunResult result = Run({"--count", "--level", c.level});
    EXPECT_EQ(result.status, c.status) << result.err;
    if (c.status == 0) {
      EXPECT_EQ(LinesOf(result.out).size(), 5u);
    }
  }
  // A document whose name starts with a dash.
  SetRuleText(kSlotInitial, "DD");
  SetRuleText(kSlotUpperD, "D");
  ASSERT_TRUE(WriteDocumentFile((folder / "-x.ls").c_str(), "-x.ls", 2));
  // The name has to reach the program with its dash in front, which a full path would hide, so the
  // runs start inside the folder. The old current folder is restored before any check and before
  // TearDown removes the folder.
  const std::string here = fs::current_path();
  fs::current_path(folder);
  RunResult dashed = Run({"--count", "--", "-x.ls"});
  RunResult unknown = Run({"--count", "-x.ls"});
  fs::current_path(here);
  EXPECT_EQ(dashed.status, 0) << dashed.err;
  // Steps count every symbol walked on the way down. Level 1 walks the two D; level 2 walks them
  // again and then the one D each expands to, 2 + 2 = 4, while only the deepest two are drawn.
  EXPECT_EQ(dashed.out, "level 1: 2 segments, 2 steps\nlevel 2: 2 segments, 4 steps\n");
  EXPECT_EQ(unknown.status, 2) << "without --, an option";
  RunResult two = Run({"--count", "--", (folder / "-x.ls").string(), "--level"});
  EXPECT_EQ(two.status, 2) << "after --, every argument is a document: " << two.err;
}

// Memory stays flat whatever the document: /dev/zero, a fifo that never
// ends, a huge line. The maximum resident size of the child is that of the
// largest child run so far, so this test runs the small ones only.
TEST_F(RenderOutputTest, DocumentsWithoutEndFailWithTheDocumentsLineAndFlatMemory) {
  ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* label;
    std::string prefix;
    std::string document;
  };
  // The writer of the second row runs in the background because opening a fifo for writing waits
  // for a reader. Its header is a valid start, so the refusal has to come from what follows. When
  // the reader is gone, the next write to the fifo ends the writer.
  const Case cases[] = {
      {"/dev/zero", "", "/dev/zero"},
      {"a fifo with a header and then zeros",
       "(printf 'Tarvo File\\nx\\n'; cat /dev/zero) >" + ShellQuote((folder / "fifo").string()) +
           " 2>/dev/null & ",
       (folder / "fifo").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RunResult result = Run({c.document, "--count"}, c.prefix);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "tarvo-render: cannot read document: " + c.document + "\n");
    EXPECT_EQ(result.out, "");
  }
  // These figures cover children that have been waited for and, through them, their own children,
  // so tarvo-render is included although a shell started it. The limit of 400 * 1024 kilobytes is
  // 400 MB.
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  EXPECT_LT(usage.ru_maxrss, 400 * 1024) << "kilobytes: no growing buffer";
}

// ---- the program's own rules ---------------------------------------------------

TEST_F(RenderOutputTest, ValuesAreReadBackThroughTheControlWindowsLimits) {
  struct Case {
    const char* label;
    std::function<void()> change;
    const char* levelLine;
    const char* angleLine;
  };
  // Each expected text includes the neighbouring lines, since a bare 0 or 3 stands in several
  // places of a document. A value outside the range becomes the nearest limit: -60 gives 0, 400.5
  // gives 360, 10001 gives 10000 and -5 gives 0.
  const Case cases[] = {
      {"turn angle below 0", [] { document.turnAngle = -60.0f; }, "\r\n3\r\n-100\r\n",
       "\r\n0\r\n0.000000\r\n3.000000\r\n"},
      {"turn angle above 360", [] { document.turnAngle = 400.5f; }, "\r\n3\r\n-100\r\n",
       "\r\n0\r\n360.000000\r\n3.000000\r\n"},
      {"level above 10000", [] { document.level = 10001; }, "\r\n10000\r\n-100\r\n",
       "\r\n0\r\n60.000000\r\n"},
      {"level below 0", [] { document.level = -5; }, "\r\n0\r\n-100\r\n", "\r\n0\r\n60.000000\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string path = WriteDocument(folder, "limits.ls", c.change);
    fs::path out = folder / "out.ls";
    RunResult result = Run({path, "--ls", out.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    std::string bytes = ReadWholeFile(out);
    EXPECT_NE(bytes.find(c.levelLine), std::string::npos) << bytes;
    EXPECT_NE(bytes.find(c.angleLine), std::string::npos) << bytes;
  }
  // Level 32767 would take minutes; the count shows the level drawn.
  std::string path = WriteDocument(folder, "deep.ls", [] { document.level = 32767; });
  RunResult result = Run({path, "--count"});
  ASSERT_EQ(result.status, 0) << result.err;
  // The count prints one line for each level, so 10000 lines show that a level read from a
  // document is held to the same limit as one given by --level, though it is cut down here and not
  // refused.
  EXPECT_EQ(LinesOf(result.out).size(), 10000u);
}

// As the program starts, as without a preferences file: a document that
// ends before its preference text leaves the start text.
// A document that is a fifo, a folder or a device is refused at once:
// nothing waits for a writer that never comes.
TEST_F(RenderOutputTest, ADocumentThatIsNoRegularFileIsRefusedAtOnce) {
  // Nobody opens this fifo for writing, so a plain open for reading would block for good. The
  // other two paths can be opened without waiting and must be refused for what they are.
  const fs::path fifo = folder / "p.ls";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(folder / "f.ls");
  for (const fs::path& path : {fifo, folder / "f.ls", fs::path("/dev/null")}) {
    SCOPED_TRACE(path.string());
    // Ten seconds for what answers at once: a wait would end in timeout's 124.
    RunResult result = Run({"--count", path.string()}, "timeout 10 ");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("cannot read document"), std::string::npos) << result.err;
  }
  fs::remove(fifo);
  fs::remove(folder / "f.ls");
}

TEST_F(RenderOutputTest, StartsFromTheProgramsStartState) {
  // Every numeric line and no rule: the window size is the program's, the
  // rules are empty.
  WriteWholeFile(folder / "norules.ls",
                 "Tarvo File\r\nnorules\r\n1000000000\r\npt\r\n3\r\n-100\r\n-50\r\n0\r\n0\r\n"
                 "90\r\n0\r\n60\r\n3\r\n0\r\n0\r\n200\r\n0\r\n0\r\n0\r\n300\r\n");
  fs::path out = folder / "out.ls";
  RunResult result = Run({(folder / "norules.ls").string(), "--ls", out.string()});
  ASSERT_EQ(result.status, 0) << result.err;
  // The fourth digit of the flag line goes from 0 in the input to 2 in the output: the window size
  // in force is written, not the one read. The first digit and the text pt are carried over as
  // they were.
  EXPECT_EQ(ReadWholeFile(out).rfind("Tarvo File\r\nout\r\n1002000000\r\npt\r\n3\r\n", 0), 0u)
      << ReadWholeFile(out);
  // The last number, given as 300, comes back with six decimals. An empty rule is written as a
  // line with only the closing |, so two such lines in a row show that the default figure's rules
  // did not slip in for the missing ones.
  EXPECT_NE(ReadWholeFile(out).find("300.000000\r\n|\r\n|\r\n"), std::string::npos);
  // A file that ends before its numbers are whole is no document.
  WriteWholeFile(folder / "short.ls", "Tarvo File\r\nshort\r\n1000000000\r\n");
  result = Run({(folder / "short.ls").string(), "--ls", out.string()});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("cannot read document"), std::string::npos) << result.err;
}

}  // namespace
