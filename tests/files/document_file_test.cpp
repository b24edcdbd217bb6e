// The document file: exact bytes, round trips, the header test, damaged and
// short files, and saves that cannot write their file.
#include "files/document_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/document.h"
#include "platform/bounded_text.h"
#include "shell/drawing.h"
#include "shell/file_commands.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "tests/support/commands.h"
#include "tests/support/files.h"
#include "tests/support/input_steps.h"
#include "tests/support/shell_fixture.h"
#include "toolkit/dialogs/dialog_items.h"
#include "tools/control_values.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR and LF exactly as the test gives them. The stream closes when the function
// returns, so the bytes are in the file before a test reads it.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A short folder of its own: file names must fit 79 characters.
fs::path TestFolder() {
  // The process number keeps test programs that run at the same time apart. The folder is emptied
  // first, because an earlier process may have had the same number and left files behind.
  fs::path folder = fs::path("/tmp") / ("tdf" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void UsePreferences() {
  const uint8_t flags[kPreferenceFlagCount] = {1, 0, 0, 2, 0, 0, 0, 0, 0, 7};
  std::memcpy(document.preferenceFlags, flags, sizeof flags);
  CopyText(document.preferenceText, "11:00pm");
}

// A document a refused read must leave as it is: level 9, initial string
// "before".
void UseKnownDocument() {
  ResetDocument();
  UsePreferences();
  document.level = 9;
  SetRuleText(kSlotInitial, "before");
}

// The default document's lines 4 to 28, after the base name and the digits.
const char kDefaultBody[] =
    "11:00pm\r\n3\r\n-100\r\n-50\r\n0\r\n0\r\n90\r\n0\r\n"
    "60.000000\r\n3.000000\r\n0.000000\r\n0.000000\r\n200.000000\r\n"
    "0.000000\r\n0.000000\r\n0.000000\r\n300.000000\r\n"
    "D--D--D|\r\n|\r\nD+D--D+D|\r\n|\r\n|\r\n|\r\n|\r\n|\r\n";

// Gives each test the default document with known preferences and an empty folder of its own. The
// preferences are set after ResetDocument so that the reset can't undo them, and the folder goes
// away again before the engine's own teardown.
class DocumentFileTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetDocument();
    UsePreferences();
    folder = TestFolder();
  }
  void TearDown() override {
    fs::remove_all(folder);
    EngineTest::TearDown();
  }
  // Returns a string by value. A caller that needs the pointer from c_str() beyond one call must
  // keep the string in a variable first, as most tests here do with path.
  std::string Path(const char* name) const { return (folder / name).string(); }

  fs::path folder;
};

TEST_F(DocumentFileTest, WritesTheDefaultDocumentLineByLine) {
  struct Case {
    const char* label;
    const char* name;
    const char* baseLine;
  };
  const Case cases[] = {
      {"default name", "default.ls", "default"},
      {"a.ls gives a", "a.ls", "a"},
      {"ab gives an empty line", "ab", ""},
      {"three characters give an empty line", "abc", ""},
      {"empty name", "", ""},
  };
  for (const Case& c : cases) {
    std::string path = Path("out.ls");
    ASSERT_TRUE(WriteDocumentFile(path.c_str(), c.name, document.level)) << c.label;
    EXPECT_EQ(ReadWholeFile(path),
              std::string("Tarvo File\r\n") + c.baseLine + "\r\n1002000007\r\n" + kDefaultBody)
        << c.label;
    EXPECT_FALSE(fs::exists(path + ".tmp")) << c.label;
  }
}

TEST_F(DocumentFileTest, WritesTheGivenLevelAndCutsTheTextAtANewline) {
  CopyText(document.preferenceText, "first\nsecond");
  std::string path = Path("out.ls");
  // The level given here, 7, differs from the document's 3, so the bytes show which of the two was
  // written.
  ASSERT_TRUE(WriteDocumentFile(path.c_str(), "out.ls", 7));
  std::string bytes = ReadWholeFile(path);
  EXPECT_NE(bytes.find("\r\n1002000007\r\nfirst\r\n7\r\n-100\r\n"), std::string::npos) << bytes;
  EXPECT_EQ(document.level, 3) << "the document's own level is not changed";
}

