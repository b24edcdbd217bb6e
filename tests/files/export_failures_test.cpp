// Exports that fail on the way: no memory, a full disk, a link to another
// file system. Each ends with a reason that is the first one, no file left
// behind, and the drawing stopped as soon as nothing more can be written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <new>
#include <string>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/interpreter.h"
#include "engine/rules.h"
#include "engine/segment_forecast.h"
#include "files/object_export.h"
#include "files/ordered_batches.h"
#include "files/vector_files.h"
#include "platform/bounded_text.h"
#include "platform/file_replace.h"
#include "shell/file_commands.h"
#include "shell/resource_numbers.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"
#include "tests/support/input_steps.h"
#include "tests/support/shell_fixture.h"
#include "toolkit/dialogs/dialog_items.h"
#include "tools/figure_window.h"

namespace {

namespace fs = std::filesystem;

void* NoMemory(size_t) {
  return nullptr;
}
void ThrowNoMemory() {
  throw std::bad_alloc();
}

// One export by its format, staged and committed as the program does.
struct Exporter {
  const char* label;
  ExportFormat format;
};
const Exporter kExporters[] = {
    {"object file", ExportFormat::objectFile},
    {"SVG", ExportFormat::svg},
    {"OBJ", ExportFormat::obj},
};

// Exports with draw; the reason of a failure in *error.
bool ExportWith(ExportFormat format, const fs::path& path, void (*draw)(), std::string* error) {
  if (format != ExportFormat::objectFile) {
    return WriteVectorExport(format, path.c_str(), draw, error);
  }
  bool written = ExportObjects(path.c_str(), draw);
  *error = LastExportError();
  return written;
}

class ExportFailureTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    OpenFigureWindow(2);
    folder = FreshTestFolder("tarvo-export-failures");
  }
  void TearDown() override {
    ResetVectorExports();
    ResetObjectExport();
    fs::remove_all(folder);
    EngineTest::TearDown();
  }
  fs::path folder;
};

TEST_F(ExportFailureTest, NoMemoryLeavesTheOldFileAndNoTemporary) {
  struct Case {
    const char* label;
    bool writerMemory;  // false: none for the writer or work record
    void (*draw)();
  };
  const Case cases[] = {
      {"no memory to start", false, DrawDocumentLevels},
      {"memory runs out while drawing", true, ThrowNoMemory},
  };
  for (const Exporter& exporter : kExporters) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(exporter.label) + ", " + c.label);
      const fs::path path = folder / "kept";
      WriteWholeFile(path, "OLD");
      if (!c.writerMemory) {
        allocateVectorWriter = NoMemory;
        allocateWorkRecord = NoMemory;
      }
      std::string error;
      EXPECT_FALSE(ExportWith(exporter.format, path, c.draw, &error));
      const bool objectFile = exporter.format == ExportFormat::objectFile;
      if (objectFile) {
        EXPECT_EQ(LastExportResult(), ExportResult::noMemory);
      } else {
        EXPECT_TRUE(LastVectorExport().outOfMemory);
        EXPECT_EQ(error, "Cannot allocate memory");
      }
      ResetVectorExports();
      ResetObjectExport();
      EXPECT_EQ(ReadWholeFile(path), "OLD");
      EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"kept"}) << "no temporary left";
      EXPECT_EQ(drawing.hooks.exportSegment, nullptr);
      EXPECT_EQ(drawing.hooks.projectedLine, nullptr);
    }
  }
}

// A full disk is said as the system says it, and the drawing ends at the
// first write that fails instead of running to its end.
TEST_F(ExportFailureTest, AFullDiskStopsTheDrawingAndSaysWhy) {
  // 3 * 4^8 deepest segments, far more than 100 kB in every format, and more
  // than the exports' batches run ahead of their writer before they hear of it.
  document.level = 9;
  PrepareRules();
  const uint64_t whole = ForecastDrawing(document.level).total.value;
  // The object file and the OBJ are formatted on threads: on any number,
  // in batches of 4096 records (the default holds more than this drawing's
  // batches on eight threads).
  exportBatchRecords = 4096;
  for (int threads : {1, 2, 8})
    for (const Exporter& exporter : kExporters) {
      SCOPED_TRACE(std::string(exporter.label) + " on " + std::to_string(threads) + " threads");
      exportFormatThreads = threads;
      const fs::path path = folder / "full";
      WriteWholeFile(path, "OLD");
      interpreter.segmentCount = 0;
      std::string error;
      bool written;
      {
        FileSizeLimit limit(100000);
        written = ExportWith(exporter.format, path, DrawDocumentLevels, &error);
      }
      EXPECT_FALSE(written);
      EXPECT_EQ(error, "File too large");
      EXPECT_LT(interpreter.segmentCount, whole) << "drawn to the end after the disk was full";
      EXPECT_EQ(ReadWholeFile(path), "OLD");
      EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"full"}) << "no temporary left";
      ResetObjectExport();
    }
}

