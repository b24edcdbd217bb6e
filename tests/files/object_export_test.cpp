// The wireframe object export: the object lines byte for byte, the count
// line, stops, large counts, and failures that leave no file behind.
#include "files/object_export.h"
#include "files/vector_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "engine/projection.h"
#include "files/document_file.h"
#include "files/vector_files.h"
#include "platform/bounded_text.h"
#include "shell/drawing.h"
#include "shell/file_commands.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"
#include "tests/support/input_steps.h"
#include "tests/support/pixel_rules.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/user_steps.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/events.h"
#include "tools/figure_window.h"

namespace fs = std::filesystem;

// The allocator the export starts with, put back after a stand-in.
void* (*const AllocateWorkRecordAsNew)(size_t) = allocateWorkRecord;

namespace {

const std::string kHeader = "Quarlex Object File\r\n";
const std::string kObjectLine1 = " 0\r\n";
const std::string kObjectLine3Tail =
    " 0.000 0.700 0.000  0 1.000 0.000 0.000 1.500   0.500  50.000\r\n";
const std::string kObjectLine4 = " 0   0.000   0.000  0\r\n";

// A fresh folder of its own for every test.
fs::path FreshFolder() {
  static int serial = 0;
  fs::path folder = fs::temp_directory_path() /
                    ("tarvo-export-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Lines of text, each with its "\r\n".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size() - 1;
    lines.push_back(text.substr(start, end - start + 1));
    start = end + 1;
  }
  return lines;
}

// The segments the drawing of a case sends through DrawSegment.
std::vector<Segment> segmentsToDraw;
void DrawDeepestLevel() {
  drawing.lastLevelFlag = 1;
  for (const Segment& s : segmentsToDraw)
    DrawSegment(s.x1, s.y1, s.z1, s.x2, s.y2, s.z2);
  drawing.lastLevelFlag = 0;
}

class ObjectExportTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    OpenFigureWindow(2);
    folder = FreshFolder();
  }
  void TearDown() override {
    allocateWorkRecord = AllocateWorkRecordAsNew;
    fs::remove_all(folder);
    EngineTest::TearDown();
  }
  fs::path folder;
};

TEST_F(ObjectExportTest, SegmentsBecomeObjectsByteForByte) {
  struct Case {
    const char* name;
    Segment segment;
    const char* line2;
    const char* centreZ;
  };
  // Half lengths, centres and angles worked out from the segment ends:
  // heading w - 90 with w = acos(dx / h), or -90 - w when dy < 0.
  const Case cases[] = {
      {"along x: w = 180",
       {0, 0, 0, 10, 0, 0},
       " 1 3     1.0     5.0     1.0     0.0     0.0    90.0     5.0     0.0\r\n",
       "    0.0"},
      {"along y: dy = -5, w = 90",
       {0, 0, 0, 0, 10, 0},
       " 1 3     1.0     5.0     1.0     0.0     0.0  -180.0     0.0     5.0\r\n",
       "    0.0"},
      {"3-4-5: w = acos(-0.6) = 126.87",
       {0, 0, 0, 3, 4, 0},
       " 1 3     1.0     2.5     1.0     0.0     0.0  -216.9     1.5     2.0\r\n",
       "    0.0"},
      {"parallel to z: h = 0",
       {0, 0, 0, 0, 0, 10},
       " 1 3     1.0     5.0     1.0    90.0     0.0     0.0     0.0     0.0\r\n",
       "    5.0"},
      {"down along z: still elevation 90",
       {0, 0, 10, 0, 0, 0},
       " 1 3     1.0     5.0     1.0    90.0     0.0     0.0     0.0     0.0\r\n",
       "    5.0"},
      // z = 300 is the viewer plane: not drawn, but exported; half length
      // sqrt(90100) / 2 = 150.08, elevation atan(-150 / 5) = -88.09.
      {"reaching the viewer plane",
       {0, 0, 0, 10, 0, 300},
       " 1 3     1.0   150.1     1.0   -88.1     0.0    90.0     5.0     0.0\r\n",
       "  150.0"},
  };
  for (const Case& c : cases) {
    segmentsToDraw = {c.segment};
    fs::path path = folder / "case.qx";
    ASSERT_TRUE(ExportObjects(path.c_str(), DrawDeepestLevel)) << c.name;
    std::string expected =
        kHeader + " 1\r\n" + kObjectLine1 + c.line2 + c.centreZ + kObjectLine3Tail + kObjectLine4;
    EXPECT_EQ(ReadWholeFile(path), expected) << c.name;
    EXPECT_FALSE(fs::exists(folder / "case.qx.tmp")) << c.name;
    EXPECT_EQ(document.exportActive, 0) << c.name;
    EXPECT_EQ(drawing.hooks.exportSegment, nullptr) << c.name << ": hook put back";
  }
}