// Writes a document, loads it over a different one and writes it again. Equal bytes show that
// nothing is lost beyond what the text form itself rounds, and the field checks in between show
// that the values really came from the file.
TEST_F(DocumentFileTest, SaveLoadSaveGivesTheSameBytes) {
  struct Case {
    const char* label;
    std::function<void()> change;
  };
  // As long as a rule slot allows. The closing bar that the file adds makes the line one character
  // longer than the slot's text, so the reader must not count the bar against the limit.
  const std::string longRule(kMaxRuleLength, 'D');
  const Case cases[] = {
      {"default", [] {}},
      {"empty T rule, filled others",
       [] {
         // An empty rule is written as a bar alone, so the line is still there and the slots after
         // it stay in step.
         SetRuleText(kSlotInitial, "X");
         SetRuleText(kSlotX, "X+YF+");
         SetRuleText(kSlotY, "-FX-Y");
         SetRuleText(kSlotT, "");
       }},
      {"vertical bar inside a rule", [] { SetRuleText(kSlotUpperD, "D|D[|D]|"); }},
      {"bars only", [] { SetRuleText(kSlotL, "||"); }},
      {"trailing spaces", [] { SetRuleText(kSlotR, "R+  "); }},
      {"127-character rule", [&] { SetRuleText(kSlotUpperD, longRule.c_str()); }},
      {"turn angle 22.5", [] { document.turnAngle = 22.5f; }},
      {"turn angle 25.7 and divisors",
       [] {
         document.turnAngle = 25.7f;
         document.divisor1 = 1.5f;
         document.divisor2 = 0.7f;
         document.divisor3 = 1.3f;
       }},
      {"view angles and zoom",
       [] {
         document.viewAngleY = 4.712389;
         document.viewAngleX = 0.2617992;
         document.viewAngleZ = 6.0;
         document.zoom = 1250.5f;
       }},
      {"negative start values and level 0",
       [] {
         document.level = 0;
         // The two ends of the 16-bit range, which must come back without being cut or wrapped.
         document.startX = -32768;
         document.startY = 32767;
         document.startZ = -1;
         document.startHeadingXZ = 360;
         document.startHeadingXY = 45;
         document.startHeadingYZ = 270;
       }},
      {"longest preference text",
       [] { CopyText(document.preferenceText, std::string(79, 'p').c_str()); }},
  };
  for (const Case& c : cases) {
    ResetDocument();
    UsePreferences();
    c.change();
    const std::string first = Path("first.ls"), second = Path("second.ls");
    ASSERT_TRUE(WriteDocumentFile(first.c_str(), "first.ls", document.level)) << c.label;
    // A full copy, because the document itself is overwritten before the comparison.
    const LSystemDocument saved = document;
    // Load over a different document, so that nothing passes by staying put.
    ResetDocument();
    document.preferenceFlags[kWindowSizeIndexByte] = 2;  // the program's window size stays
    SetRuleText(kSlotT, "TTT");
    document.turnAngle = 1.0f;
    document.zoom = 1.0f;
    document.startX = 5;
    ASSERT_TRUE(ReadDocumentFile(first.c_str())) << c.label;
    for (int slot = kSlotInitial; slot <= kSlotT; ++slot)
      EXPECT_STREQ(document.ruleTable[slot], saved.ruleTable[slot]) << c.label << " slot " << slot;
    EXPECT_EQ(document.turnAngle, saved.turnAngle) << c.label;
    EXPECT_EQ(document.startX, saved.startX) << c.label;
    EXPECT_EQ(document.level, saved.level) << c.label;
    EXPECT_EQ(document.zoom, saved.zoom) << c.label;
    EXPECT_STREQ(document.preferenceText, saved.preferenceText) << c.label;
    ASSERT_TRUE(WriteDocumentFile(second.c_str(), "first.ls", document.level)) << c.label;
    EXPECT_EQ(ReadWholeFile(second), ReadWholeFile(first)) << c.label;
  }
}

// The first five characters decide, and case counts: TarvoXYZ is read, while Tarv and tarvo file
// are refused. A refused file must leave the preference text, the level and the rules as they
// were.
TEST_F(DocumentFileTest, HeaderDecidesWhetherTheFileIsRead) {
  struct Case {
    const char* label;
    const char* firstLine;
    bool read;
  };
  const Case cases[] = {
      {"the header", "Tarvo File", true},
      {"longer word", "TarvoXYZ", true},
      {"the word alone", "Tarvo", true},
      {"lower case", "tarvo file", false},
      {"upper case", "TARVO FILE", false},
      {"too short", "Tarv", false},
      {"leading space", " Tarvo File", false},
      {"empty line", "", false},
      {"another program's file", "Quarlex Object File", false},
  };
  const std::string body = std::string(
      "x\r\n1002000007\r\nloaded\r\n5\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
      "1\r\n1\r\n1\r\n1\r\n1\r\n0\r\n0\r\n0\r\n300\r\n");
  for (const Case& c : cases) {
    ResetDocument();
    CopyText(document.preferenceText, "before");
    document.level = 9;
    std::string path = Path("header.ls");
    WriteBytes(path, std::string(c.firstLine) + "\r\n" + body);
    // A marker value: if the read copied the document into savedDocument, the 42 would be gone.
    savedDocument.level = 42;
    EXPECT_EQ(ReadDocumentFile(path.c_str()), c.read) << c.label;
    EXPECT_STREQ(document.preferenceText, c.read ? "loaded" : "before") << c.label;
    EXPECT_EQ(document.level, c.read ? 5 : 9) << c.label;
    EXPECT_STREQ(document.ruleTable[kSlotInitial], c.read ? "" : "D--D--D") << c.label;
    EXPECT_EQ(savedDocument.level, 42) << c.label << ": the program decides what was saved";
  }
  ResetDocument();
  EXPECT_FALSE(ReadDocumentFile(Path("missing.ls").c_str()));
  WriteBytes(Path("empty.ls"), "");
  EXPECT_FALSE(ReadDocumentFile(Path("empty.ls").c_str()));
  EXPECT_STREQ(document.ruleTable[kSlotUpperD], "D+D--D+D") << "nothing changed";
}

// A whole file from its lines, each closed by end.
std::string FileOf(std::initializer_list<std::string> lines, const char* end = "\r\n") {
  std::string text;
  for (const std::string& line : lines)
    text += line + end;
  return text;
}

// The text with every line end replaced by end.
std::string LineEnds(const std::string& text, const char* end) {
  // Walks the text and copies it character by character except at a CR LF pair, where the extra
  // step skips the LF. At the last character the comparison sees a one-character piece, which
  // can't match the pair, so nothing past the end is read.
  std::string replaced;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "\r\n") == 0) {
      replaced += end;
      ++at;
    } else {
      replaced += text[at];
    }
  }
  return replaced;
}

