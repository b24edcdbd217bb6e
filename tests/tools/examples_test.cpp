// The example documents: each loads, the renderer's counts per level agree
// with the interpreter's own, and each renders to a PNG.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace {

namespace fs = std::filesystem;

class ExamplesTest : public EngineTest {};

TEST_F(ExamplesTest, EveryExampleCountsAndRenders) {
  fs::path examples = fs::path(TARVO_SOURCE_DIR) / "data" / "examples";
  fs::path out = fs::temp_directory_path() / ("tarvo-examples-" + std::to_string(getpid()));
  fs::create_directories(out);
  int documents = 0;
  for (const auto& entry : fs::directory_iterator(examples)) {
    if (entry.path().extension() != ".ls") continue;
    ++documents;
    std::string name = entry.path().stem();
    ResetDocument();
    ASSERT_TRUE(ReadDocumentFile(entry.path().c_str())) << name;
    int level = document.level;
    ASSERT_GE(level, 1) << name;
    // The interpreter's own count of each level.
    std::ostringstream expected;
    for (int l = 1; l <= level; ++l) {
      uint64_t before = interpreter.segmentCount, stepsBefore = interpreter.stepCount;
      InterpretLevel(l);
      expected << "level " << l << ": " << interpreter.segmentCount - before << " segments, "
               << interpreter.stepCount - stepsBefore << " steps\n";
    }
    std::string quoted = "'" + entry.path().string() + "'";
    EXPECT_EQ(CommandOutput("'" + std::string(TARVO_RENDER_PATH) + "' " + quoted + " --count"),
              expected.str())
        << name;
    fs::path png = out / (name + ".png");
    std::string render = "'" + std::string(TARVO_RENDER_PATH) + "' " + quoted + " --png '" +
                         png.string() + "' >/dev/null";
    EXPECT_EQ(std::system(render.c_str()), 0) << name;
    EXPECT_TRUE(fs::exists(png)) << name;
  }
  EXPECT_GE(documents, 12);
  fs::remove_all(out);
}

}  // namespace
