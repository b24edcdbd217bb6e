// Start-up failures of the program itself: each prints its line on standard
// output and ends with its status, in a folder prepared to fail that way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/commands.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

// Every case gets a fresh copy of the data files with one thing spoiled, either a file left out or
// a dialog record renumbered. The program then runs inside that folder, and its whole output and
// its exit status are compared.
TEST(StartUpFailures, EachPrintsItsLineAndEndsWithItsStatus) {
  struct Case {
    const char* label;
    const char* missing;     // a data file left out, or none
    const char* renumbered;  // a record whose number is changed, or none
    // An '@' here stands for the case's folder, whose path is known only at run time; it is filled
    // in before the comparison.
    const char* output;
    int status;
  };
  const Case cases[] = {
      // A missing data file is named, with the folder it was looked for in.
      {"no resource file", "XResource", nullptr, "Error: File not found: XResource (looked in @)\n",
       1},
      {"no text font", "TMSRB.FON", nullptr, "Error: File not found: TMSRB.FON (looked in @)\n", 1},
      {"no edit font", "COURB.FON", nullptr, "Error: File not found: COURB.FON (looked in @)\n", 1},
      {"a dialog missing", nullptr, "\nDLOG\n602|",
       "Error: Dialog not found in resource file - Dialog #602\n", 1},
      {"a file dialog missing", nullptr, "\nDLOG\n998|",
       "Error: Dialog not found in resource file - Dialog #998\n", 1},
  };
  fs::path data = fs::path(TARVO_SOURCE_DIR) / "data";
  for (const Case& c : cases) {
    // The process id keeps test processes running at the same time apart. Within one run the name
    // is the same for each case, so the folder is emptied first; copy_file would throw on a file
    // left from before.
    fs::path folder = fs::temp_directory_path() / ("tarvo-startup-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : {"XResource", "TMSRB.FON", "COURB.FON", "Tarvo.Prf"}) {
      // The null test must come first, as comparing a std::string with a null pointer is
      // undefined.
      if (c.missing != nullptr && std::string(name) == c.missing) continue;
      fs::copy_file(data / name, folder / name);
    }
    if (c.renumbered != nullptr) {
      std::string resources = ReadWholeFile(folder / "XResource");
      // The newlines and the closing '|' make the search match the whole number, so 602 is not
      // found inside 1602 or 6021.
      size_t at = resources.find(c.renumbered);
      // Without this stop, npos + 6 would wrap round to 5 and the digit would go into an unrelated
      // place.
      ASSERT_NE(at, std::string::npos) << c.label;
      // The newline, "DLOG" and the second newline take six characters, so at + 6 is the first
      // digit of the number.
      resources.insert(at + 6, "1");  // DLOG 602 becomes DLOG 1602
      WriteWholeFile(folder / "XResource", resources);
    }
    int status = -1;
    const std::string out =
        CommandOutput("cd " + ShellQuote(folder.string()) + " && TARVO_VIDEO=headless " +
                          ShellQuote(TARVO_PROGRAM_PATH) + " 2>err.txt </dev/null",
                      &status);
    ASSERT_NE(status, -1) << c.label << ": it exits";
    EXPECT_EQ(status, c.status) << c.label;
    std::string output = c.output;
    // The canonical path is used because the temporary directory may be reached through a symbolic
    // link. The dialog messages hold no '@' and stay as they are.
    if (size_t at = output.find('@'); at != std::string::npos) {
      output.replace(at, 1, fs::canonical(folder).string());
    }
    EXPECT_EQ(out, output) << c.label;
    fs::remove_all(folder);
  }
}

TEST(StartUpFailures, WithoutADisplayItSaysHowToRunHeadlessAndWritesNothing) {
  struct Case {
    const char* label;
    // Each -u drops a variable inherited from whoever runs the tests. TARVO_VIDEO is dropped in
    // both cases, so a headless setting outside cannot hide the failure.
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
    // The program runs one level down so that err.txt, written to the parent, does not show up in
    // the listing checked below.
    fs::create_directories(folder / "run");
    for (const char* name : {"XResource", "TMSRB.FON", "COURB.FON"})
      fs::copy_file(data / name, folder / "run" / name);
    const std::string preferences = "1111111111\nmine\n";
    WriteWholeFile(folder / "run" / "Tarvo.Prf", preferences);
    int status = -1;
    const std::string out =
        CommandOutput("cd " + ShellQuote((folder / "run").string()) + " && env " + c.environment +
                          " " + ShellQuote(TARVO_PROGRAM_PATH) + " 2>../err.txt </dev/null",
                      &status);
    ASSERT_NE(status, -1) << c.label << ": it exits";
    EXPECT_EQ(status, 1) << c.label;
    EXPECT_EQ(out,
              "Error: No display could be opened; set TARVO_VIDEO=headless to run without a "
              "window\n")
        << c.label;
    EXPECT_EQ(ReadWholeFile(folder / "run" / "Tarvo.Prf"), preferences) << c.label;
    // Vector equality also compares order: TMSRB.FON precedes Tarvo.Prf because 'M' sorts before
    // 'a' in byte order.
    EXPECT_EQ(NamesIn(folder / "run"),
              (std::vector<std::string>{"COURB.FON", "TMSRB.FON", "Tarvo.Prf", "XResource"}))
        << c.label << ": nothing written beside the data files";
    fs::remove_all(folder);
  }
}

TEST(StartUpFailures, UnknownOptionsAndASecondFileAreRefused) {
  struct Case {
    const char* arguments;
    int status;
    const char* output;  // the start of standard output
  };
  // Putting --version after a bad thread count shows that the count is still checked: 4 passes,
  // while 0, 257, 4x and -1 end with status 2.
  const Case cases[] = {
      {"--version", 0, "tarvo " TARVO_VERSION "\n"},
      {"--help", 0, "usage: tarvo [--help | --version] [--threads N] [FILE]\n"},
      {"-h", 0, "usage: tarvo [--help | --version] [--threads N] [FILE]\n"},
      {"--threads 4 --version", 0, "tarvo " TARVO_VERSION "\n"},
      {"--colour", 2, ""},
      {"-x", 2, ""},
      {"a.ls b.ls", 2, ""},
      {"--threads 0 --version", 2, ""},
      {"--threads 257 --version", 2, ""},
      {"--threads 4x --version", 2, ""},
      {"--threads -1 --version", 2, ""},
      {"--threads", 2, ""},
  };
  for (const Case& c : cases) {
    int status = -1;
    // The arguments are left unquoted so that the shell splits them: "a.ls b.ls" arrives as two
    // file names.
    const std::string out = CommandOutput(
        ShellQuote(TARVO_PROGRAM_PATH) + " " + c.arguments + " 2>/dev/null </dev/null", &status);
    EXPECT_EQ(status, c.status) << c.arguments;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the help text goes on after its usage line.
    EXPECT_EQ(out.rfind(c.output, 0), 0u) << c.arguments << ": " << out;
  }
  // The table compares just the first line of the help, so a further run looks for the
  // configuration folder in the rest.
  int status = -1;
  const std::string help = CommandOutput(ShellQuote(TARVO_PROGRAM_PATH) + " --help", &status);
  EXPECT_NE(help.find("FILE"), std::string::npos) << help;
  EXPECT_NE(help.find(".config/tarvo"), std::string::npos) << help;
}

}  // namespace