// Each case starts from level 9, turn angle 12 and the text "before", values that the good file
// doesn't hold. A check can thus tell a value that was loaded from one that was left alone.
TEST_F(DocumentFileTest, DamagedAndShortFilesLoadWhatTheyCan) {
  struct Case {
    const char* label;
    std::string bytes;
    std::function<void()> check;
  };
  const std::string rule200(200, 'D');
  const std::string text300(300, 't');
  const std::string good = FileOf(
      {"Tarvo File", "n",    "1002000007", "pt",  "4",    "1",     "2",   "3",   "10",  "20",
       "30",         "45.5", "2.0",        "0.5", "0.25", "100.0", "0.1", "0.2", "0.3", "500.0",
       "X|",         "d|",   "D|",         "L|",  "R|",   "X|",    "Y|",  "T|"});
  // Lines of the good file with one replaced (by number from 1).
  auto with = [&](int number, const std::string& line) {
    std::string bytes;
    std::istringstream in(good);
    std::string each;
    // Reading up to LF leaves the CR at the end of each line, so a line that is kept needs only
    // its LF back, while the replacement gets both. with(4, "pt\r") therefore ends in CR CR LF.
    for (int n = 1; std::getline(in, each); ++n)
      bytes += (n == number ? line + "\r" : each) + "\n";
    return bytes;
  };
  // The good file's first count lines.
  auto first = [&](int count) {
    std::string bytes;
    std::istringstream in(good);
    std::string each;
    for (int n = 1; n <= count && std::getline(in, each); ++n)
      bytes += each + "\n";
    return bytes;
  };
  // The cases rest on a few rules of the reader. A damaged number leaves its field alone and uses
  // up its line. A rule ends at the last bar of its line, so D|D|  junk gives D|D, and without a
  // bar the whole line counts. Rules the file doesn't reach become empty.
  const Case cases[] = {
      {"good file", good,
       [] {
         EXPECT_EQ(document.level, 4);
         EXPECT_EQ(document.startHeadingXZ, 10);
         EXPECT_EQ(document.startHeadingXY, 20);
         EXPECT_EQ(document.startHeadingYZ, 30);
         EXPECT_EQ(document.turnAngle, 45.5f);
         EXPECT_EQ(document.stepLength, 100.0f);
         // The text is read as a float and then widened, so the result is the float nearest to 0.1
         // and not the double nearest to it. Comparing with plain 0.1 would fail.
         EXPECT_EQ(document.viewAngleY, static_cast<double>(0.1f)) << "through a float";
         EXPECT_EQ(document.viewAngleZ, static_cast<double>(0.3f));
         EXPECT_EQ(document.zoom, 500.0f);
         EXPECT_STREQ(document.ruleTable[kSlotT], "T");
       }},
      {"bare line feeds", LineEnds(good, "\n"),
       [] {
         EXPECT_EQ(document.level, 4);
         EXPECT_STREQ(document.ruleTable[kSlotT], "T");
       }},
      {"carriage returns alone", LineEnds(good, "\r"),
       [] {
         EXPECT_EQ(document.level, 4);
         EXPECT_EQ(document.zoom, 500.0f);
         EXPECT_STREQ(document.ruleTable[kSlotT], "T");
       }},
      {"a CR doubled before the LF", with(4, "pt\r"),
       [] {
         EXPECT_STREQ(document.preferenceText, "pt");
         EXPECT_EQ(document.level, 9) << "the empty line between the CRs is line 5";
         EXPECT_EQ(document.startX, 4) << "the level's line comes next";
       }},
      {"a byte-order mark before the header", "\xEF\xBB\xBF" + good,
       [] { EXPECT_EQ(document.level, 4); }},
      {"a rule cut mid-line at the end", first(20) + "D[+D",
       [] {
         EXPECT_STREQ(document.ruleTable[kSlotInitial], "D[+D") << "kept as far as it goes";
         EXPECT_STREQ(document.ruleTable[kSlotLowerD], "");
       }},
      {"ends after its numbers", first(20),
       [] {
         EXPECT_EQ(document.zoom, 500.0f);
         for (int slot = kSlotInitial; slot <= kSlotT; ++slot)
           EXPECT_STREQ(document.ruleTable[slot], "") << "slot " << slot;
       }},
      {"the last number without its line end", first(19) + "500.0",
       [] { EXPECT_EQ(document.zoom, 500.0f); }},
      {"letters for the turn angle", with(12, "sixty"),
       [] {
         EXPECT_EQ(document.turnAngle, 12.0f) << "unchanged";
         EXPECT_EQ(document.divisor1, 2.0f) << "the next line still in step";
       }},
      {"letters for the level", with(5, "many"), [] { EXPECT_EQ(document.level, 9); }},
      {"number followed by text", with(5, "12abc"), [] { EXPECT_EQ(document.level, 12); }},
      {"number at the 79th character", with(5, std::string(78, ' ') + "7"),
       [] { EXPECT_EQ(document.level, 7); }},
      {"number past the 79th character", with(5, std::string(79, ' ') + "7"),
       [] {
         // The 79 spaces fill the part of the line that is kept, so the 7 in column 80 is cut off
         // and no number is left. With 78 spaces, in the case before, the 7 is the last character
         // kept.
         EXPECT_EQ(document.level, 9) << "unchanged";
         EXPECT_EQ(document.startX, 1) << "the next line still in step";
       }},
      {"level beyond 16 bits", with(5, "99999999999999999999"),
       [] { EXPECT_EQ(document.level, 32767); }},
      {"long preference text", with(4, text300),
       [&] {
         EXPECT_EQ(std::string(document.preferenceText), text300.substr(0, 79));
         EXPECT_EQ(document.level, 4) << "the next line still in step";
       }},
      {"short digit line", with(3, "12"),
       [] {
         // Digits are taken by position. The two given fill bytes 0 and 1, and the bytes after
         // them become 0, except for the window size, which the file doesn't set.
         EXPECT_EQ(document.preferenceFlags[0], 1);
         EXPECT_EQ(document.preferenceFlags[1], 2);
         EXPECT_EQ(document.preferenceFlags[2], 0) << "missing, not taken from line 4";
         EXPECT_EQ(document.preferenceFlags[9], 0);
         EXPECT_STREQ(document.preferenceText, "pt");
       }},
      {"non-digits in the digit line", with(3, "1x3-5 7a9z"),
       [] {
         // Each of the ten characters stands for the byte at its own position, and one that is no
         // digit gives 0 without moving the others. Position 3 holds the minus sign but is the
         // window size, so it keeps the 2 from UsePreferences.
         const uint8_t expected[] = {1, 0, 3, 2, 5, 0, 7, 0, 9, 0};
         for (int i = 0; i < kPreferenceFlagCount; ++i)
           EXPECT_EQ(document.preferenceFlags[i], expected[i]) << "byte " << i;
       }},
      {"window size never from the file", with(3, "0000000000"),
       [] { EXPECT_EQ(document.preferenceFlags[kWindowSizeIndexByte], 2); }},
      {"long digit line", with(3, "9876543210999"),
       [] {
         EXPECT_EQ(document.preferenceFlags[0], 9);
         EXPECT_EQ(document.preferenceFlags[9], 0);
         EXPECT_STREQ(document.preferenceText, "pt");
       }},
      {"long rule", with(22, rule200 + "|"),
       [&] {
         EXPECT_EQ(std::string(document.ruleTable[kSlotLowerD]), rule200.substr(0, 127));
         EXPECT_STREQ(document.ruleTable[kSlotUpperD], "D") << "the next line still in step";
       }},
      {"long rule without its bar", with(22, rule200),
       [&] { EXPECT_EQ(std::string(document.ruleTable[kSlotLowerD]), rule200.substr(0, 127)); }},
      {"rule without its bar", with(23, "D+D"),
       [] { EXPECT_STREQ(document.ruleTable[kSlotUpperD], "D+D"); }},
      {"text after the last bar", with(23, "D|D|  junk"),
       [] { EXPECT_STREQ(document.ruleTable[kSlotUpperD], "D|D"); }},
      {"ends after three rules", first(23),
       [] {
         EXPECT_STREQ(document.ruleTable[kSlotUpperD], "D");
         EXPECT_STREQ(document.ruleTable[kSlotL], "");
         EXPECT_EQ(document.zoom, 500.0f);
       }},
      {"last line without its line end", first(27) + "T|",
       [] { EXPECT_STREQ(document.ruleTable[kSlotT], "T"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ResetDocument();
    UsePreferences();
    CopyText(document.preferenceText, "before");
    document.level = 9;
    document.turnAngle = 12.0f;
    std::string path = Path("damaged.ls");
    WriteBytes(path, c.bytes);
    ASSERT_TRUE(ReadDocumentFile(path.c_str()));
    c.check();
    // Goes over the whole table, not just the slots a file fills, so that a long rule that ran
    // into a neighbouring slot would show.
    for (int slot = 0; slot < kRuleSlotCount; ++slot)
      EXPECT_LE(std::strlen(document.ruleTable[slot]), 127u);
    EXPECT_LE(std::strlen(document.preferenceText), 79u);
  }
}

// A file that ends before its sixteen numbers (line 20) is no document,
// whatever comes before: the document stays as it was.
TEST_F(DocumentFileTest, FilesThatEndBeforeTheirNumbersAreRefused) {
  const std::string good = FileOf(
      {"Tarvo File", "n",   "1002000007", "pt",   "4",     "1",   "2",   "3",   "10",    "20", "30",
       "45.5",       "2.0", "0.5",        "0.25", "100.0", "0.1", "0.2", "0.3", "500.0", "X|"});
  struct Case {
    std::string label;
    std::string bytes;
  };
  std::vector<Case> cases = {{"cut after six bytes", good.substr(0, 6)},
                             {"the header without its line end", "Tarvo File"}};
  // Moves on from one pass to the next, so each search finds the following line end. Adding 2
  // steps over CR LF, and the cut text keeps the end of its last line.
  size_t lineStart = 0;
  for (int lines = 1; lines < 20; ++lines) {
    lineStart = good.find("\r\n", lineStart) + 2;
    cases.push_back({"the first " + std::to_string(lines) + " lines", good.substr(0, lineStart)});
  }
  // A valid header and then noise with fewer line ends than a document has.
  std::string noise;
  // A fixed start value makes the noise the same on each run, so a failure can be repeated.
  uint32_t state = 7;
  while (noise.size() < 600) {
    state = state * 1103515245u + 12345u;
    char c = static_cast<char>(state >> 24);
    // Both line end characters are left out, because the reader takes a lone CR as a line end too.
    // The only ends are the LFs added below when the length reaches 100, 200 and so on up to 600,
    // which leaves the file far short of twenty lines.
    if (c != '\n' && c != '\r') noise += c;
    if (noise.size() % 100 == 0) noise += '\n';
  }
  cases.push_back({"600 bytes of noise after the header", "Tarvo File\r\n" + noise});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    UseKnownDocument();
    const std::string path = Path("short.ls");
    WriteBytes(path, c.bytes);
    EXPECT_FALSE(ReadDocumentFile(path.c_str()));
    EXPECT_EQ(document.level, 9);
    EXPECT_STREQ(document.ruleTable[kSlotInitial], "before");
    EXPECT_STREQ(document.ruleTable[kSlotUpperD], "D+D--D+D");
    EXPECT_STREQ(document.preferenceText, "11:00pm");
  }
  // The whole numeric block is enough.
  WriteBytes(Path("short.ls"), good.substr(0, good.find("X|")));
  // The cut is just before the initial string, so the file has its twenty lines and no rule.
  // Together with the nineteen-line case above this fixes the limit from both sides.
  EXPECT_TRUE(ReadDocumentFile(Path("short.ls").c_str()));
}

// A document's name goes on line 2 with its control characters replaced,
// the preference text on line 4 up to a line end: neither can shift the
// lines after them.
TEST_F(DocumentFileTest, ControlCharactersInTheNameCannotSplitLineTwo) {
  struct Case {
    const char* label;
    std::string name;
    std::string line;  // line 2 as written
  };
  // Each control character becomes one underscore, so CR LF and DEL give three. The byte e9 is
  // negative where char is signed, and a plain test for values below a space would wrongly replace
  // it there.
  const Case cases[] = {
      {"a line feed", "bad\nname.ls", "bad_name"},
      {"a carriage return and a tab", "a\rb\tc.ls", "a_b_c"},
      {"CR LF and DEL", "x\r\n\x7fy.ls", "x___y"},
      {"letters beyond ASCII stay", "caf\xe9.ls", "caf\xe9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ResetDocument();
    UsePreferences();
    document.level = 6;
    CopyText(document.preferenceText, "note\rmore");
    const std::string path = Path("named.ls");
    ASSERT_TRUE(WriteDocumentFile(path.c_str(), c.name.c_str(), document.level));
    const std::string bytes = ReadWholeFile(path);
    EXPECT_EQ(bytes.rfind("Tarvo File\r\n" + c.line + "\r\n1002000007\r\nnote\r\n6\r\n", 0), 0u)
        << bytes;
    // Set to something other than the 6 in the file, so that the check below can't pass on the old
    // value.
    document.level = 1;
    ASSERT_TRUE(ReadDocumentFile(path.c_str()));
    EXPECT_EQ(document.level, 6) << "line 5 is still the level";
    EXPECT_STREQ(document.ruleTable[kSlotUpperD], "D+D--D+D");
  }
}

// A fifo, a folder or a device is no document: refused at once, never
// waited on.
TEST_F(DocumentFileTest, OnlyRegularFilesAreRead) {
  const std::string fifo = Path("pipe.ls");
  // Nothing opens the other end of this fifo, so a plain blocking open for reading would hang the
  // test instead of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folderName = Path("folder.ls");
  fs::create_directory(folderName);
  for (const std::string& path : {fifo, folderName, std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    ResetDocument();
    document.level = 9;
    EXPECT_FALSE(ReadDocumentFile(path.c_str()));
    EXPECT_EQ(document.level, 9);
  }
}

// Lines are kept only as far as their fields hold and the file is read no
// further than a megabyte, so that no input makes memory grow: a line
// without end, /dev/zero or a huge file fails like a file that is no
// document, and changes nothing.
TEST_F(DocumentFileTest, ReadingIsBoundedWhateverTheFileHolds) {
  const std::string good = FileOf(
      {"Tarvo File", "n",    "1002000007", "pt",  "4",    "1",     "2",   "3",   "10",  "20",
       "30",         "45.5", "2.0",        "0.5", "0.25", "100.0", "0.1", "0.2", "0.3", "500.0",
       "X|",         "d|",   "D|",         "L|",  "R|",   "X|",    "Y|",  "T|"});
  const std::string rules = good.substr(0, good.find("X|"));
  // 2^20 bytes, the most that is read. A file of that exact size passes and one byte more is
  // refused, even though the padding of empty lines comes after a complete document.
  const std::string megabyte(1 << 20, 'x');
  struct Case {
    const char* label;
    std::string bytes;  // empty: read /dev/zero
    bool read;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"/dev/zero", "", false, [] {}},
      {"a header line without end", "Tarvo File" + megabyte, false, [] {}},
      {"a base name line without end", "Tarvo File\n" + megabyte, false, [] {}},
      {"a rule line without end", rules + megabyte, false, [] {}},
      {"a good file with a megabyte after it", good + megabyte, false, [] {}},
      {"exactly a megabyte", good + std::string((1 << 20) - good.size(), '\n'), true,
       [] { EXPECT_STREQ(document.ruleTable[kSlotT], "T"); }},
      {"a megabyte and one byte", good + std::string((1 << 20) + 1 - good.size(), '\n'), false,
       [] {}},
      {"the last bar far beyond the kept part",
       rules + "ab|" + std::string(300000, 'c') + "|\r\nd|\r\n", true,
       [] {
         // The last bar ends the rule even where its text is no longer kept, so the bar after ab
         // belongs to the rule and the slot gets three characters and 124 of the c. In the next
         // case no later bar follows, so the same bar is the last one and leaves only ab. The
         // reader has to go on looking for bars after it stops storing.
         EXPECT_EQ(std::string(document.ruleTable[kSlotInitial]), ("ab|" + std::string(124, 'c')));
         EXPECT_STREQ(document.ruleTable[kSlotLowerD], "d") << "the next line still in step";
       }},
      {"a bar within the kept part and none after it",
       rules + "ab|" + std::string(300000, 'c') + "\r\nd|\r\n", true,
       [] { EXPECT_STREQ(document.ruleTable[kSlotInitial], "ab"); }},
      {"a long number line",
       good.substr(0, good.find("4\r\n")) + std::string(500000, ' ') + "7\r\n" +
           good.substr(good.find("4\r\n") + 3),
       true,
       [] {
         EXPECT_EQ(document.level, 9) << "unchanged";
         EXPECT_EQ(document.startX, 1) << "the next line still in step";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    UseKnownDocument();
    std::string path = "/dev/zero";
    if (!c.bytes.empty()) {
      path = Path("bounded.ls");
      WriteBytes(path, c.bytes);
    }
    EXPECT_EQ(ReadDocumentFile(path.c_str()), c.read);
    // A line that is too long may come after twenty good ones, so a reader that filled the
    // document as it went would already have changed it when the refusal came. These checks need
    // the values to be stored only after the whole file is accepted.
    if (!c.read) {
      EXPECT_EQ(document.level, 9) << "nothing changed";
      EXPECT_STREQ(document.ruleTable[kSlotInitial], "before");
      EXPECT_STREQ(document.preferenceText, "11:00pm");
    }
    c.check();
  }
}

// For saves and loads that go through the shell, with its dialogs answered by scripted input. Each
// test has an empty folder, which is removed before the shell's own teardown.
class DocumentSaveTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    folder = TestFolder();
  }
  void TearDown() override {
    fs::remove_all(folder);
    ShellTest::TearDown();
  }
  // What tarvo-render's --ls writes for the document input, read back;
  // empty when it failed.
  std::string RendererSave(const fs::path& input) {
    fs::create_directories(folder / "out");
    const fs::path out = folder / "out" / "prog.ls";
    // Starts as a failure, so that a command whose status is not filled in isn't taken for a
    // success.
    int status = -1;
    CommandOutput(ShellQuote(TARVO_RENDER_PATH) + " " + ShellQuote(input.string()) + " --ls " +
                      ShellQuote(out.string()) + " 2>/dev/null",
                  &status);
    if (status != 0) return "";
    return ReadWholeFile(out);
  }
  fs::path folder;
};

TEST_F(DocumentSaveTest, SavesTheChosenLevelAndTheTypedTurnAngle) {
  const std::string path = (folder / "saved.ls").string();
  CopyText(document.documentFileName, path.c_str());
  // The angle is put only into the control window's field, not into the document. The 22.500000
  // expected in the file shows that the save reads the field first.
  SetItemTextByNumber(shell.controlDialog, kTurnAngleField, "22.5");
  shell.documentInFile = 1;
  // The level dialog: one press on its raise item, then OK.
  std::vector<ScriptStep> steps = ClickOn(DialogItemSpot(shell.saveLevelDialog, 4), 10);
  for (const ScriptStep& s : ClickOn(DialogItemSpot(shell.saveLevelDialog, "OK"), 30))
    steps.push_back(s);
  Play(steps);
  EXPECT_TRUE(SaveDocument());
  EXPECT_FALSE(DocumentUnsaved());
  std::string bytes = ReadWholeFile(path);
  std::string base = path.substr(0, path.size() - 3);
  EXPECT_EQ(bytes.rfind("Tarvo File\r\n" + base + "\r\n", 0), 0u) << bytes;
  EXPECT_NE(bytes.find("\r\n4\r\n-100\r\n"), std::string::npos) << "level 3 raised once";
  EXPECT_NE(bytes.find("\r\n22.500000\r\n3.000000\r\n"), std::string::npos) << bytes;
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  EXPECT_FALSE(shell.alertDialog->visible);
}

// Makes the save fail in two places: when the folder isn't there, and in the middle of the write.
// Each time the alert must name the cause, the document must still count as unsaved, and what was
// on disk must stay as it was.
TEST_F(DocumentSaveTest, AFailedSaveShowsError20AndKeepsTheOldFile) {
  struct Case {
    const char* label;
    std::string name;
    rlim_t sizeLimit;   // a full disk: files may not grow past this; 0 none
    const char* alert;  // with its cause
  };
  const Case cases[] = {
      {"folder missing", (folder / "none" / "doc.ls").string(), 0,
       "Cannot save file\nNo such file or directory"},
      {"disk full during the write", (folder / "doc.ls").string(), 100,
       "Cannot save file\nFile too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string old = "old contents\r\n";
    // Only the case with a size limit has an old file to protect. It is written before the limit
    // is in force, which the write of the test itself would otherwise meet too.
    if (c.sizeLimit != 0) WriteBytes(c.name, old);
    CopyText(document.documentFileName, c.name.c_str());
    shell.documentInFile = 1;
    // Makes the document differ from the one last saved, so that DocumentUnsaved has a change to
    // report after the failure.
    SetRuleText(kSlotT, "unsaved");
    shell.quitRequested = 0;
    // Return takes the offered level; Escape then closes the alert.
    Play({TypeKey(10, '\r'), TypeKey(20, 27)});
    {
      // The optional sets a limit only where the case has one, and the inner block ends it before
      // the checks. A hundred bytes is less than the document needs, so the write starts and then
      // fails.
      std::optional<FileSizeLimit> disk;
      if (c.sizeLimit != 0) disk.emplace(c.sizeLimit);
      EXPECT_FALSE(SaveDocument());
    }
    EXPECT_EQ(ItemText(shell.alertDialog, kAlertMessageItem), c.alert);
    EXPECT_EQ(shell.quitRequested, 0) << "not an ending error";
    EXPECT_TRUE(DocumentUnsaved());
    // The script holds Return for the level dialog and Escape for the alert. An empty script shows
    // that both were used, so the alert really waited for an answer.
    EXPECT_FALSE(InputScriptHasSteps()) << "the alert was shown and answered";
    if (c.sizeLimit != 0) {
      EXPECT_EQ(ReadWholeFile(c.name), old);
      EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"doc.ls"}) << "no temporary file left";
    } else {
      EXPECT_FALSE(fs::exists(folder / "none"));
    }
  }
}

// The temporary file is the save's own, made new beside the document: a
// user's NAME.tmp is neither used nor removed, a link is written through to
// its target, and a name as long as the system allows can be saved.
TEST_F(DocumentSaveTest, TheSaveTouchesNoFileButTheOneItReplaces) {
  const std::string path = (folder / "doc.ls").string();
  WriteBytes(path + ".tmp", "the user's own file");
  // The path ends in doc.ls and a file with .tmp added to that name is already there. A save that
  // used this fixed name for its temporary would overwrite the user's file and then rename it
  // away.
  ASSERT_TRUE(WriteDocumentFile(path.c_str(), "doc.ls", 3));
  EXPECT_EQ(ReadWholeFile(path + ".tmp"), "the user's own file");
  EXPECT_EQ(ReadWholeFile(path).rfind("Tarvo File\r\ndoc\r\n", 0), 0u);
  EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"doc.ls", "doc.ls.tmp"}));

  fs::create_directories(folder / "real");
  WriteBytes(folder / "real" / "target.ls", "old");
  // The target is relative to the link's folder and not to the folder the test runs in, so the
  // save has to resolve it from there. Renaming a new file onto the link itself would replace the
  // link and leave target.ls with its old text.
  fs::create_symlink("real/target.ls", folder / "link.ls");
  ASSERT_TRUE(WriteDocumentFile((folder / "link.ls").c_str(), "link.ls", 3));
  EXPECT_TRUE(fs::is_symlink(folder / "link.ls")) << "the link stays a link";
  EXPECT_EQ(ReadWholeFile(folder / "real" / "target.ls").rfind("Tarvo File\r\n", 0), 0u);

  // 255 bytes is the usual limit for a file name on Linux. With .tmp added the three lengths
  // become 254, 256 and 259, so a temporary named that way would work for the first and fail for
  // the other two.
  for (size_t length : {250u, 252u, 255u}) {
    SCOPED_TRACE(length);
    const fs::path longName = folder / std::string(length, 'n');
    EXPECT_TRUE(WriteDocumentFile(longName.c_str(), "n", 3));
    EXPECT_EQ(ReadWholeFile(longName).rfind("Tarvo File\r\n", 0), 0u);
    // Removed again so that the list of names below holds only what the test means to find.
    fs::remove(longName);
  }
  EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"doc.ls", "doc.ls.tmp", "link.ls", "real"}))
      << "no temporary left";
  EXPECT_EQ(NamesIn(folder / "real"), std::vector<std::string>{"target.ls"})
      << "no temporary left beside the link's target";
}