// Each value of the object (length, half-size, centre, dx dy dz, h,
// elevation, heading) is worked out in double from the 32-bit values before
// it and stored as a 32-bit float. Expected lines from a separate
// calculation of that chain; the all-float chain gives what "float" says.
TEST_F(ObjectExportTest, ObjectValuesAreWorkedOutInDoubleAndStoredAsFloats) {
  struct Case {
    const char* name;
    Segment segment;
    const char* line2;
    const char* centreZ;
    const char* asFloats;  // what squaring in 32-bit floats gave instead
  };
  const Case cases[] = {
      // Start values 10000 and a step of 1e20: the squares overflow a float.
      {"overflow: towards the first point",
       {10000, 10000, 10000, 1e20f, 10002, 10000},
       " 1 3     1.0 50000001002043867136.0     1.0     0.0     0.0  -270.0 "
       "50000001002043867136.0 10001.0\r\n",
       "10000.0",
       "size inf, heading -180.0"},
      {"overflow: away from the first point",
       {1e20f, 10002, 10000, 10000, 10000, 10000},
       " 1 3     1.0 50000001002043867136.0     1.0     0.0     0.0   -90.0 "
       "50000001002043867136.0 10001.0\r\n",
       "10000.0",
       "size inf, heading 0.0"},
      {"last digit of the size",
       {-95.2f, -93.7f, 175.7f, 110.8f, -45.6f, -160.6f},
       " 1 3     1.0   198.7     1.0    57.8     0.0  -256.9     7.8   -69.6\r\n",
       "    7.5",
       "size 198.6"},
      {"last digit of the heading",
       {-136.2f, 4.8f, -71.2f, 117.1f, -72.4f, 34.5f},
       " 1 3     1.0   142.6     1.0   -21.8     0.0    73.0    -9.5   -33.8\r\n",
       "  -18.3",
       "heading 73.1"},
      {"a heading just under 90",
       {-175.4f, -88.2f, 191.8f, 46.5f, -88.4f, 97.7f},
       " 1 3     1.0   120.5     1.0    23.0     0.0    89.9   -64.4   -88.3\r\n",
       "  144.8",
       "heading 90.0"},
      // 2.25 is a float exactly: the format rounds the tie to even.
      {"ties: half-size and centre 2.25",
       {0, 0, 0, 4.5f, 0, 0},
       " 1 3     1.0     2.2     1.0     0.0     0.0    90.0     2.2     0.0\r\n",
       "    0.0",
       ""},
      {"ties: centre -2.25 and 0.25",
       {0, 0, 0, -4.5f, 0, 0.5f},
       " 1 3     1.0     2.3     1.0    -6.3     0.0   -90.0    -2.2     0.0\r\n",
       "    0.2",
       ""},
      {"0: along -x, w = 0",
       {10, 0, 0, 0, 0, 0},
       " 1 3     1.0     5.0     1.0     0.0     0.0   -90.0     5.0     0.0\r\n",
       "    0.0",
       ""},
      {"0: along -y, dy > 0",
       {0, 10, 0, 0, 0, 0},
       " 1 3     1.0     5.0     1.0     0.0     0.0     0.0     0.0     5.0\r\n",
       "    0.0",
       ""},
      {"45 up: dz = h",
       {0, 0, 10, 10, 0, 0},
       " 1 3     1.0     7.1     1.0    45.0     0.0    90.0     5.0     0.0\r\n",
       "    5.0",
       ""},
      {"90: along z",
       {0, 0, 0, 0, 0, 10},
       " 1 3     1.0     5.0     1.0    90.0     0.0     0.0     0.0     0.0\r\n",
       "    5.0",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    segmentsToDraw = {c.segment};
    fs::path path = folder / "values.qx";
    ASSERT_TRUE(ExportObjects(path.c_str(), DrawDeepestLevel));
    std::vector<std::string> lines = Lines(ReadWholeFile(path));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], c.line2) << "all in floats: " << c.asFloats;
    EXPECT_EQ(lines[4].substr(0, lines[4].find(' ', lines[4].find_first_not_of(' '))), c.centreZ);
  }
}

