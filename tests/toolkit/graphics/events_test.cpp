// Presses, command keys, Return and close requests through the event layer,
// driven by input scripts.
#include "toolkit/graphics/events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/bounded_text.h"
#include "platform/display.h"
#include "platform/input_script.h"
#include "platform/screen.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/input_steps.h"
#include "toolkit/graphics/text.h"

namespace {

// Runs the event layer on a scripted display. Play can be called more than once in a test, and
// each call starts over with a new script.
class EventsTest : public EngineTest {
 protected:
  void Play(const std::vector<ScriptStep>& steps) {
    // The display is reset before the steps go in, and the event state after them, so no key,
    // press or note from an earlier script reaches the new one.
    ResetDisplay();
    PlaySteps(steps);
    ResetEvents();
    InitScreen();
  }
  void TearDown() override {
    // Takes the script away before the engine is torn down, so that no steps are left for the next
    // test.
    ResetInputScript();
    EngineTest::TearDown();
  }
};

TEST_F(EventsTest, CommandKeysReturnAndPresses) {
  struct Case {
    const char* label;
    std::vector<ScriptStep> steps;
    uint16_t kind;
    uint32_t message;
    uint16_t modifiers;
    int16_t h, v;
  };
  // A dropped key leaves no event to look at. Those cases therefore add a press or a close request
  // at time 9: receiving that one shows that the key was passed over. Scan codes come back as
  // capital letters, 0x22 as G and 0x10 as Q.
  const Case cases[] = {
      {"Alt+G", {ExtendedKey(5, 0x22, true)}, KeyDown, 'G', commandModifier, 0, 0},
      {"Alt+[ gives 0", {ExtendedKey(5, 0x1A, true)}, KeyDown, '0', commandModifier, 0, 0},
      {"Alt+1 dropped, then a press",
       {ExtendedKey(5, 0x02, true), PressAt(9, 30, 40)},
       MouseDown,
       0,
       0,
       30,
       40},
      {"Alt+F1 dropped", {ExtendedKey(5, 0x3B, true), CloseWindow(9)}, QuitRequest, 0, 0, 0, 0},
      {"plain letter dropped", {TypeKey(5, 'g'), PressAt(9, 1, 2)}, MouseDown, 0, 0, 1, 2},
      {"arrow without Alt dropped",
       {ExtendedKey(5, 0x22), CloseWindow(9)},
       QuitRequest,
       0,
       0,
       0,
       0},
      {"Return draws", {TypeKey(5, '\r')}, KeyDown, 13, 0, 0, 0},
      {"press where it happened",
       {MoveTo(2, 5, 5), PressAt(4, 300, 200)},
       MouseDown,
       0,
       0,
       300,
       200},
      {"quick click between polls",
       {PressAt(4, 10, 20), ReleaseAt(4, 10, 20)},
       MouseDown,
       0,
       0,
       10,
       20},
      {"command key wins over a press",
       {PressAt(4, 10, 20), ExtendedKey(4, 0x10, true)},
       KeyDown,
       'Q',
       commandModifier,
       0,
       0},
      {"close request", {CloseWindow(3)}, QuitRequest, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Play(c.steps);
    InputEvent event{};
    // The mask 0xFFFF lets every kind of event through, so the first one reported decides the
    // case.
    WaitForEvent(0xFFFF, event);
    EXPECT_EQ(event.kind, c.kind) << c.label;
    EXPECT_EQ(event.message, c.message) << c.label;
    EXPECT_EQ(event.modifiers, c.modifiers) << c.label;
    EXPECT_EQ(event.pressH, c.h) << c.label;
    EXPECT_EQ(event.pressV, c.v) << c.label;
    EXPECT_EQ(event.timeStamp, 0) << c.label;
  }
}

TEST_F(EventsTest, AHeldButtonIsNotReportedTwice) {
  Play({PressAt(1, 50, 60), ReleaseAt(20, 50, 60), PressAt(30, 70, 80)});
  // The first press is taken by someone else (a drawing, say) and still held.
  int16_t x = 0, y = 0;
  // Takes the press of time 1 away from the event layer while the button stays down until 20. The
  // wait below must pass over the rest of that hold and report the press at 30.
  EXPECT_EQ(ReadMouse(x, y), 1);
  InputEvent event{};
  WaitForEvent(0xFFFF, event);
  EXPECT_EQ(event.kind, MouseDown);
  EXPECT_EQ(event.pressH, 70);
  EXPECT_EQ(event.pressV, 80);
}

TEST_F(EventsTest, ALatchedPressCountsOnceAndDrainForgetsIt) {
  Play({PressAt(1, 5, 6), ReleaseAt(1, 5, 6), CloseWindow(50)});
  int16_t x = 0, y = 0;
  // Press and release share time 1, so the button is already up when it is read; only the latch
  // still knows of the click.
  EXPECT_EQ(ReadMouse(x, y), 1) << "the quick click is seen";
  EXPECT_EQ(x, 5);
  EXPECT_EQ(ReadMouse(x, y), 0) << "and only once";

  Play({PressAt(1, 5, 6), ReleaseAt(1, 5, 6), CloseWindow(50)});
  // Brings the click in before DrainEvents, which can only forget what has already arrived.
  display.backend->pumpEvents();
  InputEvent event{};
  // A kind no event has, to show that draining writes nothing into the record.
  event.kind = 77;
  EXPECT_EQ(DrainEvents(0xFFFF, event), 0);
  EXPECT_EQ(event.kind, 77) << "the event record is left alone";
  WaitForEvent(0xFFFF, event);
  EXPECT_EQ(event.kind, QuitRequest) << "the drained click does not come back";
}

// Waiting for the release forgets the press it waited out, but not a click
// that came and went before the wait began.
TEST_F(EventsTest, WaitForReleaseForgetsTheHeldPressOnly) {
  Play({PressAt(1, 5, 6), ReleaseAt(40, 5, 6), PressAt(60, 7, 8), ReleaseAt(60, 7, 8),
        CloseWindow(500)});
  TakePendingInput();
  ASSERT_TRUE(PressPending());
  // The button is down from 1 to 40, so the wait runs on in several steps until the release and
  // takes the press with it.
  WaitForRelease(10);
  EXPECT_FALSE(PressPending()) << "the held press went with its release";
  EXPECT_GE(inputScript.nowMillis, 40u);
  // The clock stands at 40 or a little later, so 30 more milliseconds are enough to reach the
  // click at 60.
  WaitForInput(30);
  ASSERT_TRUE(PressPending()) << "the quick click is latched";
  WaitForRelease(10);
  EXPECT_TRUE(PressPending()) << "and stays: no button was held";
  ForgetPress();
  EXPECT_FALSE(PressPending());
  EXPECT_FALSE(InputEnded());
  // Ends with the close request at 500, which is also what makes InputEnded true.
  WaitForInput(1000);
  EXPECT_TRUE(CloseRequested());
  EXPECT_TRUE(InputEnded());
}

// The input clock is the backend's own when it keeps one: a script's
// virtual time, which only waits move on. A backend whose table has no
// clock entry runs on the monotonic clock.
TEST_F(EventsTest, TheInputClockIsTheBackendsOwnWhenItHasOne) {
  Play({PressAt(250, 5, 6)});
  EXPECT_EQ(InputClockMillis(), 0u);
  WaitForInput(1000);
  EXPECT_EQ(InputClockMillis(), 250u) << "the wait jumped to the press";
  // The scripted display is closed before the other backend takes its place, so each backend
  // closes what it opened.
  CloseDisplay();
  // The last entry, the clock, is null; the other entries do nothing but let the display open.
  const DisplayBackend withoutClock = {"no clock", [] { return true; }, [] {},  [] {}, [](int) {},
                                       [] {},      [](bool) {},         nullptr};
  UseDisplayBackend(&withoutClock);
  OpenDisplay();
  // Read before InputClockMillis, so the input clock cannot be behind it. The second allowed above
  // covers a slow machine.
  const uint64_t monotonic = MonotonicMicros() / 1000;
  EXPECT_GE(InputClockMillis(), monotonic);
  EXPECT_LE(InputClockMillis(), monotonic + 1000);
  CloseDisplay();
}

TEST_F(EventsTest, MouseInLocalCoordinatesOfThePort) {
  Play({MoveTo(1, 300, 200)});
  WindowHead window{};
  // Takes left and top first, unlike a Rectangle's own order. The pointer at 300, 200 is therefore
  // 300 - 100 = 200 across and 200 - 50 = 150 down in the window.
  SetRectangle(window.bounds, 100, 50, 400, 300);
  SetCurrentPort(&window);
  Point point{};
  GetMouseLocal(point);
  EXPECT_EQ(point.v, 150);
  EXPECT_EQ(point.h, 200);
}

TEST_F(EventsTest, KeyboardCodesAndTheSpaceTest) {
  Play({TypeKey(1, 'a'), ExtendedKey(1, kScanDelete), TypeKey(1, ' ')});
  display.backend->pumpEvents();
  ASSERT_TRUE(KeyWaiting());
  EXPECT_EQ(ReadKeyCode(), 'a');
  // An extended key is read as two codes, first 0 and then its scan code. Between the two reads
  // KeyWaiting must still say yes.
  EXPECT_EQ(ReadKeyCode(), 0);
  EXPECT_TRUE(KeyWaiting()) << "the second code of an extended key";
  EXPECT_EQ(ReadKeyCode(), kScanDelete);
  char key = 0;
  ReadKeyIfAny(key);
  // Code 54 matches the blank just read; neither the blank with 53 nor another key with 54 may
  // match.
  EXPECT_TRUE(TestKeyCode(key, 54));
  EXPECT_FALSE(TestKeyCode(key, 53));
  EXPECT_FALSE(TestKeyCode('x', 54));
  key = 'q';
  ReadKeyIfAny(key);
  EXPECT_EQ(key, 'q') << "nothing waiting leaves the key alone";
}

TEST_F(EventsTest, PointerShowsWhenEveryHideIsMatched) {
  ResetEvents();
  HideMouseCursor();
  // Hides are counted: after two of them the first show changes nothing yet.
  HideMouseCursor();
  ShowMouseCursor();
  EXPECT_FALSE(display.pointerWanted);
  ShowMouseCursor();
  EXPECT_TRUE(display.pointerWanted);
  // A show too many must not be saved up, or the single hide after it would leave the pointer
  // visible.
  ShowMouseCursor();  // beyond the hides: no effect
  HideMouseCursor();
  EXPECT_FALSE(display.pointerWanted);
}

TEST_F(EventsTest, WaitingWithoutAScriptOrAUserEndsTheSession) {
  ResetDisplay();
  // This backend has neither a script nor a user to bring input, so a wait could never end by
  // itself; the event layer answers with a quit request.
  UseDisplayBackend(&headlessBackend);
  InitScreen();
  InputEvent event{};
  WaitForEvent(0xFFFF, event);
  EXPECT_EQ(event.kind, QuitRequest);
}

TEST_F(EventsTest, AnExhaustedScriptFailsInsteadOfHanging) {
  Play({PressAt(1, 10, 10), ReleaseAt(2, 10, 10)});
  InputEvent event{};
  WaitForEvent(0xFFFF, event);
  EXPECT_EQ(event.kind, MouseDown);
  // The press has been reported and only its release is left, which is no event. Throwing makes
  // the test fail at once where it would otherwise wait for ever.
  EXPECT_THROW(WaitForEvent(0xFFFF, event), ScriptExhausted);
}

// The box spans 550 to 639 and 5 to 20, edges included, so 90 x 16 pixels.
TEST_F(EventsTest, BusyIndicatorClearsToTheMenuBarColour) {
  SetBusyIndicator(arrowCursor);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      bool inBox = x >= 550 && x <= 639 && y >= 5 && y <= 20;
      // ASSERT stops at the first wrong pixel and so avoids a report for each pixel of the screen.
      ASSERT_EQ(screen.pixels[y][x], inBox ? 9 : 3) << x << "," << y;
    }
  }
  EXPECT_EQ(GetCursorRecord(4), busyCursorRecord);