TEST_F(DocumentSaveTest, LoadDocumentReadsTheDocumentFileName) {
  const std::string path = (folder / "load.ls").string();
  document.turnAngle = 25.7f;
  // The bar is part of the rule, so the line in the file ends in two bars. Only the last one may
  // be taken off when it is read.
  SetRuleText(kSlotT, "T|");
  // Level 6 is passed in while the document keeps its default 3, so the check after loading shows
  // that the level came from the file.
  ASSERT_TRUE(WriteDocumentFile(path.c_str(), "load.ls", 6));
  ResetDocument();
  CopyText(document.documentFileName, path.c_str());
  EXPECT_TRUE(LoadDocument());
  EXPECT_EQ(document.turnAngle, 25.7f);
  EXPECT_EQ(document.level, 6);
  EXPECT_STREQ(document.ruleTable[kSlotT], "T|");
  // This name has no file behind it, so the load must report failure.
  CopyText(document.documentFileName, (folder / "other.ls").string().c_str());
  EXPECT_FALSE(LoadDocument());
}

// The file tarvo-render --ls writes is the file the program's save writes.
TEST_F(DocumentSaveTest, RendererWritesTheSameBytesAsTheProgramsSave) {
  struct Case {
    const char* label;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"default document", [] {}},
      {"fractional angle, bars and view",
       [] {
         document.turnAngle = 22.5f;
         document.viewAngleY = 4.712389;
         document.zoom = 700.0f;
         SetRuleText(kSlotUpperD, "D|[+D]|");
         SetRuleText(kSlotT, "T{<>}");
       }},
  };
  // The program's save runs with the test folder as the current one. The old folder is kept here
  // and set again before the renderer is started.
  const fs::path start = fs::current_path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ResetDocument();
    document.preferenceFlags[kWindowSizeIndexByte] = 2;
    c.change();
    ShowControlValues();  // what the control window shows is what is saved
    // The program saves under a plain name in the folder it is in.
    fs::current_path(folder);
    CopyText(document.documentFileName, "prog.ls");
    shell.documentInFile = 1;
    Play({TypeKey(10, '\r')});
    ASSERT_TRUE(SaveDocument());
    fs::current_path(start);
    const std::string rendered = RendererSave(folder / "prog.ls");
    ASSERT_FALSE(rendered.empty());
    EXPECT_EQ(rendered, ReadWholeFile(folder / "prog.ls"));
    EXPECT_EQ(rendered.rfind("Tarvo File\r\nprog\r\n", 0), 0u);
  }
}

