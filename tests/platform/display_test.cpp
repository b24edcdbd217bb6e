// The display layer with the headless backend, and PNG output of the screen.
#include "platform/display.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/png_writer.h"
#include "platform/screen.h"
#include "tests/support/png_reader.h"

namespace {

namespace fs = std::filesystem;

// The display and the screen are shared globals, so each test starts with both reset and the
// headless backend in use. Opening the display is left to the test, which can then see the first
// present or use another backend.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisplay();
    ResetScreen();
    UseDisplayBackend(&headlessBackend);
  }
  void TearDown() override { ResetDisplay(); }
};

TEST_F(DisplayTest, PresentsOnlyWhatChanged) {
  OpenDisplay();
  uint64_t afterOpen = display.presentCount;
  EXPECT_EQ(afterOpen, 1u) << "the first image is always shown";
  PresentScreenNow();
  EXPECT_EQ(display.presentCount, afterOpen);
  screen.pixels[10][10] = 4;
  MarkScreenChanged();
  PresentScreenNow();
  EXPECT_EQ(display.presentCount, afterOpen + 1);
}

TEST_F(DisplayTest, PollsReadTheClockOnlyNowAndThen) {
  OpenDisplay();
  display.lastServiceMicros = 0;  // long ago: the next service is due
  display.lastPresentMicros = 0;  // and so is a present
  screen.pixels[0][0] = 1;
  MarkScreenChanged();
  uint64_t before = display.presentCount;
  // This makes one poll fewer than kPollsPerClockRead, so the single call after the loop is the
  // one that reads the clock, presents the change and starts the counter again from zero.
  for (uint32_t i = 0; i + 1 < kPollsPerClockRead; ++i)
    ServiceDisplayWhenDue();
  EXPECT_EQ(display.presentCount, before) << "no clock read before the counter runs out";
  ServiceDisplayWhenDue();
  EXPECT_EQ(display.presentCount, before + 1);
  EXPECT_EQ(display.pollsSinceClockRead, 0u);
}

TEST(PresentInterval, TwentyTimesThePresentsCostWithin16And100Milliseconds) {
  struct Case {
    uint64_t cost, interval;
  };
  // A cost of 800 gives exactly the lower bound, 20 x 800 = 16000, and 5000 exactly the upper,
  // 100000. Below and above these the bounds hold: 500 would give 10000, and 40000 would give
  // 800000.
  const Case cases[] = {{0, 16000},    {500, 16000},   {800, 16000},   {1000, 20000},
                        {2500, 50000}, {5000, 100000}, {40000, 100000}};
  for (const Case& c : cases)
    EXPECT_EQ(PresentIntervalMicros(c.cost), c.interval) << c.cost;
}

// CountPump takes no argument, so it counts in a global, which the test sets back to zero before
// each step.
int pumps;
void CountPump() {
  ++pumps;
}
const DisplayBackend kCountingBackend = {
    "counting", [] { return true; }, [] {}, CountPump, [](int) {}, [] {}, [](bool) {}, nullptr,
};

// A present that costs 4 ms comes every 80 ms while the screen changes;
// input is still taken every 16 ms.
TEST_F(DisplayTest, ACostlyPresentComesLessOftenThanThePump) {
  UseDisplayBackend(&kCountingBackend);
  OpenDisplay();
  struct Step {
    uint64_t sinceService, sincePresent;  // microseconds before now
    bool pumped, presented;
  };
  // With a cost of 4000 the present falls due after 20 x 4000 = 80000 microseconds, so 79000 is
  // just short of it and 81000 just past it.
  const Step steps[] = {
      {10000, 10000, false, false},  // neither due
      {17000, 17000, true, false},   // the pump, not a present of 4 ms
      {17000, 79000, true, false},  {17000, 81000, true, true}, {17000, 120000, true, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.sincePresent);
    display.presentCostMicros = 4000;
    const uint64_t now = MonotonicMicros();
    // The times are set back from now instead of sleeping. The time the test itself takes is added
    // to them, so a step that expects nothing has only its margin: 1000 microseconds in the step
    // at 79000.
    display.lastServiceMicros = now - step.sinceService;
    display.lastPresentMicros = now - step.sincePresent;
    // Flipping the lowest bit makes the picture differ in every step, so a present that does not
    // come was held back by the clock and not for want of a change.
    screen.pixels[0][0] ^= 1;
    MarkScreenChanged();
    pumps = 0;
    const uint64_t before = display.presentCount;
    ServiceDisplayFromClock();
    EXPECT_EQ(pumps, step.pumped ? 1 : 0);
    EXPECT_EQ(display.presentCount, before + (step.presented ? 1 : 0));
  }
}

TEST_F(DisplayTest, HeadlessWaitEndsTheSessionInsteadOfWaitingForever) {
  OpenDisplay();
  EXPECT_FALSE(display.input.closeRequested);
  WaitForDisplayInput(60000);
  EXPECT_TRUE(display.input.closeRequested);
}

