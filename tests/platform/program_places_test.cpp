// Where the program looks for its data and keeps the user's files: the
// build-folder layout and the installed one, with the XDG folders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/directory.h"
#include "platform/program_places.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;

// Builds a program prefix and a home folder of its own under the temporary folder, so the tests
// never touch the user's real ones. The environment variables they change are noted first and put
// back at the end, along with the program's global record of its places.
class ProgramPlacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("tarvo-places-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "prefix" / "bin");
    fs::create_directories(root / "home" / "Bilder");
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"}) {
      const char* value = std::getenv(name);
      // Whether the variable was set is kept apart from its value, because one set to empty must
      // come back as empty and not as unset.
      kept.push_back({name, value != nullptr, value != nullptr ? value : ""});
    }
  }
  void TearDown() override {
    for (const Kept& k : kept) {
      if (k.set) {
        setenv(k.name, k.value.c_str(), 1);
      } else {
        unsetenv(k.name);
      }
    }
    ResetProgramPlaces();
    ForgetProgramFolder();
    fs::remove_all(root);
  }
  // An empty value removes the variable, which lets the table of cases write "not set" as an empty
  // string.
  static void Set(const char* name, const std::string& value) {
    if (value.empty()) {
      unsetenv(name);
    } else {
      setenv(name, value.c_str(), 1);
    }
  }

  struct Kept {
    const char* name;
    bool set;
    std::string value;
  };
  std::vector<Kept> kept;
  fs::path root;
};

TEST_F(ProgramPlacesTest, InstalledBesideShareTarvoElseEverythingInTheStartFolder) {
  const std::string home = (root / "home").string();
  struct Case {
    const char* label;
    bool installed;          // PREFIX/share/tarvo is there
    std::string configHome;  // XDG_CONFIG_HOME; empty: unset
    std::string pictures;    // XDG_PICTURES_DIR; empty: unset
    const char* userDirs;    // user-dirs.dirs in the config folder, or none
    std::string userFolder;
    std::string pictureFolder;
  };
  // Only Bilder is made in the home folder, so the case with Gone names a folder that does not
  // exist and falls back to home. The user-dirs.dirs text also has a comment and another key to be
  // passed over, and a $HOME to be replaced.
  const Case cases[] = {
      {"installed, defaults", true, "", "", nullptr, home + "/.config/tarvo", home},
      {"installed, XDG_CONFIG_HOME", true, home + "/cfg", "", nullptr, home + "/cfg/tarvo", home},
      {"a relative XDG_CONFIG_HOME is ignored", true, "cfg", "", nullptr, home + "/.config/tarvo",
       home},
      {"pictures from the environment", true, "", home + "/Bilder", nullptr,
       home + "/.config/tarvo", home + "/Bilder"},
      {"pictures from user-dirs.dirs", true, "", "",
       "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       home + "/.config/tarvo", home + "/Bilder"},
      {"a pictures folder that is not there: home", true, "", home + "/Gone", nullptr,
       home + "/.config/tarvo", home},
      {"not installed", false, home + "/cfg", home + "/Bilder", nullptr, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The share folder alone decides between the two layouts, so it is removed and made anew as
    // the case asks. The same goes for .config, or the user-dirs.dirs of one case would still be
    // read in the next.
    fs::remove_all(root / "prefix" / "share");
    if (c.installed) fs::create_directories(root / "prefix" / "share" / "tarvo");
    fs::remove_all(root / "home" / ".config");
    if (c.userDirs != nullptr) {
      fs::create_directories(root / "home" / ".config");
      WriteWholeFile(root / "home" / ".config" / "user-dirs.dirs", c.userDirs);
    }
    Set("HOME", home);
    Set("XDG_CONFIG_HOME", c.configHome);
    Set("XDG_PICTURES_DIR", c.pictures);
    ForgetProgramFolder();
    // No program file is ever made in bin: the places are worked out from the path given here and
    // the folders around it.
    FindProgramPlaces((root / "prefix" / "bin" / "tarvo").string());
    EXPECT_EQ(programPlaces.installed, c.installed);
    if (c.installed) {
      // The paths are compared as text, so the expected one is resolved too, in case the temporary
      // folder is itself reached through a link.
      const std::string data = fs::canonical(root / "prefix" / "share" / "tarvo").string();
      EXPECT_EQ(DataFilePath("XResource"), data + "/XResource");
      EXPECT_EQ(DataFolderShown(), data);
      EXPECT_EQ(UserFilePath("Tarvo.Prf"), c.userFolder + "/Tarvo.Prf");
    } else {
      // Bare names: the folder the program started in.
      EXPECT_EQ(DataFilePath("XResource"), "XResource");
      EXPECT_EQ(UserFilePath("Tarvo.Prf"), "Tarvo.Prf");
    }
    // When not installed the folder is empty although XDG_PICTURES_DIR names one that exists: the
    // environment counts only for the installed layout.
    EXPECT_EQ(ScreenshotFolder(), c.pictureFolder);
  }
}

TEST_F(ProgramPlacesTest, TheUserFolderIsMadeWithItsParentsOnlyWhenInstalled) {
  fs::create_directories(root / "prefix" / "share" / "tarvo");
  Set("HOME", (root / "home").string());
  // Neither a nor b exists yet, so three folders have to be made, the last of them open to its
  // owner alone.
  Set("XDG_CONFIG_HOME", (root / "home" / "a" / "b").string());
  FindProgramPlaces((root / "prefix" / "bin" / "tarvo").string());
  std::string error;
  ASSERT_TRUE(MakeUserFolder(&error)) << error;
  EXPECT_TRUE(fs::is_directory(root / "home" / "a" / "b" / "tarvo"));
  EXPECT_EQ(fs::status(root / "home" / "a" / "b" / "tarvo").permissions() & fs::perms::all,
            fs::perms::owner_all);
  // A file where the folder should be.
  WriteWholeFile(root / "home" / "c", "");
  // The configuration folder is now the plain file c, so c/tarvo cannot be made in it, and the
  // error must name that path.
  Set("XDG_CONFIG_HOME", (root / "home" / "c").string());
  FindProgramPlaces((root / "prefix" / "bin" / "tarvo").string());
  EXPECT_FALSE(MakeUserFolder(&error));
  EXPECT_NE(error.find("c/tarvo"), std::string::npos) << error;
  // After the reset the program counts as not installed, so the call succeeds although
  // XDG_CONFIG_HOME still points at the file that made it fail before.
  ResetProgramPlaces();
  EXPECT_TRUE(MakeUserFolder(&error)) << "nothing to make beside the program";
}

}  // namespace