// tarvo-render reads a document and saves it as the program does after
// opening it: the program's start state, the control window's limits.
TEST_F(DocumentSaveTest, RendererReadsAndSavesADocumentAsTheProgramDoes) {
  struct Case {
    const char* label;
    std::string bytes;
  };
  auto lines = [](int level, const char* angle) {
    return "Tarvo File\r\nx\r\n0000000000\r\npt\r\n" + std::to_string(level) +
           "\r\n-100\r\n-50\r\n0\r\n0\r\n90\r\n0\r\n" + angle +
           "\r\n3\r\n0\r\n0\r\n200\r\n0\r\n0\r\n0\r\n300\r\nD--D--D|\r\n|\r\nD+D--D+D|\r\n";
  };
  const Case cases[] = {
      {"turn angle below 0", lines(3, "-60")},
      {"turn angle above 360", lines(3, "400.5")},
      {"level above 10000", lines(10001, "60")},
      {"level below 0", lines(-7, "60")},
      {"ends after its numbers", lines(3, "60").substr(0, lines(3, "60").find("D--D--D|"))},
  };
  const fs::path start = fs::current_path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteBytes(folder / "raw.ls", c.bytes);
    // The program as it starts without a preferences file, then File > Open.
    ResetDocument();
    SetStartPreferences();
    document.preferenceFlags[kWindowSizeIndexByte] = 2;
    fs::current_path(folder);
    CopyText(document.documentFileName, "raw.ls");
    ASSERT_TRUE(LoadDocument());
    // Passes the loaded values through the control window, where its limits apply. The save then
    // takes what the window shows, so an angle of -60 or a level of 10001 doesn't simply go back
    // to the file as it was read.
    ShowControlValues();
    // The save goes to a second name, so that raw.ls stays as it was written and can serve as the
    // renderer's input below.
    CopyText(document.documentFileName, "prog.ls");
    shell.documentInFile = 1;
    Play({TypeKey(10, '\r')});
    ASSERT_TRUE(SaveDocument());
    fs::current_path(start);
    const std::string rendered = RendererSave(folder / "raw.ls");
    ASSERT_FALSE(rendered.empty());
    EXPECT_EQ(rendered, ReadWholeFile(folder / "prog.ls"));
  }
}

