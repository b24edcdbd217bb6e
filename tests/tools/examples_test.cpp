// The example documents: each loads, the renderer's counts per level agree
// with the interpreter's own, and each renders to a PNG.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/interpreter.h"
#include "engine/rules.h"
#include "files/document_file.h"
#include "tests/support/commands.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

class ExamplesTest : public EngineTest {};

TEST_F(ExamplesTest, EveryExampleCountsAndRenders) {
  fs::path examples = fs::path(TARVO_SOURCE_DIR) / "data" / "examples";
  fs::path out = FreshTestFolder("tarvo-examples");
  int documents = 0;
  for (const std::string& file : NamesIn(examples)) {
    const fs::path path = examples / file;
    // Files with another extension are passed over and do not count towards the minimum checked at
    // the end.
    if (path.extension() != ".ls") continue;
    ++documents;
    std::string name = path.stem();
    ResetDocument();
    ASSERT_TRUE(ReadDocumentFile(path.c_str())) << name;
    int level = document.level;
    // At level 0 the loop below would not run and the expected text would stay empty.
    ASSERT_GE(level, 1) << name;
    // The interpreter's own count of each level.
    std::ostringstream expected;
    for (int l = 1; l <= level; ++l) {
      // The counters are read before and after, so what earlier levels and documents added drops
      // out: 4 before and 20 after gives 16 segments.
      uint64_t before = interpreter.segmentCount, stepsBefore = interpreter.stepCount;
      InterpretLevel(l);
      expected << "level " << l << ": " << interpreter.segmentCount - before << " segments, "
               << interpreter.stepCount - stepsBefore << " steps\n";
    }
    const std::string command = ShellQuote(TARVO_RENDER_PATH) + " " + ShellQuote(path.string());
    // The whole output must match, so a missing, extra or reordered level line fails too.
    EXPECT_EQ(CommandOutput(command + " --count"), expected.str()) << name;
    fs::path png = out / (name + ".png");
    // Starts at a failing value, so a status never filled in cannot pass for success.
    int status = -1;
    CommandOutput(command + " --png " + ShellQuote(png.string()), &status);
    EXPECT_EQ(status, 0) << name;
    EXPECT_TRUE(fs::exists(png)) << name;
  }
  // Without this, a folder with no examples would pass, since the loop would check nothing.
  EXPECT_GE(documents, 12);
  // A failed ASSERT above returns before this and leaves the folder; a failed EXPECT does not.
  fs::remove_all(out);
}

}  // namespace