  // Busy: "Please Wait..." in red inside the box, on what was there.
  RegisterFontsFrom(TARVO_SOURCE_DIR "/data");
  SetBusyIndicator(busyCursorRecord);
  int red = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      bool inBox = x >= 550 && x <= 639 && y >= 5 && y <= 20;
      // Colour 4 is the red of the text. It is counted over the whole screen, so letters running
      // out of the box are found too.
      if (screen.pixels[y][x] == 4) {
        ++red;
        EXPECT_TRUE(inBox) << x << "," << y;
      }
    }
  }
  EXPECT_GT(red, 60) << "fourteen characters of text";
  ResetRasterFonts();
  EXPECT_EQ(GetCursorRecord(3), nullptr);
}

}  // namespace

// Only the first Escape is taken, together with whatever was typed before it: in Escape, b, Escape
// the last two stay. An extended key counts as one waiting key, though it is read as two codes,
// and its scan code 27 must not pass for an Escape.
TEST_F(EventsTest, EscapeIsTakenWithTheKeysBeforeIt) {
  struct Case {
    const char* label;
    std::vector<ScriptStep> keys;
    bool taken;
    int left;  // keys still waiting afterwards
  };
  const Case cases[] = {
      {"none", {}, false, 0},
      {"no Escape among them", {TypeKey(1, 'a'), TypeKey(1, '\r')}, false, 2},
      {"Escape alone", {TypeKey(1, 27)}, true, 0},
      {"keys before it go with it",
       {TypeKey(1, 'a'), ExtendedKey(1, 0x10, true), TypeKey(1, 27)},
       true,
       0},
      {"keys after it stay", {TypeKey(1, 27), TypeKey(1, 'b'), TypeKey(1, 27)}, true, 2},
      {"an extended key's code 27 is no Escape", {ExtendedKey(1, 27)}, false, 1},
  };
  for (const Case& c : cases) {
    Play(c.keys);
    // The keys must have arrived before TakeEscapeKey looks at them.
    display.backend->pumpEvents();
    EXPECT_EQ(TakeEscapeKey(), c.taken) << c.label;
    EXPECT_EQ(display.input.keyCount, c.left) << c.label;
  }
}

