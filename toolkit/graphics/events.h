// Mouse, keyboard and events: the event record of the main loop, the
// blocking wait for the next press or command key, button and pointer
// queries, the keyboard as codes (a character, or 0 then a scan code), and
// the "Please Wait..." busy indicator.
#pragma once

#include <cstdint>

#include "platform/display.h"
#include "platform/scan_codes.h"
#include "toolkit/graphics/port.h"

// Event kinds.
inline constexpr uint16_t kNoEvent = 0;
inline constexpr uint16_t MouseDown = 1;
inline constexpr uint16_t KeyDown = 3;
inline constexpr uint16_t AutoKey = 5;
inline constexpr uint16_t Update = 6;
// The window's close button or the desktop's quit; the shell treats it as
// File > Quit.
inline constexpr uint16_t QuitRequest = 15;
// A file given to open (display.input.givenFile); the shell opens it as
// File > Open would.
inline constexpr uint16_t OpenRequest = 16;

inline constexpr uint16_t commandModifier = 0x0100;
// A Ctrl chord, and Shift with it.
inline constexpr uint16_t shiftModifier = 0x0200;
inline constexpr uint16_t controlModifier = 0x1000;

// Key codes the editors and dialogs test.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyReturn = 13;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;
// Second codes of extended keys (the first code is 0): platform/scan_codes.h.
// Codes of the Ctrl chords the editors and the Edit menu take.
inline constexpr int kKeyControlA = 1;
inline constexpr int kKeyControlC = 3;
inline constexpr int kKeyControlV = 22;
inline constexpr int kKeyControlX = 24;
inline constexpr int kKeyControlY = 25;
inline constexpr int kKeyControlZ = 26;

inline constexpr uint8_t kShiftStateAlt = kShiftBitAlt;
inline constexpr uint8_t kShiftStateShift = kShiftBitShift;
inline constexpr uint8_t kShiftStateControl = kShiftBitControl;

struct InputEvent {
  uint16_t kind;       // MouseDown, KeyDown, AutoKey, Update, QuitRequest, OpenRequest, or 0
  uint32_t message;    // KeyDown: the character; Update: the window's number
  uint16_t timeStamp;  // always 0
  int16_t pressH;      // MouseDown: screen position, horizontal first
  int16_t pressV;
  uint16_t modifiers;  // KeyDown of a command key: commandModifier; of a Ctrl chord:
                       // controlModifier, with shiftModifier when Shift was held
  WindowHead* window;  // Update: the window or dialog to redraw
};

// Cursor records: only the first byte matters, 0 the arrow, else busy.
using CursorRecord = const uint8_t*;

inline constexpr int kStatusNoteSize = 96;

struct EventState {
  int16_t pointerHides;  // hides not yet matched by shows; the pointer shows at 0
  int16_t rangeMinX, rangeMaxX, rangeMinY, rangeMaxY;
  uint8_t shiftState;   // of the key read last
  uint8_t pendingScan;  // second code of an extended key, 0 when none
  bool havePendingScan;
  uint64_t lastReadMicros;           // when input was last taken, to notice tight polling
  char statusNote[kStatusNoteSize];  // shown until the next event; empty when none
  int screenshotsNoted;              // display.screenshotCount when last told
};

extern EventState events;
extern const uint8_t arrowCursor[1];
extern const uint8_t busyCursorRecord[1];

// Pointer shown, whole-screen range, no key half read.
void ResetEvents();

// ---- mouse -----------------------------------------------------------------

// True when a pointing device is there (always, with a display).
bool ResetMouse();
void SetMouseRangeX(int minimum, int maximum);
void SetMouseRangeY(int minimum, int maximum);
// Counted: the pointer shows when every hide has been matched by a show.
void ShowMouseCursor();
void HideMouseCursor();
// HideMouseCursor called `times` times.
void HideMouseCursorTimes(uint32_t times);
// Shows the pointer once, then gives its screen position and the buttons
// (0 none, else at least one pressed). A press latched since the last read
// counts as pressed once, so a quick click is never lost.
int ReadMouse(int16_t& x, int16_t& y);