// The turn angle comes back from the control window's text through the
// dialogs' number reader, which can land one step of a float beside the
// value shown; tools read it back the same way as the program.
TEST_F(DocumentSaveTest, ToolsReadTheControlValuesBackAsTheProgramDoes) {
  // Values inside and outside the control window's range, from a tiny 1e-42 to 400.5, each
  // combined with levels below, within and above the range. The limits and the rounding of the
  // shown text are thus tried together.
  const float angles[] = {0.0238799993f, 0.00264899991f, 25.7f,  22.5f,     60.0f,
                          1e-42f,        -60.0f,         400.5f, 359.99997f};
  const int16_t levels[] = {3, -1, 10001, 32767};
  for (float angle : angles) {
    for (int16_t level : levels) {
      SCOPED_TRACE(std::to_string(angle) + " " + std::to_string(level));
      document.turnAngle = angle;
      document.level = level;
      ShowControlValues();
      ReadControlValues();
      const float programAngle = document.turnAngle;
      const int16_t programLevel = document.level;
      // Reading the control window may have changed both fields, so the starting values are put
      // back. Otherwise ReadBackControlValues would begin with the program's result and the
      // comparison would say little.
      document.turnAngle = angle;
      document.level = level;
      ReadBackControlValues();
      EXPECT_EQ(document.turnAngle, programAngle);
      EXPECT_EQ(document.level, programLevel);
    }
  }
  // The text shown, "0.02388", reads back one float step larger; the
  // angle itself comes back.
  document.turnAngle = 0.0238799993f;
  ReadBackControlValues();
  EXPECT_EQ(document.turnAngle, 0.0238799993f);
}

