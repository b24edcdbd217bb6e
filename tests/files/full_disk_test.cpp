// A disk that fills up during a save: with the file size limit lowered, the
// write fails part way; the old file must stay as it was and no temporary
// file may be left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "files/document_file.h"
#include "files/object_export.h"
#include "files/vector_files.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"
#include "tools/figure_window.h"

namespace {

namespace fs = std::filesystem;

class FullDiskTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    folder = FreshTestFolder("tarvo-full-disk");
  }
  void TearDown() override {
    fs::remove_all(folder);
    EngineTest::TearDown();
  }
  fs::path folder;
};

TEST_F(FullDiskTest, ADocumentSaveThatRunsOutOfRoomKeepsTheOldFile) {
  fs::path path = folder / "kept.ls";
  std::ofstream(path, std::ios::binary) << "the old document";
  // A rule long enough that the file cannot fit in 200 bytes.
  SetRuleText(kSlotUpperD, std::string(120, 'D').c_str());
  {
    FileSizeLimit disk(200);
    EXPECT_FALSE(WriteDocumentFile(path.c_str(), "kept", document.level));
  }
  EXPECT_EQ(ReadWholeFile(path), "the old document");
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"kept.ls"}) << "no temporary file left";
}

TEST_F(FullDiskTest, AnExportThatRunsOutOfRoomKeepsTheOldFile) {
  OpenFigureWindow(2);
  fs::path path = folder / "kept.qx";
  std::ofstream(path, std::ios::binary) << "the old objects";
  {
    FileSizeLimit disk(300);  // a few objects of the 48 at level 3
    EXPECT_FALSE(ExportDocument(path.c_str()));
  }
  EXPECT_EQ(ReadWholeFile(path), "the old objects");
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"kept.qx"}) << "no temporary file left";
}

TEST_F(FullDiskTest, AGifThatRunsOutOfRoomKeepsTheOldFile) {
  OpenFigureWindow(2);
  document.level = 5;
  fs::path path = folder / "kept.gif";
  std::ofstream(path, std::ios::binary) << "the old growth";
  std::string error;
  {
    FileSizeLimit disk(2000);  // the first frames of five
    EXPECT_FALSE(WriteVectorExport(ExportFormat::gif, path.c_str(), DrawDocumentLevels, &error));
  }
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
  EXPECT_EQ(ReadWholeFile(path), "the old growth");
  EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"kept.gif"}) << "no temporary file left";
}

}  // namespace