// A link to a file on another file system: the file is written beside its
// target, where it can be renamed into place.
TEST_F(ExportFailureTest, ALinkToAnotherFileSystemIsWrittenThrough) {
  struct stat here {
  }, there{};
  const fs::path other = "/dev/shm";
  if (stat(folder.c_str(), &here) != 0 || stat(other.c_str(), &there) != 0 ||
      here.st_dev == there.st_dev || access(other.c_str(), W_OK) != 0) {
    GTEST_SKIP() << "no second writable file system at " << other;
  }
  document.level = 2;
  const fs::path away = other / ("tarvo-link-target-" + std::to_string(getpid()));
  fs::remove_all(away);
  fs::create_directories(away);
  for (const Exporter& exporter : kExporters) {
    SCOPED_TRACE(exporter.label);
    const fs::path target = away / "figure";
    WriteWholeFile(target, "OLD");
    fs::create_symlink(target, folder / "link");
    std::string error;
    EXPECT_TRUE(ExportWith(exporter.format, folder / "link", DrawDocumentLevels, &error)) << error;
    EXPECT_NE(ReadWholeFile(target), "OLD");
    EXPECT_TRUE(fs::is_symlink(folder / "link"));
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"link"});
    EXPECT_EQ(NamesIn(away), std::vector<std::string>{"figure"});
    fs::remove(folder / "link");
  }
  fs::remove_all(away);
}

// ---- the program's command ------------------------------------------------------

class ExportFailureCommandTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    folder = FreshTestFolder("tarvo-export-command");
  }
  void TearDown() override {
    ResetVectorExports();
    ResetObjectExport();
    fs::remove_all(folder);
    ShellTest::TearDown();
  }
  fs::path folder;
};

TEST_F(ExportFailureCommandTest, NoMemoryInEveryFormatGivesError1) {
  for (const char* name : {"figure.qx", "figure.svg", "figure.obj"}) {
    SCOPED_TRACE(name);
    const fs::path path = folder / name;
    CopyText(document.objectFileName, path.c_str());
    shell.quitRequested = 0;
    allocateVectorWriter = NoMemory;
    allocateWorkRecord = NoMemory;
    Play({TypeKey(5, 27)});
    SaveObjectsEvent();
    EXPECT_EQ(ItemText(shell.alertDialog, kAlertMessageItem)
                  .rfind("Out of Memory  --  Try closing some windows and give more memory to the "
                         "application",
                         0),
              0u);
    EXPECT_EQ(shell.quitRequested, 1);
    EXPECT_TRUE(NamesIn(folder).empty());
    ResetVectorExports();
    ResetObjectExport();
  }
}

}  // namespace

namespace {

// Rules that draw almost nothing may still take long: the question follows
// the steps of the drawing, not only the size of the file.
TEST_F(ExportFailureCommandTest, ALongDrawingAsksFirstWhateverItDraws) {
  SetRuleText(kSlotInitial, "Dd");
  SetRuleText(kSlotUpperD, "D");
  SetRuleText(kSlotLowerD, "dddddddddd");
  ShowControlValues();
  SetItemTextByNumber(shell.controlDialog, 5, "11");  // about 11,000 million steps
  const fs::path path = folder / "long.svg";
  CopyText(document.objectFileName, path.c_str());
  const uint64_t before = interpreter.stepCount;
  Play({TypeKey(5, 27)});  // Escape: No
  SaveObjectsEvent();
  EXPECT_NE(ItemText(shell.yesNoDialog, kYesNoQuestionItem).find("million steps"),
            std::string::npos)
      << ItemText(shell.yesNoDialog, kYesNoQuestionItem);
  EXPECT_EQ(interpreter.stepCount, before) << "nothing drawn";
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