TEST_F(ObjectExportTest, ObjectsAreNumberedInDrawingOrderAndOnlyWhileExporting) {
  segmentsToDraw = {{0, 0, 0, 10, 0, 0}, {1, 1, 1, 1, 1, 1}, {0, 0, 0, 3, 4, 0}};
  fs::path path = folder / "two.qx";
  ASSERT_TRUE(ExportObjects(path.c_str(), DrawDeepestLevel));
  std::vector<std::string> lines = Lines(ReadWholeFile(path));
  ASSERT_EQ(lines.size(), 2u + 2 * 4) << "the zero-length segment is no object";
  EXPECT_EQ(lines[1], " 2\r\n");
  EXPECT_EQ(lines[3].substr(0, 5), " 1 3 ");
  EXPECT_EQ(lines[7], " 2 3     1.0     2.5     1.0     0.0     0.0  -216.9     1.5     2.0\r\n");
  // After the export the hook is gone: a later segment writes nothing.
  std::string before = ReadWholeFile(path);
  DrawDeepestLevel();
  EXPECT_EQ(ReadWholeFile(path), before);
}

TEST_F(ObjectExportTest, LevelZeroGivesTheHeaderAndACountOfZero) {
  document.level = 0;
  fs::path path = folder / "empty.qx";
  ASSERT_TRUE(ExportDocument(path.c_str()));
  EXPECT_EQ(ReadWholeFile(path), kHeader + " 0\r\n");
}

TEST_F(ObjectExportTest, OnlyTheDeepestLevelIsExported) {
  // Levels 1 and 2 draw 3 and 12 segments; level 3 draws 48.
  fs::path path = folder / "koch.qx";
  ASSERT_TRUE(ExportDocument(path.c_str()));
  std::vector<std::string> lines = Lines(ReadWholeFile(path));
  ASSERT_EQ(lines.size(), 2u + 48 * 4);
  EXPECT_EQ(lines[1], "48\r\n");
  EXPECT_EQ(lines[2 + 47 * 4 + 1].substr(0, 5), "48 3 ");
}

// The count is written in the place kept for it when it is as wide as the
// forecast's, and the objects are copied after it when it is not.
TEST_F(ObjectExportTest, TheCountTakesItsPlaceWhateverItsWidth) {
  const struct {
    const char* label;
    int level;
    float stepLength;
    const char* count;  // the second line
  } rows[] = {
      {"as forecast, two digits", 3, 200, "48\r\n"},
      {"as forecast, three digits", 4, 200, "192\r\n"},
      {"fewer than forecast: steps of no length export nothing", 4, 0, " 0\r\n"},
  };
  for (auto row : rows) {
    SCOPED_TRACE(row.label);
    document.level = static_cast<int16_t>(row.level);
    document.stepLength = row.stepLength;
    fs::path path = folder / "count.qx";
    ASSERT_TRUE(ExportDocument(path.c_str()));
    std::vector<std::string> lines = Lines(ReadWholeFile(path));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], kHeader);
    EXPECT_EQ(lines[1], row.count);
    EXPECT_EQ(lines.size(), 2u + 4u * static_cast<size_t>(std::atoi(row.count)));
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"count.qx"}) << "no temporary left";
    fs::remove(path);
  }
}

int stopAfter = 0;
void StopInDeepestLevel() {
  if (drawing.lastLevelFlag && ExportedObjectCount() >= stopAfter) drawing.stopRequested = 1;
}

TEST_F(ObjectExportTest, AStopKeepsTheObjectsDrawnSoFarWithTheirCount) {
  stopAfter = 10;
  drawing.hooks.pollInterrupt = StopInDeepestLevel;
  fs::path path = folder / "stopped.qx";
  ASSERT_TRUE(ExportDocument(path.c_str()));
  std::vector<std::string> lines = Lines(ReadWholeFile(path));
  ASSERT_GE(lines.size(), 2u);
  int count = -1;
  ASSERT_EQ(std::sscanf(lines[1].c_str(), "%d", &count), 1);
  EXPECT_GE(count, 10) << "the stop takes hold at the next expansion";
  EXPECT_LT(count, 48) << "level 3 was not finished";
  ASSERT_EQ(lines.size(), 2u + 4u * static_cast<size_t>(count));
  int last = -1;
  ASSERT_EQ(std::sscanf(lines[2 + (count - 1) * 4 + 1].c_str(), "%d", &last), 1);
  EXPECT_EQ(last, count);
  EXPECT_EQ(drawing.stopRequested, 0);
}

