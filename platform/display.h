// The display layer: shows the software screen through one backend and
// records the input that backend delivers. Backends are a name and a table
// of functions, chosen once; nothing above this layer calls a window system.
//
// Sections: backend table, input record, display state, routines.
#pragma once

#include <cstdint>

// ---- backend table ---------------------------------------------------------

struct DisplayBackend {
  const char* name;
  bool (*open)();        // make the screen visible; false when impossible
  void (*present)();     // show the current screen image
  void (*pumpEvents)();  // take pending input into the input record, no waiting
  void (*waitEvents)(int timeoutMilliseconds);  // sleep until input arrives or the time is up
  void (*close)();                              // take the screen away again
  void (*showPointer)(bool visible);            // the desktop's own pointer over the window
  // The input clock in milliseconds when the backend keeps its own (a
  // script's virtual clock, which every service moves on); none: the
  // monotonic clock. A table that leaves it out gets none.
  uint64_t (*clockMillis)();
};

extern const DisplayBackend headlessBackend;  // no window: nothing is shown, input never comes
extern const DisplayBackend sdlBackend;       // a desktop window through SDL2 (tarvo_window)
extern const DisplayBackend scriptedBackend;  // no window; input from a test script
extern const DisplayBackend webBackend;       // a canvas in a web page (browser build only)

// ---- input record ----------------------------------------------------------

// One key press as the keyboard gives it: a character (second 0), or an
// extended key (first 0, second its scan code), with the shift state that
// came with it.
struct KeyEntry {
  uint8_t first;
  uint8_t second;
  uint8_t shiftState;
};

// Bits of a key's shift state.
inline constexpr uint8_t kShiftBitShift = 0x01;
inline constexpr uint8_t kShiftBitControl = 0x04;
inline constexpr uint8_t kShiftBitAlt = 0x08;

// The code a Ctrl+letter chord types (Ctrl+V 22) for the letters the
// program takes: A, C, V, X, Y and Z; 0 for every other character. Other
// chords stay unused, so that none is mistaken for Return or Backspace.
inline uint8_t ControlChordCode(char letter) {
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
  switch (letter) {
    case 'a':
    case 'c':
    case 'v':
    case 'x':
    case 'y':
    case 'z':
      return static_cast<uint8_t>(letter - 'a' + 1);
    default:
      return 0;
  }
}

inline constexpr int kKeyQueueSize = 64;
// A file given to open: its path, NUL-ended.
inline constexpr int kGivenFileSize = 256;

// What the backend has seen of the user. Backends only write it; the
// toolkit reads it.
struct InputRecord {
  int16_t mouseH;     // last known pointer position, screen pixels 0..639
  int16_t mouseV;     // and 0..479
  bool buttonDown;    // the main button is held now
  bool pressLatched;  // a press arrived that nobody has consumed yet
  int16_t pressH;     // where the latched press happened
  int16_t pressV;
  bool closeRequested;           // the window's close button or the desktop's quit
  int16_t wheelTurns;            // mouse wheel turns not yet taken, away from the user positive
  bool focusLost;                // the window lost the keyboard focus since this was last taken
  KeyEntry keys[kKeyQueueSize];  // typed keys not yet read, oldest at keyHead
  uint16_t keyHead;
  uint16_t keyCount;
  char givenFile[kGivenFileSize];  // a file given to open (one dropped on the page); empty: none
};

// Appends a key; a full queue drops it.
void PushKey(uint8_t first, uint8_t second, uint8_t shiftState);
// Takes the oldest key; false when none is waiting.
bool PopKey(KeyEntry& key);

// ---- display state ---------------------------------------------------------

struct DisplayState {
  const DisplayBackend* backend;  // chosen by ChooseDisplayBackend; null until then
  bool open;                      // the backend's open succeeded and close has not run
  InputRecord input;
  uint32_t presentedChangeCount;  // screen.changeCount at the last present
  uint64_t lastServiceMicros;     // clock at the last pump and present
  uint32_t pollsSinceClockRead;   // cheap counter in front of the clock
  uint64_t presentCount;          // presents so far, for tests and diagnostics
  uint64_t lastPresentMicros;     // clock when the last present ended
  uint64_t presentCostMicros;     // what a present takes, a running average
  bool pointerWanted;             // the toolkit's pointer state, applied when presenting
  bool pointerShown;              // what the backend shows now
  char startFolder[4096];         // where screenshots go: the folder the program started in
  int screenshotCount;            // screenshots taken so far, written or not
  char lastScreenshotName[32];    // the file the last one was written to; empty when it failed
};