// Angles a user meets: whole and fractional, the snowflake's and the
// plant's, values just beside a float step, the smallest and the largest.
std::vector<float> AnglesToKeep() {
  std::vector<float> angles = {11.1039f,   25.7f,     22.5f,  0.0238799993f,  359.99997f,
                               51.428571f, 0.1f,      137.5f, 0.00264899991f, 360.0f,
                               1e-42f,     89.99999f, 60.0f,  1.0e-5f,        123.456789f};
  // Texts of one to six decimals as a document or a user gives them, and
  // arbitrary floats of the range, from a fixed sequence.
  uint32_t state = 12345;
  // A small generator with a fixed start, so each call of AnglesToKeep in a run gives the same
  // list. The last check of the cycle test relies on that when it calls the function again for its
  // count.
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state;
  };
  for (int i = 0; i < 250; ++i) {
    char text[32];
    // One to six decimals of a number from 0 to 359.9999, turned into text and back so that the
    // float is one that a typed angle can give.
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(next() % 6) + 1,
                  (next() % 3600000) / 10000.0);
    angles.push_back(std::strtof(text, nullptr));
    float bits = 0.0f;
    // 0x43B40000 is the bit pattern of 360.0f. For positive floats a larger pattern means a larger
    // value, so the remainder picks one from 0 up to just below 360, and very small values come up
    // far more often than they would in an even spread.
    const uint32_t pattern = next() % 0x43B40000u;  // the floats from 0 to 360
    std::memcpy(&bits, &pattern, sizeof bits);
    angles.push_back(bits);
  }
  return angles;
}