TEST_F(ObjectExportTest, CountsAbove32767DoNotWrap) {
  // Level 8 of the Koch curve draws 3 * 4^7 = 49152 segments.
  document.level = 8;
  fs::path path = folder / "large.qx";
  ASSERT_TRUE(ExportDocument(path.c_str()));
  std::vector<std::string> lines = Lines(ReadWholeFile(path));
  ASSERT_EQ(lines.size(), 2u + 49152u * 4);
  EXPECT_EQ(lines[1], "49152\r\n");
  const int checked[] = {1, 32767, 32768, 40000, 49152};
  for (int number : checked) {
    int read = 0, kind = 0;
    ASSERT_EQ(std::sscanf(lines[2 + (number - 1) * 4 + 1].c_str(), "%d %d", &read, &kind), 2);
    EXPECT_EQ(read, number);
    EXPECT_EQ(kind, 3) << number;
  }
}

TEST_F(ObjectExportTest, AFailedExportLeavesNoFileAndTheOldOneAsItWas) {
  struct Case {
    const char* name;
    const char* finalName;
    bool oldFile;        // an older export under the final name
    bool finalIsFolder;  // a folder stands where the final file should go
  };
  const Case cases[] = {
      {"folder missing", "missing/out.qx", false, false},
      {"a folder under the final name", "taken.qx", false, true},
  };
  for (const Case& c : cases) {
    fs::path path = folder / c.finalName;
    if (c.oldFile) WriteAll(path, "old export\r\n");
    if (c.finalIsFolder) {
      fs::create_directory(path);
      WriteAll(path / "kept", "kept");
    }
    segmentsToDraw = {{0, 0, 0, 10, 0, 0}};
    EXPECT_FALSE(ExportObjects(path.c_str(), DrawDeepestLevel)) << c.name;
    EXPECT_EQ(LastExportResult(), ExportResult::cannotWrite) << c.name;
    if (c.oldFile) {
      EXPECT_EQ(ReadWholeFile(path), "old export\r\n") << c.name;
    } else if (c.finalIsFolder) {
      EXPECT_TRUE(fs::is_directory(path)) << c.name;
      EXPECT_EQ(ReadWholeFile(path / "kept"), "kept") << c.name;
    } else {
      EXPECT_FALSE(fs::exists(path)) << c.name;
    }
    EXPECT_EQ(NamesIn(folder),
              c.finalIsFolder ? std::vector<std::string>{c.finalName} : std::vector<std::string>{})
        << c.name << ": no temporary left";
    if (c.finalIsFolder) {
      EXPECT_EQ(NamesIn(path), std::vector<std::string>{"kept"}) << c.name << ": nothing added";
    }
    EXPECT_EQ(document.exportActive, 0) << c.name;
  }
}

// The collected file is made new under a name of the export's own: a
// NAME.qx.tmp left by an export that was killed (or a user's file or
// folder of that name) neither blocks the export nor is touched; a final
// name as long as names go is collected under a short name.
TEST_F(ObjectExportTest, TheCollectedFileIsTheExportsOwn) {
  segmentsToDraw = {{0, 0, 0, 10, 0, 0}};
  const fs::path path = folder / "mine.qx";
  for (bool leftIsFolder : {false, true}) {
    SCOPED_TRACE(leftIsFolder ? "a folder left" : "a file left");
    WriteAll(path, "old export");
    if (leftIsFolder) {
      fs::create_directory(folder / "mine.qx.tmp");
    } else {
      WriteAll(folder / "mine.qx.tmp", "left by a killed export");
    }
    ASSERT_TRUE(ExportObjects(path.c_str(), DrawDeepestLevel));
    EXPECT_EQ(ReadWholeFile(path).rfind(kHeader + " 1\r\n", 0), 0u);
    EXPECT_EQ(fs::is_directory(folder / "mine.qx.tmp"), leftIsFolder);
    if (!leftIsFolder) {
      EXPECT_EQ(ReadWholeFile(folder / "mine.qx.tmp"), "left by a killed export");
    }
    EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"mine.qx", "mine.qx.tmp"}))
        << "no temporary of its own left";
    fs::remove_all(folder / "mine.qx.tmp");
    fs::remove(path);
  }
  for (size_t length : {250u, 251u, 252u, 255u}) {
    SCOPED_TRACE(length);
    const fs::path longName = folder / (std::string(length - 3, 'q') + ".qx");
    ASSERT_TRUE(ExportObjects(longName.c_str(), DrawDeepestLevel));
    EXPECT_EQ(ReadWholeFile(longName).rfind(kHeader + " 1\r\n", 0), 0u);
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{longName.filename().string()})
        << "no temporary left";
    fs::remove(longName);
  }
}

