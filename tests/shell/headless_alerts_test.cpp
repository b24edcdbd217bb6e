// The program without a window: nobody sees its alerts, so each goes to
// standard error as well, and an alert that ends the program ends it with
// status 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/commands.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

TEST(HeadlessAlerts, EachAlertIsPrintedAndAnEndingOneGivesStatus1) {
  struct Case {
    const char* label;
    bool preferences;    // Tarvo.Prf is there at start
    const char* prefix;  // run before the program
    const char* said;    // standard error
    int status;
  };
  const Case cases[] = {
      {"nothing to say", true, "", "", 0},
      {"no preferences at start", false, "", "tarvo: Cannot find preferences file\n", 0},
      // 5 bytes: the preferences cannot be saved at the end.
      {"preferences that cannot be saved", true, "prlimit --fsize=5 ",
       "tarvo: Cannot save preferences file: File too large\n", 1},
  };
  const fs::path data = fs::path(TARVO_SOURCE_DIR) / "data";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path folder =
        fs::temp_directory_path() / ("tarvo-headless-alerts-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : {"XResource", "TMSRB.FON", "COURB.FON", "Tarvo.Prf"}) {
      if (!c.preferences && std::string(name) == "Tarvo.Prf") continue;
      fs::copy_file(data / name, folder / name);
    }
    int status = -1;
    const std::string said =
        CommandOutput("cd " + ShellQuote(folder.string()) + " && HOME=. XDG_CONFIG_HOME=./config " +
                          "TARVO_VIDEO=headless " + c.prefix + ShellQuote(TARVO_PROGRAM_PATH) +
                          " 2>&1 >/dev/null </dev/null",
                      &status);
    EXPECT_EQ(said, c.said);
    EXPECT_EQ(status, c.status);
    fs::remove_all(folder);
  }
}

}  // namespace
