// Start-up failures of the program itself: each prints its line on standard
// output and ends with its status, in a folder prepared to fail that way.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

TEST(StartUpFailures, EachPrintsItsLineAndEndsWithItsStatus) {
  struct Case {
    const char* label;
    const char* missing;     // a data file left out, or none
    const char* renumbered;  // a record whose number is changed, or none
    const char* output;
    int status;
  };
  const Case cases[] = {
      {"no resource file", "XResource", nullptr, "Error: File not found\n", 1},
      {"no text font", "TMSRB.FON", nullptr, "Error: can't register fonts\n", 1},
      {"no edit font", "COURB.FON", nullptr, "Error: can't register fonts\n", 1},
      {"a dialog missing", nullptr, "\nDLOG\n602|",
       "Error: Dialog not found in resource file - Dialog #602\n", 1},
      {"a file dialog missing", nullptr, "\nDLOG\n998|",
       "Error: Dialog not found in resource file - Dialog #998\n", 1},
  };
  fs::path data = fs::path(TARVO_SOURCE_DIR) / "data";
  for (const Case& c : cases) {
    fs::path folder = fs::temp_directory_path() / ("tarvo-startup-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : {"XResource", "TMSRB.FON", "COURB.FON", "Tarvo.Prf"}) {
      if (c.missing != nullptr && std::string(name) == c.missing) continue;
      fs::copy_file(data / name, folder / name);
    }
    if (c.renumbered != nullptr) {
      std::string resources = ReadWholeFile(folder / "XResource");
      size_t at = resources.find(c.renumbered);
      ASSERT_NE(at, std::string::npos) << c.label;
      resources.insert(at + 6, "1");  // DLOG 602 becomes DLOG 1602
      WriteWholeFile(folder / "XResource", resources);
    }
    std::string command = "cd '" + folder.string() + "' && TARVO_VIDEO=headless '" +
                          std::string(TARVO_PROGRAM_PATH) + "' >out.txt 2>err.txt </dev/null";
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << c.label;
    EXPECT_EQ(WEXITSTATUS(raw), c.status) << c.label;
    EXPECT_EQ(ReadWholeFile(folder / "out.txt"), c.output) << c.label;
    fs::remove_all(folder);
  }
}

TEST(StartUpFailures, WithoutADisplayItSaysHowToRunHeadlessAndWritesNothing) {
  struct Case {
    const char* label;
    const char* environment;  // for env(1)
  };
  const Case cases[] = {
      {"no display named", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u TARVO_VIDEO"},
      // The system's message-bus library keeps a buffer from SDL's failed
      // start: not the program's, so not counted as its leak.
      {"a display that cannot be opened",
       "-u WAYLAND_DISPLAY -u TARVO_VIDEO DISPLAY=/nonexistent/tarvo:0 SDL_VIDEODRIVER=x11 "
       "ASAN_OPTIONS=detect_leaks=0"},
  };
  fs::path data = fs::path(TARVO_SOURCE_DIR) / "data";
  for (const Case& c : cases) {
    fs::path folder = fs::temp_directory_path() / ("tarvo-no-display-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "run");
    for (const char* name : {"XResource", "TMSRB.FON", "COURB.FON"})
      fs::copy_file(data / name, folder / "run" / name);
    const std::string preferences = "1111111111\nmine\n";
    WriteWholeFile(folder / "run" / "Tarvo.Prf", preferences);
    std::string command = "cd '" + (folder / "run").string() + "' && env " + c.environment + " '" +
                          std::string(TARVO_PROGRAM_PATH) + "' >../out.txt 2>../err.txt </dev/null";
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << c.label;
    EXPECT_EQ(WEXITSTATUS(raw), 1) << c.label;
    EXPECT_EQ(ReadWholeFile(folder / "out.txt"),
              "Error: No display could be opened; set TARVO_VIDEO=headless to run without a "
              "window\n")
        << c.label;
    EXPECT_EQ(ReadWholeFile(folder / "run" / "Tarvo.Prf"), preferences) << c.label;
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder / "run"))
      ++files;
    EXPECT_EQ(files, 4) << c.label << ": nothing written beside the data files";
    fs::remove_all(folder);
  }
}

TEST(StartUpFailures, ArgumentsOtherThanHelpAndVersionAreRefused) {
  std::string program = "'" + std::string(TARVO_PROGRAM_PATH) + "'";
  EXPECT_EQ(WEXITSTATUS(std::system((program + " --version >/dev/null").c_str())), 0);
  EXPECT_EQ(WEXITSTATUS(std::system((program + " --help >/dev/null").c_str())), 0);
  EXPECT_EQ(WEXITSTATUS(std::system((program + " document.ls 2>/dev/null").c_str())), 2);
}

}  // namespace