TEST_F(DisplayTest, BackendChoiceFollowsTheEnvironment) {
  struct Case {
    const char* label;
    const char* video;
    const char* x11;
    const char* driver;  // SDL_VIDEODRIVER
    const DisplayBackend* expected;
  };
  // Without a display nothing is chosen: the program says so and ends
  // instead of running unseen.
  const Case cases[] = {
      {"forced headless", "headless", ":0", nullptr, &headlessBackend},
      {"headless without a display", "headless", nullptr, nullptr, &headlessBackend},
      {"no display", nullptr, nullptr, nullptr, nullptr},
      {"empty display", nullptr, "", nullptr, nullptr},
      {"another video choice", "sdl", nullptr, nullptr, nullptr},
      {"a display", nullptr, ":0", nullptr, &sdlBackend},
      {"an SDL driver named", nullptr, nullptr, "kmsdrm", &sdlBackend},
  };
  // One offer serves all cases: it outlasts the ResetDisplay at the start of each, since the last
  // two still expect the SDL backend.
  OfferWindowBackend(&sdlBackend);
  for (const Case& c : cases) {
    ResetDisplay();
    // A null in the table means the variable is unset, while an empty string is really set as
    // empty. The cases without a display and with an empty one differ in just this.
    if (c.video)
      setenv("TARVO_VIDEO", c.video, 1);
    else
      unsetenv("TARVO_VIDEO");
    if (c.x11)
      setenv("DISPLAY", c.x11, 1);
    else
      unsetenv("DISPLAY");
    if (c.driver)
      setenv("SDL_VIDEODRIVER", c.driver, 1);
    else
      unsetenv("SDL_VIDEODRIVER");
    // Cleared in every case, so that the desktop the tests are run from has no say in the choice.
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(ChooseDisplayBackend(), c.expected) << c.label;
  }
  // A tool linked without a window has none to pick, display or not.
  OfferWindowBackend(nullptr);
  // The last case has left SDL_VIDEODRIVER set, which was enough to choose a window a moment ago.
  // The null expected now therefore comes from the withdrawn offer.
  ResetDisplay();
  EXPECT_EQ(ChooseDisplayBackend(), nullptr);
  unsetenv("SDL_VIDEODRIVER");
  // Tests that run later in this process find the headless choice in the environment.
  setenv("TARVO_VIDEO", "headless", 1);
}

// The process number in the folder's name keeps test programs running at the same time apart.
// Removing the folder first clears what an earlier run with the same number may have left.
class PngWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScreen();
    folder = fs::temp_directory_path() / ("tarvo-png-test-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
};

TEST_F(PngWriterTest, WritesTheAreaByPaletteIndex) {
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x)
      screen.pixels[y][x] = static_cast<uint8_t>((x + y) % 16);
  }
  // Palette components run from 0 to 63, with red in the lowest byte. Red 0x15 is 21 and becomes
  // 21 x 255 / 63 = 85 in the file, and 0x3F becomes 255. Entry 11 starts at byte 3 x 11 = 33 of
  // the file's palette.
  SetPaletteEntry(11, 0x3F3F15);
  std::string path = (folder / "area.png").string();
  std::string error;
  // The area asked for reaches past the right and lower edges, so only columns 630 to 639 and rows
  // 470 to 479 are left to write.
  ASSERT_TRUE(WriteScreenPng(path.c_str(), 630, 470, 700, 500, &error)) << error;
  PaletteImage image;
  ASSERT_TRUE(ReadPalettePng(path, &image));
  ASSERT_EQ(image.width, 10) << "held inside the screen";
  ASSERT_EQ(image.height, 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      EXPECT_EQ(image.indices[size_t(y) * 10 + x], (630 + x + 470 + y) % 16) << x << "," << y;
    }
  }
  EXPECT_EQ(image.paletteRgb[33], 85);
  EXPECT_EQ(image.paletteRgb[34], 255);
  EXPECT_EQ(image.paletteRgb[35], 255);
}

TEST_F(PngWriterTest, AFailedWriteLeavesNothingBehind) {
  std::string error;
  std::string missing = (folder / "no-such-folder" / "x.png").string();
  EXPECT_FALSE(WriteScreenPng(missing.c_str(), 0, 0, 10, 10, &error));
  EXPECT_FALSE(error.empty());
  std::string empty = (folder / "empty.png").string();
  // This area begins to the right of the last column, so nothing of it is on the screen and the
  // write must fail. The check after it covers both failures: neither a file nor the missing
  // folder may have been made.
  EXPECT_FALSE(WriteScreenPng(empty.c_str(), 700, 0, 800, 10, &error));
  EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace

// Every pixel through the palette, in both layouts the backends show.
TEST(ScreenPixels, EveryIndexShowsItsPaletteColourInEitherLayout) {
  ResetScreen();
  // The three components of an entry follow different rules, so exchanged channels show up: entry
  // 1 gets 1, 62 and 4, from the highest byte down.
  for (int index = 0; index < kPaletteSize; ++index)
    SetPaletteEntry(index,
                    (uint32_t(index) << 16) | (uint32_t(63 - index) << 8) | uint32_t(index * 4));
  for (int y = 0; y < kScreenHeight; ++y) {
    // Each row is shifted by three entries against the one above, so rows put in the wrong place
    // are noticed too.
    for (int x = 0; x < kScreenWidth; ++x)
      screen.pixels[y][x] = static_cast<uint8_t>((x + 3 * y) % kPaletteSize);
  }
  std::vector<uint32_t> shown(kScreenWidth * kScreenHeight);
  for (PixelLayout layout : {PixelLayout::argb, PixelLayout::rgbaBytes}) {
    ConvertScreenPixels(shown.data(), layout);
    // Mismatches are counted and checked once for each layout, so a wrong conversion gives one
    // message and not one for every pixel.
    int wrong = 0;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const PaletteColor& c = screen.palette[screen.pixels[y][x]];
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&shown[y * kScreenWidth + x]);
        // Little-endian: the lowest byte first.
        const uint8_t expected[2][4] = {{c.blue, c.green, c.red, 255},
                                        {c.red, c.green, c.blue, 255}};
        const uint8_t* want = expected[layout == PixelLayout::argb ? 0 : 1];
        if (std::memcmp(bytes, want, 4) != 0) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << (layout == PixelLayout::argb ? "argb" : "rgba bytes");
  }
  // This test has no fixture, so it puts the shared screen and its palette back itself.
  ResetScreen();
}