void* NoMemory(size_t) {
  return nullptr;
}
int drawsRun = 0;
void CountDraw() {
  ++drawsRun;
}

TEST_F(ObjectExportTest, NoMemoryForTheWorkRecordCreatesNoFile) {
  fs::path path = folder / "nomemory.qx";
  allocateWorkRecord = NoMemory;
  drawsRun = 0;
  bool written = ExportObjects(path.c_str(), CountDraw);
  EXPECT_FALSE(written);
  EXPECT_EQ(LastExportResult(), ExportResult::noMemory);
  EXPECT_EQ(drawsRun, 0) << "nothing is drawn";
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(fs::exists(folder / "nomemory.qx.tmp"));
}

// ---- the program's command ------------------------------------------------------

class ObjectExportCommandTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    folder = FreshFolder();
  }
  void TearDown() override {
    allocateWorkRecord = AllocateWorkRecordAsNew;
    fs::remove_all(folder);
    ShellTest::TearDown();
  }
  fs::path folder;
};

TEST_F(ObjectExportCommandTest, WritesTheDeepestLevelOfTheProgramsDrawing) {
  fs::path path = folder / "default.qx";
  CopyText(document.objectFileName, path.c_str());
  PlaySteps({});  // an alert would wait for input and fail the test
  SaveObjectsEvent();
  std::vector<std::string> lines = Lines(ReadWholeFile(path));
  ASSERT_EQ(lines.size(), 2u + 48 * 4);
  EXPECT_EQ(lines[0], kHeader);
  EXPECT_EQ(lines[1], "48\r\n");
  EXPECT_FALSE(fs::exists(folder / "default.qx.tmp"));
  EXPECT_FALSE(shell.alertDialog->visible);
}

TEST_F(ObjectExportCommandTest, TheNamesExtensionChoosesTheFormat) {
  const struct {
    const char* name;
    const char* begins;
    const char* what;  // what the note after it counts
  } rows[] = {
      {"figure.svg", "<?xml version=\"1.0\"", "lines"},
      {"FIGURE.OBJ", "# Tarvo figure: ", "segments"},
      {"growth.gif", "GIF89a", "frames"},
      {"figure.qx", "Quarlex Object File\r\n48\r\n", "objects"},
      {"figure", "Quarlex Object File\r\n48\r\n", "objects"},
  };
  auto notePixels = [] { return CountColor(400, 5, 639, 20, 0); };
  for (auto row : rows) {
    SCOPED_TRACE(row.name);
    fs::path path = folder / row.name;
    CopyText(document.objectFileName, path.c_str());
    PlaySteps({});  // an alert would wait for input and fail the test
    SaveObjectsEvent();
    EXPECT_EQ(ReadWholeFile(path).rfind(row.begins, 0), 0u);
    EXPECT_FALSE(shell.alertDialog->visible);
    // A finished export is noted on the menu bar until the next event.
    const uint64_t count = std::string(row.what) == "objects"
                               ? static_cast<uint64_t>(ExportedObjectCount())
                               : LastVectorExport().lines;
    ASSERT_GT(count, 0u);
    EXPECT_EQ(std::string(events.statusNote),
              "Exported " + std::string(row.name) + ": " + std::to_string(count) + " " + row.what);
    EXPECT_GT(notePixels(), 20) << "on the menu bar";
    Play({PressAt(10, 200, 470), ReleaseAt(11, 200, 470)});
    SetBusyIndicator(arrowCursor);
    InputEvent event{};
    WaitForEvent(0xFFFF, event);
    EXPECT_EQ(notePixels(), 0) << "gone with the next event";
    EXPECT_STREQ(events.statusNote, "");
    fs::remove(path);
  }
  EXPECT_TRUE(fs::is_empty(folder)) << "no temporary left";
}

