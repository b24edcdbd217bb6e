// The program's reset table: every record of the sources is in it, and it
// puts each record back as the program starts from, whatever a run left.
#include "program/record_resets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/clipboard.h"
#include "shell/drawing.h"
#include "tests/support/shell_fixture.h"

namespace fs = std::filesystem;

namespace {

// Records of the process rather than of a run: set before the program
// starts and so kept by its reset.
struct KeptRecord {
  const char* name;
  const char* why;
};
constexpr KeptRecord kKeptRecords[] = {
    {"programPlaces", "the folders found from the executable before start"},
    {"inputScript", "the input a run is given before it starts"},
    {"sdl", "the SDL window's own, opened and closed with the display"},
    {"web", "the page's own, opened and closed with the display"},
    {"figureWindow", "the tools' drawing window, made once per process"},
};

std::set<std::string> NamesInTable() {
  std::set<std::string> names;
  for (const RecordReset& row : kRecordResets) {
    std::istringstream words(row.records);
    for (std::string name; words >> name;)
      names.insert(name);
  }
  return names;
}

// The records the sources define: a state record declared for other files,
// or one a source file keeps to itself.
std::set<std::string> RecordsInSources() {
  const std::regex declared(R"(^extern [A-Z]\w* ([a-z]\w*);)");
  const std::regex defined(R"(^[A-Z]\w*(?:State|Summary) ([a-z]\w*)\s*(?:[={][^;]*)?;)");
  std::set<std::string> names;
  for (const char* folder :
       {"accessories", "engine", "files", "platform", "shell", "toolkit", "tools"}) {
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(TARVO_SOURCE_DIR) / folder)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".h" && extension != ".cpp") continue;
      std::ifstream file(entry.path());
      std::smatch match;
      for (std::string line; std::getline(file, line);) {
        // Only a line that starts with a type name can define a record.
        if (line.empty() || line[0] < 'A' || line[0] > 'e') continue;
        if (std::regex_search(line, match, extension == ".h" ? declared : defined))
          names.insert(match[1]);
      }
    }
  }
  return names;
}

TEST(RecordResetTable, HoldsEveryRecordOfTheSources) {
  const std::set<std::string> inTable = NamesInTable();
  std::set<std::string> kept;
  for (const KeptRecord& record : kKeptRecords)
    kept.insert(record.name);
  const std::set<std::string> inSources = RecordsInSources();
  ASSERT_GT(inSources.size(), 20u) << "the sources were not found";
  for (const std::string& name : inSources)
    EXPECT_TRUE(inTable.count(name) == 1 || kept.count(name) == 1)
        << name << " has no reset in program/record_resets.h";
  for (const std::string& name : inTable)
    EXPECT_EQ(inSources.count(name), 1u) << name << " in the table names no record";
}

TEST(RecordResetTable, GoesLayerByLayer) {
  for (size_t row = 1; row < std::size(kRecordResets); ++row)
    EXPECT_LE(kRecordResets[row - 1].layer, kRecordResets[row].layer) << "row " << row;
}

// A record as bytes: what the reset leaves, compared with what it left at
// the start. A plain record may be overwritten wholesale to dirty it; one
// that owns memory, a backend or a container is dirtied by a run only.
struct RecordView {
  const char* name;
  void* address;
  size_t size;
  bool plain;
};

template <typename Record>
RecordView View(const char* name, Record& record, bool plain) {
  // Only bytes without a meaning of their own may be written over.
  if constexpr (!std::is_trivially_copyable_v<Record>) plain = false;
  return {name, &record, sizeof record, plain};
}

std::vector<RecordView> Views() {
  return {
      View("document", document, true),
      View("interpreter", interpreter, false),
      View("clipboard", clipboard, false),
      View("savedDocument", savedDocument, true),
      View("screen", screen, true),
      View("display", display, false),
      View("raster", raster, true),
      View("port", port, true),
      View("events", events, true),
      View("text", text, true),
      View("rasterFonts", rasterFonts, false),
      View("projection", projection, true),
      View("drawing", drawing, true),
      View("resources", resources, false),
      View("windowManager", windowManager, false),
      View("dialogManager", dialogManager, true),
      View("dialogItems", dialogItems, true),
      View("listManager", listManager, false),
      View("fileDialogs", fileDialogs, true),
      View("helpViewer", helpViewer, true),
      View("shell", shell, false),
      View("recovery", recovery, true),
      View("undo", undo, true),
  };
}

std::vector<std::string> Snapshot() {
  std::vector<std::string> bytes;
  for (const RecordView& view : Views())
    bytes.emplace_back(static_cast<const char*>(view.address), view.size);
  return bytes;
}

using RecordResetTest = ShellTest;

TEST_F(RecordResetTest, PutsEveryRecordBackAsTheProgramStartsFrom) {
  ResetProgram();
  const std::vector<std::string> atStart = Snapshot();
  // A run: the start-up again, a drawing kept for redraws, a history of
  // changes; then every plain record overwritten.
  ShellTest::SetUp();
  DrawDocument();
  StartUndoHistory();
  document.level = 5;
  EndUndoAction();
  for (const RecordView& view : Views()) {
    if (view.plain) std::memset(view.address, 0x5A, view.size);
  }
  ResetProgram();
  const std::vector<std::string> after = Snapshot();
  const std::vector<RecordView> views = Views();
  for (size_t i = 0; i < views.size(); ++i)
    EXPECT_TRUE(after[i] == atStart[i]) << views[i].name << " differs from the start";
}

template <typename Record>
bool SameBytes(const Record& record, const Record& other) {
  return std::memcmp(&record, &other, sizeof record) == 0;
}

// The records that own what a run made are as value-initialised once reset:
// nothing of the run is left to free twice or to find again.
TEST_F(RecordResetTest, LeavesTheOwningRecordsAsNew) {
  ShellTest::SetUp();
  DrawDocument();
  ResetProgram();
  static const ResourceState newResources{};
  static const ListManagerState newListManager{};
  static const RasterFontState newRasterFonts{};
  static const ShellState newShell{};
  EXPECT_TRUE(SameBytes(resources, newResources));
  EXPECT_TRUE(SameBytes(listManager, newListManager));
  EXPECT_TRUE(SameBytes(rasterFonts, newRasterFonts));
  EXPECT_TRUE(SameBytes(shell, newShell));
}

}  // namespace