// Black pixels in the note's place at the right of the menu bar, seen at
// every present during a wait.
int notePixelsPresented;
// Covers 400 to 639 across and 5 to 20 down, edges included. Black is colour 0.
int NotePixels() {
  int count = 0;
  for (int y = 5; y <= 20; ++y)
    for (int x = 400; x <= 639; ++x)
      count += screen.pixels[y][x] == 0 ? 1 : 0;
  return count;
}
void PresentNotingTheNote() {
  // The note is gone when WaitForEvent returns, so it has to be measured during the wait. The
  // largest count is kept, since a present without the note would otherwise replace it with 0.
  notePixelsPresented = std::max(notePixelsPresented, NotePixels());
}

TEST_F(EventsTest, AScreenshotIsNotedUntilTheNextEvent) {
  RegisterFontsFrom(TARVO_SOURCE_DIR "/data");
  const std::string folder = ::testing::TempDir() + "tarvo-screenshot-note";
  // The expected name ends in 1, so the folder must hold no screenshots of an earlier run.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  static DisplayBackend noting = scriptedBackend;  // the display is closed through it later
  // Only present is replaced; the steps and the clock remain those of the scripted backend.
  noting.present = PresentNotingTheNote;
  struct Case {
    const char* label;
    std::string startFolder;
    const char* note;
  };
  const Case cases[] = {
      {"written", folder, "Screen saved as tarvo-1.png"},
      {"the folder is gone", folder + "/missing", "The screen could not be saved"},
  };
  for (const Case& c : cases) {
    Play({PressAt(50, 10, 300)});
    // Play resets the display, so the noting backend has to be chosen after it, and again for each
    // case.
    UseDisplayBackend(&noting);
    OpenDisplay();
    // The screenshot goes into this folder. The second case names one that was never created, so
    // writing fails and the other note appears.
    CopyText(display.startFolder, c.startFolder.c_str());
    // F12 comes through the backend while the program waits.
    WriteScreenshot();
    // Set to 0 after the screenshot, so that only presents during the wait are counted.
    notePixelsPresented = 0;
    InputEvent event{};
    WaitForEvent(0xFFFF, event);
    EXPECT_EQ(event.kind, MouseDown) << c.label;
    EXPECT_STREQ(events.statusNote, "") << "gone with the event, " << c.label;
    EXPECT_GT(notePixelsPresented, 20) << "shown while waiting, " << c.label;
    EXPECT_EQ(NotePixels(), 0) << "and taken away, " << c.label;
    // What was shown, drawn again for a look at its text.
    ShowStatusNote(c.note);
    // The same text drawn in the same place has the same number of black pixels, so equal counts
    // show that the expected note was on the screen.
    EXPECT_EQ(notePixelsPresented, NotePixels()) << c.label;
  }
  EXPECT_TRUE(std::filesystem::exists(folder + "/tarvo-1.png"));
  std::filesystem::remove_all(folder);
}