TEST_F(ObjectExportCommandTest, AVeryLargeExportAsksFirst) {
  // Level 13 of the snowflake: 50 million segments, gigabytes in any format.
  SetItemTextByNumber(shell.controlDialog, kLevelField, "13");
  fs::path path = folder / "huge.obj";
  CopyText(document.objectFileName, path.c_str());
  ReadControlValues();
  TakeDocumentAsSaved();
  const uint64_t before = interpreter.segmentCount;
  Play({TypeKey(5, 27)});  // Escape: No
  SaveObjectsEvent();
  EXPECT_NE(ItemText(shell.yesNoDialog, kYesNoQuestionItem).find("about 2064 MB"),
            std::string::npos)
      << ItemText(shell.yesNoDialog, kYesNoQuestionItem);
  EXPECT_FALSE(shell.yesNoDialog->visible);
  EXPECT_EQ(interpreter.segmentCount, before) << "nothing drawn";
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(DocumentUnsaved());
  // A modest export asks nothing: level 3 is written at once.
  SetItemTextByNumber(shell.controlDialog, kLevelField, "3");
  SetItemTextByNumber(shell.yesNoDialog, kYesNoQuestionItem, "Are you sure?");
  PlaySteps({});
  SaveObjectsEvent();
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(ItemText(shell.yesNoDialog, kYesNoQuestionItem), "Are you sure?");
}

// The program's drawing gives the GIF its frames inside long levels too:
// level 7 of the snowflake draws 12,288 segments.
TEST_F(ObjectExportCommandTest, TheProgramsGifGrowsInsideLongLevels) {
  SetItemTextByNumber(shell.controlDialog, kLevelField, "7");
  fs::path path = folder / "growth.gif";
  CopyText(document.objectFileName, path.c_str());
  PlaySteps({});  // an alert would wait for input and fail the test
  SaveObjectsEvent();
  EXPECT_FALSE(shell.alertDialog->visible);
  EXPECT_EQ(ReadWholeFile(path).rfind("GIF89a", 0), 0u);
  EXPECT_EQ(LastVectorExport().lines, 6u + 30u) << "frames";
}