// The pointer in the current port's local coordinates.
void GetMouseLocal(Point& point);
// ReadMouse and true when a button is pressed.
bool IsButtonDown();
bool IsButtonStillDown();

// ---- input ----------------------------------------------------------------
//
// The toolkit's one way to the input the display layer records: nothing
// above this reads the input record or calls the backend.

// Takes what input the backend has now, without waiting; nothing while the
// display is not open.
void TakePendingInput();
// Presents what changed, then sleeps until input arrives or timeout passes.
void WaitForInput(int timeoutMilliseconds);
// The window's close button or the desktop's quit was used and WaitForEvent
// has not yet answered it.
inline bool CloseRequested() {
  return display.input.closeRequested;
}
// Nothing more will come: the display is gone or asked to close.
inline bool InputEnded() {
  return !display.open || display.input.closeRequested;
}
// A button is held, or a press came that nobody has read yet. Cheap: the
// drawing asks at every rule expansion.
inline bool PressPending() {
  return display.input.buttonDown || display.input.pressLatched;
}
// Waits, looking every pollMilliseconds, until no button is held (or input
// ended), forgetting the presses seen while it is held; a click that came
// and went before stays latched.
void WaitForRelease(int pollMilliseconds);
// Forgets a latched press.
void ForgetPress();
// The mouse wheel's turns since the last call, away from the user positive.
int TakeWheelTurns();
// The wheel was turned and nobody has taken the turns yet.
inline bool WheelTurnsPending() {
  return display.input.wheelTurns != 0;
}
// True when the window lost the focus since the last call (the button then
// counts as released wherever it was let go).
bool TakeFocusLost();
// Milliseconds of the input clock: the backend's own when it keeps one (a
// script's virtual time), else the monotonic clock.
uint64_t InputClockMillis();

// ---- events ----------------------------------------------------------------

// Blocks until a press, a command key (Alt+letter), a Ctrl chord of the
// Edit menu (Ctrl+Z, Ctrl+Y, Ctrl+C, Ctrl+V; Shift+Insert counts as
// Ctrl+V), a plain Return or a close request, and fills event. The mask is
// ignored.
void WaitForEvent(uint16_t mask, InputEvent& event);
// Waits until no button is pressed and forgets a latched press; returns 0.
int DrainEvents(uint16_t mask, InputEvent& event);

// ---- keyboard --------------------------------------------------------------

// True when a key code is waiting.
bool KeyWaiting();
// The next code: a character, or 0 followed by the scan code of an extended
// key on the next call. -1 when nothing is waiting.
int ReadKeyCode();
// The shift state that came with the key read last; bit 3 is Alt.
uint8_t ReadShiftState();
// Drops every waiting key.
void DiscardKeys();
// True when Escape is among the waiting keys; it and the keys before it are
// dropped. Reads no new input: cheap enough for a drawing's poll.
bool TakeEscapeKey();
// If a key is waiting, reads one code into key; otherwise leaves key alone.
void ReadKeyIfAny(char& key);
// True exactly when code is 54 and key is a space.
bool TestKeyCode(char key, int code);

// ---- busy indicator --------------------------------------------------------

// busyCursorRecord for number 4, none otherwise.
CursorRecord GetCursorRecord(int number);
// Busy: "Please Wait..." in colour 4 at (550, 5)-(639, 20); arrow: the box
// filled with colour 9.
void SetBusyIndicator(CursorRecord record);
// Puts text in the busy indicator's place instead (a long drawing's
// progress): the box filled with colour 9, the text in colour 4 on it.
void SetBusyText(const char* text);

// ---- status note -----------------------------------------------------------

// A short note at the right of the menu bar, over the busy indicator's
// place, for what a command did that the screen does not show (an export
// written). It stays until WaitForEvent returns the next event; a
// screenshot taken meanwhile is noted by WaitForEvent itself.
void ShowStatusNote(const char* text);
