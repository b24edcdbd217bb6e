// The gallery's screens against the reference pictures kept in
// tests/fixtures/gallery, by palette index: every window, dialog and menu of
// the resource file as a person looked at it, drawn by tarvo-gallery without
// a fault (a failed write, a sanitizer's report). scripts/gallery-references
// shows what changed and, with --update, takes the new screens as the
// references once they have been looked at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/commands.h"
#include "tests/support/files.h"
#include "tests/support/png_reader.h"
#include "tests/support/reference_images.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> PngNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const std::string& name : NamesIn(folder)) {
    if (fs::path(name).extension() == ".png") names.push_back(name);
  }
  return names;
}

TEST(Gallery, EveryScreenMatchesItsReference) {
  const fs::path drawn = FreshTestFolder("tarvo-gallery");
  const fs::path references = fs::path(FixturePath("gallery"));
  const fs::path errors = drawn / "errors.txt";
  int status = -1;
  const std::string out =
      CommandOutput("TARVO_VIDEO=headless " + ShellQuote(TARVO_GALLERY_PATH) + " " +
                        ShellQuote(TARVO_SOURCE_DIR "/data") + " " + ShellQuote(drawn.string()) +
                        " 2>" + ShellQuote(errors.string()),
                    &status);
  ASSERT_EQ(status, 0) << out << ReadWholeFile(errors);
  EXPECT_EQ(ReadWholeFile(errors), "") << "nothing reported on standard error";
  fs::remove(errors);
  const std::vector<std::string> screens = PngNames(drawn);
  EXPECT_EQ(NamesIn(drawn), screens) << "the gallery writes screens only";
  EXPECT_EQ(out, std::to_string(screens.size()) + " screens written to " + drawn.string() + "\n");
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