// The GIF's size is forecast from its frames: deep levels of a figure
// whose level 8 is modest still make far too many frames to write.
TEST_F(ObjectExportCommandTest, AGifOfVeryManyFramesAsksFirst) {
  SetItemTextByNumber(shell.controlDialog, kLevelField, "10000");
  fs::path path = folder / "growth.gif";
  CopyText(document.objectFileName, path.c_str());
  const uint64_t before = interpreter.segmentCount;
  Play({TypeKey(5, 27)});  // Escape: No
  SaveObjectsEvent();
  const std::string question = ItemText(shell.yesNoDialog, kYesNoQuestionItem);
  EXPECT_TRUE(question.find(" MB. Export it?") != std::string::npos ||
              question.find("far too large") != std::string::npos)
      << question;
  EXPECT_EQ(interpreter.segmentCount, before) << "nothing drawn";
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(ObjectExportCommandTest, NoMemoryGivesError1WhichEndsTheProgram) {
  fs::path path = folder / "default.qx";
  CopyText(document.objectFileName, path.c_str());
  TakeDocumentAsSaved();
  shell.quitRequested = 0;
  allocateWorkRecord = NoMemory;
  Play({TypeKey(5, 27)});
  SaveObjectsEvent();
  EXPECT_EQ(ItemText(shell.alertDialog, kAlertMessageItem),
            "Out of Memory  --  Try closing some windows and give more memory to the application");
  EXPECT_EQ(shell.quitRequested, 1);
  EXPECT_FALSE(DocumentUnsaved()) << "nothing was drawn";
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(ObjectExportCommandTest, AFileThatCannotBeWrittenGivesError20AndKeepsTheDocumentAsItWas) {
  struct Case {
    const char* name;
    const char* finalName;
    bool finalIsFolder;
    bool clean;
    const char* cause;  // the alert's second line
  };
  // A folder under the final name fails only at the rename, after the
  // drawing has read the control window back.
  const Case cases[] = {
      {"folder missing, clean", "missing/out.qx", false, 1, "No such file or directory"},
      {"folder under the name, clean", "taken.qx", true, 1, "Is a directory"},
      {"folder under the name, changed", "taken.qx", true, 0, "Is a directory"},
  };
  for (const Case& c : cases) {
    fs::path path = folder / c.finalName;
    if (c.finalIsFolder) fs::create_directories(path);
    CopyText(document.objectFileName, path.c_str());
    TakeDocumentAsSaved();
    if (!c.clean) SetRuleText(kSlotT, "T");
    shell.quitRequested = 0;
    Play({TypeKey(5, 27)});  // Escape closes the alert
    SaveObjectsEvent();
    EXPECT_EQ(ItemText(shell.alertDialog, kAlertMessageItem),
              std::string("Cannot save file\n") + c.cause)
        << c.name;
    EXPECT_EQ(shell.quitRequested, 0) << c.name << ": the program goes on";
    EXPECT_EQ(DocumentUnsaved(), !c.clean) << c.name;
    EXPECT_EQ(fs::is_directory(path), c.finalIsFolder) << c.name;
    EXPECT_FALSE(fs::exists(folder / (std::string(c.finalName) + ".tmp"))) << c.name;
    fs::remove_all(folder / "taken.qx");
  }
}

TEST_F(ObjectExportCommandTest, AStoppedExportSaysHowManyObjectsTheFileHolds) {
  SetItemTextByNumber(shell.controlDialog, kLevelField, "7");
  fs::path path = folder / "stopped.qx";
  CopyText(document.objectFileName, path.c_str());
  CentreDialog(shell.stopDialog);
  const ScreenSpot stop = DialogItemSpot(shell.stopDialog, 1);
  // A press as the deepest level is drawn, Stop, and Return for the alert.
  Play({PressAt(4, 200, 300), ReleaseAt(5, 200, 300), PressAt(100, stop.h, stop.v),
        ReleaseAt(101, stop.h, stop.v), TypeKey(1000, '\r')});
  SaveObjectsEvent();
  EXPECT_FALSE(InputScriptHasSteps()) << "the alert took the Return";
  std::vector<std::string> lines = Lines(ReadWholeFile(path));
  ASSERT_GE(lines.size(), 2u);
  const int objects = std::stoi(lines[1]);
  EXPECT_EQ(lines.size(), 2u + 4u * static_cast<size_t>(objects));
  EXPECT_LT(objects, 16384 * 3) << "stopped before the end";
  EXPECT_EQ(ItemText(shell.alertDialog, kAlertMessageItem),
            "Drawing stopped: the file holds " + std::to_string(objects) + " objects");
  EXPECT_FALSE(shell.alertDialog->visible);
}

TEST_F(ObjectExportCommandTest, TheExportNameStartsFromTheDocumentsName) {
  const struct {
    const char* document;
    const char* lastExport;
    const char* offered;
  } rows[] = {
      {"koch.ls", "default.qx", "koch.qx"},
      {"plant-bush.ls", "koch.svg", "plant-bush.svg"},
      {"noextension", "figure.obj", "noextension.obj"},
      {"two.dots.ls", "figure", "two.dots.qx"},
      {".hidden", "a.qx", ".hidden.qx"},
      {"/some/folder/koch.ls", "/other/place/old.obj", "koch.obj"},
  };
  DlogRecord* dialog = dialogManager.putFileDialog;
  ASSERT_NE(dialog, nullptr);
  constexpr int kPutFileNameField = 5;  // the name the dialog offers
  for (auto row : rows) {
    SCOPED_TRACE(row.document);
    CopyText(document.documentFileName, row.document);
    CopyText(document.objectFileName, row.lastExport);
    // Escape: the dialog closes, nothing is exported.
    Play({TypeKey(10, 27)});
    EXPECT_FALSE(ChooseExportName());
    EXPECT_EQ(ItemText(dialog, kPutFileNameField), row.offered);
    EXPECT_STREQ(document.objectFileName, row.lastExport) << "kept when cancelled";
  }
  // A name as long as a name may be keeps its extension.
  const std::string longName(kFileNameSize - 1, 'n');
  CopyText(document.documentFileName, longName.c_str());
  CopyText(document.objectFileName, "a.svg");
  Play({TypeKey(10, 27)});
  ChooseExportName();
  const std::string offered = ItemText(dialog, kPutFileNameField);
  EXPECT_EQ(offered.size(), static_cast<size_t>(kFileNameSize - 1));
  EXPECT_EQ(offered.substr(offered.size() - 4), ".svg");
}

}  // namespace