// Opening, drawing and saving over and over never moves a value: the angle
// loaded is the one drawn and saved, and every save writes the same bytes.
TEST_F(DocumentSaveTest, LoadingDrawingAndSavingNeverChangesTheTurnAngle) {
  const std::string path = (folder / "cycle.ls").string();
  int moved = 0;
  for (float angle : AnglesToKeep()) {
    ResetDocument();
    document.turnAngle = angle;
    document.viewAngleY = angle / 57.29578;
    document.zoom = 300.0f + angle;
    ASSERT_TRUE(WriteDocumentFile(path.c_str(), "cycle.ls", document.level));
    CopyText(document.documentFileName, path.c_str());
    ASSERT_TRUE(LoadDocument());
    // What was loaded, and not the angle from the list, is the measure from here on. The file
    // keeps six decimals, so the first save may round: 1e-42 is written as 0.000000 and comes back
    // as 0. After that nothing may move.
    const LSystemDocument loaded = document;
    const std::string first = ReadWholeFile(path);
    // Two rounds, because a value that moves by one float step in each pass would drift further
    // the second time.
    for (int cycle = 0; cycle < 2; ++cycle) {
      ShowControlValues();
      ReadControlValues();  // as every drawing does
      ReadControlValues();  // and the save after it
      ASSERT_TRUE(WriteDocumentFile(path.c_str(), "cycle.ls", document.level));
      ASSERT_TRUE(LoadDocument());
    }
    // Compares the file as well as the angle, so a change in some other line of the document
    // counts too.
    if (document.turnAngle != loaded.turnAngle || ReadWholeFile(path) != first) {
      // Counts each angle that moved but describes only the first five, so that a general fault
      // doesn't fill the output with hundreds of messages.
      if (++moved <= 5) {
        ADD_FAILURE() << "angle " << std::to_string(angle) << " loaded as "
                      << std::to_string(loaded.turnAngle) << " became "
                      << std::to_string(document.turnAngle);
      }
    }
    EXPECT_EQ(document.viewAngleY, loaded.viewAngleY);
    EXPECT_EQ(document.zoom, loaded.zoom);
  }
  EXPECT_EQ(moved, 0) << "of " << AnglesToKeep().size() << " angles";
}

// The same through the program's own Save with its level question.
TEST_F(DocumentSaveTest, SavingTwiceWritesTheSameFile) {
  const std::string path = (folder / "twice.ls").string();
  for (float angle : {11.1039f, 25.7f, 0.0238799993f}) {
    SCOPED_TRACE(std::to_string(angle));
    ResetDocument();
    document.turnAngle = angle;
    ShowControlValues();
    CopyText(document.documentFileName, path.c_str());
    shell.documentInFile = 1;
    std::string saves[2];
    // Each round answers the level question with Return, which takes the level offered, then loads
    // the file and shows its values again. The second save therefore starts from what the first
    // one wrote.
    for (std::string& bytes : saves) {
      Play({TypeKey(10, '\r')});
      ASSERT_TRUE(SaveDocument());
      bytes = ReadWholeFile(path);
      ASSERT_TRUE(LoadDocument());
      ShowControlValues();
    }
    EXPECT_EQ(saves[1], saves[0]);
    // Compared with the angle set at the start. Six decimals are enough to bring these three
    // floats back exactly, so even the first save may not change them.
    EXPECT_EQ(document.turnAngle, angle);
  }
}

}  // namespace
