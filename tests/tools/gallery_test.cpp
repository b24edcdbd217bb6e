// The gallery's screens against the reference pictures kept in
// tests/fixtures/gallery, by palette index: every window, dialog and menu of
// the resource file as a person looked at it. scripts/gallery-references
// shows what changed and, with --update, takes the new screens as the
// references once they have been looked at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/png_reader.h"
#include "tests/support/reference_images.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> PngNames(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".png") names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(Gallery, EveryScreenMatchesItsReference) {
  const fs::path drawn = fs::temp_directory_path() / ("tarvo-gallery-" + std::to_string(getpid()));
  const fs::path references = fs::path(FixturePath("gallery"));
  fs::remove_all(drawn);
  fs::create_directories(drawn);
  const std::string command = "TARVO_VIDEO=headless '" TARVO_GALLERY_PATH "' '" TARVO_SOURCE_DIR
                              "/data' '" +
                              drawn.string() + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::set<std::string> screens = PngNames(drawn);
  EXPECT_GE(screens.size(), 25u) << "the gallery draws every dialog and menu";
  EXPECT_EQ(screens, PngNames(references))
      << "screens and references differ in name: look at the screens in " << drawn
      << " and take them with scripts/gallery-references --update";
  bool allSame = true;
  for (const std::string& name : screens) {
    PaletteImage expected;
    PaletteImage actual;
    if (!ReadPalettePng((references / name).string(), &expected)) continue;  // reported above
    ASSERT_TRUE(ReadPalettePng((drawn / name).string(), &actual)) << name;
    const int differing = IndexDifferences(expected, actual);
    EXPECT_EQ(differing, 0) << name << " differs from its reference (-1: in size); the screen is "
                            << (drawn / name);
    allSame = allSame && differing == 0;
  }
  if (allSame && !HasFailure()) fs::remove_all(drawn);
}

}  // namespace