extern DisplayState display;

// Polls between two clock reads. At tens of millions of polls a second this
// reads the clock every few microseconds, far more often than it is due.
inline constexpr uint32_t kPollsPerClockRead = 1024;
// Input is taken at least 60 times a second, and so are presents that
// cost little.
inline constexpr uint64_t kPresentIntervalMicros = 16000;
// A present costing more comes at most once in twenty times its cost, so
// that showing the screen takes at most 5 % of a drawing, and still at
// least every 100 ms while the screen changes, so that a figure is seen
// to grow.
inline constexpr uint64_t kPresentCostShare = 20;
inline constexpr uint64_t kLongestPresentIntervalMicros = 100000;

// The time between presents while the screen changes for this cost of one.
inline uint64_t PresentIntervalMicros(uint64_t presentCostMicros) {
  uint64_t interval = presentCostMicros * kPresentCostShare;
  if (interval < kPresentIntervalMicros) return kPresentIntervalMicros;
  return interval > kLongestPresentIntervalMicros ? kLongestPresentIntervalMicros : interval;
}

// Whether a service reading the clock at `now` would present a changed
// screen (on the real clock).
inline bool PresentDueAt(uint64_t now) {
  return now - display.lastServiceMicros >= kPresentIntervalMicros &&
         now - display.lastPresentMicros >= PresentIntervalMicros(display.presentCostMicros);
}

// ---- routines --------------------------------------------------------------

// Forgets backend, input and timing: the state at program start.
void ResetDisplay();

// Picks the backend once: the canvas in the browser build; headless when
// TARVO_VIDEO=headless, the offered window when a display is named
// (DISPLAY, WAYLAND_DISPLAY or SDL_VIDEODRIVER), none otherwise.
const DisplayBackend* ChooseDisplayBackend();

// Names the window backend ChooseDisplayBackend picks when a display is
// named. The program offers its SDL window at start; the command-line tools
// offer none and so never load a window system.
void OfferWindowBackend(const DisplayBackend* backend);

// Uses this backend from now on (tests and the command-line tools).
void UseDisplayBackend(const DisplayBackend* backend);

// Opens the chosen backend. Without one, or when it cannot open, prints
// one line saying so and how to run headless, and ends the process with
// status 1.
void OpenDisplay();

// Closes the backend if it is open.
void CloseDisplay();

// Shows the screen now if it changed since the last present.
void PresentScreenNow();

// The slow half of ServiceDisplayWhenDue: reads the clock, pumps events
// when kPresentIntervalMicros have passed and presents when
// PresentIntervalMicros of the measured cost have (a script's clock: at
// every call).
void ServiceDisplayFromClock();

// Takes pending input and shows the screen if it is due. Called from every
// poll of the toolkit; cheap enough to call at every rule expansion.
inline void ServiceDisplayWhenDue() {
  if (++display.pollsSinceClockRead < kPollsPerClockRead) return;
  ServiceDisplayFromClock();
}

// For a poll that only services the display when due and looks for a
// press: true when it has work now. When it has none, counts the poll as
// ServiceDisplayWhenDue would, so the caller can skip it.
inline bool PollHasWork() {
  if (display.pollsSinceClockRead + 1 < kPollsPerClockRead && !display.input.buttonDown &&
      !display.input.pressLatched) {
    ++display.pollsSinceClockRead;
    return false;
  }
  return true;
}

// Presents what changed, then sleeps in the backend until input arrives or
// timeoutMilliseconds pass. The idle program waits here at no CPU cost.
void WaitForDisplayInput(int timeoutMilliseconds);

// Shows or hides the pointer; the backend follows at its next present.
inline void SetPointerWanted(bool visible) {
  display.pointerWanted = visible;
}

// Writes the screen as tarvo-N.png in the start folder (the F12 key).
void WriteScreenshot();

// Microseconds of a monotonic clock.
uint64_t MonotonicMicros();
