// Sections: state, mouse, input, events, keyboard, busy indicator.
#include "toolkit/graphics/events.h"

#include <algorithm>
#include <cstdio>

#include "platform/bounded_text.h"
#include "platform/display.h"
#include "platform/ending_signals.h"
#include "platform/screen.h"
#include "toolkit/graphics/colour_roles.h"
#include "toolkit/graphics/raster.h"
#include "toolkit/graphics/text.h"

// Zeroed until ResetEvents runs; with both range ends at 0, ReadMouse would report every position
// as (0, 0).
EventState events;
const uint8_t arrowCursor[1] = {0};
const uint8_t busyCursorRecord[1] = {'4'};

namespace {

// Between two reads of a tight polling loop the backend gets this long to
// deliver input, so that tracking the mouse does not spin a core.
constexpr uint64_t kTightPollMicros = 1000;
// The longest sleep between two looks at the input, so WaitForEvent checks for close requests,
// given files and new screenshots even when nothing wakes it.
constexpr int kIdleWaitMilliseconds = 1000;

// The bounds must fit 16 bits, since the result is narrowed.
int16_t Clamp(int value, int low, int high) {
  return static_cast<int16_t>(value < low ? low : (value > high ? high : value));
}

void ApplyPointer() {
  SetPointerWanted(events.pointerHides == 0);
}

// Fresh input from the backend: waits briefly when called again at once.
void PumpInput() {
  // ReadMouse and KeyWaiting both come here, so a caller's polling loop needs no delay of its own.
  if (!display.open) return;
  uint64_t now = MonotonicMicros();
  if (now - events.lastReadMicros < kTightPollMicros) {
    WaitForDisplayInput(1);
  } else {
    display.backend->pumpEvents();
    PresentScreenNow();
    ActOnEndingSignal();
  }
  // Read again instead of reusing now, so that time spent waiting or presenting does not count as
  // a pause between two reads.
  events.lastReadMicros = MonotonicMicros();
}

}  // namespace

// ---- state -----------------------------------------------------------------

void ResetEvents() {
  events = EventState{};
  events.rangeMaxX = kScreenWidth - 1;
  events.rangeMaxY = kScreenHeight - 1;
  ApplyPointer();
}

// ---- mouse -----------------------------------------------------------------

bool ResetMouse() {
  return true;
}

// The minimum is stored first because the maximum is clamped against it: a call with 300 and 100
// leaves the range 300 to 300.
void SetMouseRangeX(int minimum, int maximum) {
  events.rangeMinX = Clamp(minimum, 0, kScreenWidth - 1);
  events.rangeMaxX = Clamp(maximum, events.rangeMinX, kScreenWidth - 1);
}

void SetMouseRangeY(int minimum, int maximum) {
  events.rangeMinY = Clamp(minimum, 0, kScreenHeight - 1);
  events.rangeMaxY = Clamp(maximum, events.rangeMinY, kScreenHeight - 1);
}

void ShowMouseCursor() {
  // A show without a matching hide is not saved up, so the next hide still takes effect.
  if (events.pointerHides > 0) --events.pointerHides;
  ApplyPointer();
}

void HideMouseCursor() {
  // Only the first hide changes the pointer; later ones just count, and the count stops at
  // INT16_MAX instead of wrapping negative.
  if (events.pointerHides == 0) SetPointerWanted(false);
  if (events.pointerHides < INT16_MAX) ++events.pointerHides;
}

void HideMouseCursorTimes(uint32_t times) {
  if (times == 0) return;
  HideMouseCursor();
  // The first hide went through HideMouseCursor, so times - 1 remain, cut to what the counter can
  // hold: from 0, 40000 hides end at 32767.
  uint32_t room = static_cast<uint32_t>(INT16_MAX - events.pointerHides);
  events.pointerHides = static_cast<int16_t>(events.pointerHides + std::min(times - 1, room));
}

// Every read undoes one hide, so a loop that polls the button brings a hidden pointer back. A
// caller that needs it hidden while drawing must hide it again after reading.
int ReadMouse(int16_t& x, int16_t& y) {
  ShowMouseCursor();
  PumpInput();
  InputRecord& input = display.input;
  x = Clamp(input.mouseH, events.rangeMinX, events.rangeMaxX);
  y = Clamp(input.mouseV, events.rangeMinY, events.rangeMaxY);
  bool pressed = input.buttonDown || input.pressLatched;
  // A click that began and ended between two reads leaves only the latch. Its own position
  // replaces the current one, as the pointer may have moved on since.
  if (input.pressLatched) {
    // The press counts once; report where it happened.
    x = Clamp(input.pressH, events.rangeMinX, events.rangeMaxX);
    y = Clamp(input.pressV, events.rangeMinY, events.rangeMaxY);
    input.pressLatched = false;
  }
  return pressed ? 1 : 0;
}

// Takes a latched press as ReadMouse does but does not report it, so a quick click read here is
// not seen by a later IsButtonDown.
void GetMouseLocal(Point& point) {
  int16_t x = 0, y = 0;
  ReadMouse(x, y);
  point.v = static_cast<int16_t>(y - port.portBounds.top);
  point.h = static_cast<int16_t>(x - port.portBounds.left);
}

// Clears the latch: after a quick click the first call gives true and the next gives false unless
// the button is held.
bool IsButtonDown() {
  int16_t x = 0, y = 0;
  return ReadMouse(x, y) != 0;
}

bool IsButtonStillDown() {
  return IsButtonDown();
}

// ---- input ----------------------------------------------------------------

void TakePendingInput() {
  // The signal check runs even when the display is closed; only the backend needs an open one.
  if (display.open) display.backend->pumpEvents();
  ActOnEndingSignal();
}

void WaitForInput(int timeoutMilliseconds) {
  WaitForDisplayInput(timeoutMilliseconds);
}

void WaitForRelease(int pollMilliseconds) {
  InputRecord& input = display.input;
  while (input.buttonDown && display.open && !input.closeRequested) {
    // Cleared before each wait, not after the loop, so a click that completes during the last wait
    // is kept.
    input.pressLatched = false;
    WaitForDisplayInput(pollMilliseconds);
  }
}

void ForgetPress() {
  display.input.pressLatched = false;
}

// Reading clears the flag, so one loss of focus is reported to one caller only.
bool TakeFocusLost() {
  bool lost = display.input.focusLost;
  display.input.focusLost = false;
  return lost;
}

// The turns add up until taken and are then reset, so a caller must use the whole count or lose
// it.
int TakeWheelTurns() {
  int turns = display.input.wheelTurns;
  display.input.wheelTurns = 0;
  return turns;
}

uint64_t InputClockMillis() {
  if (display.backend != nullptr && display.backend->clockMillis != nullptr) {
    return display.backend->clockMillis();
  }
  return MonotonicMicros() / 1000;
}

// ---- events ----------------------------------------------------------------

namespace {

// What ended the wait in WaitForEvent; None keeps its loop going.
enum class WaitResult { None, Press, CommandKey, ControlChord, Return, Quit, Open };

void DrawStatusNote();
void ClearStatusNote();
void NoteNewScreenshots();

// Ctrl+A and Ctrl+X are not in this list, so TakeKey drops them. The Control bit is required as
// well as the character code.
bool IsMenuChord(const KeyEntry& key) {
  if ((key.shiftState & kShiftStateControl) == 0) return false;
  return key.first == kKeyControlZ || key.first == kKeyControlY || key.first == kKeyControlC ||
         key.first == kKeyControlV;
}

// One look at the keyboard: a command key, a Ctrl chord, a plain Return,
// or nothing (the key is dropped).
WaitResult TakeKey(char& command, bool& shifted) {
  KeyEntry key{};
  if (!PopKey(key)) return WaitResult::None;
  // Judged by the character alone, before the modifiers, so Return held with Shift still counts as
  // Return.
  if (key.first == kKeyReturn) return WaitResult::Return;
  shifted = (key.shiftState & kShiftStateShift) != 0;
  if (IsMenuChord(key)) {
    command = static_cast<char>(key.first);
    return WaitResult::ControlChord;
  }
  if (key.first == 0 && key.second == kScanInsert && shifted) {
    command = static_cast<char>(kKeyControlV);
    // Shift is part of this chord itself; left set, it would reach the event as Ctrl+Shift+V.
    shifted = false;
    return WaitResult::ControlChord;
  }
  if (key.first != 0) return WaitResult::None;
  // An Alt chord of the letter rows is a command key; the other keys of
  // those rows give "0".
  if ((key.shiftState & kShiftStateAlt) != 0 && key.second >= kFirstLetterScan &&
      key.second <= kLastLetterScan) {
    const char letter = ScanCodeLetter(key.second);
    command = letter != 0 ? letter : '0';
    return WaitResult::CommandKey;
  }
  return WaitResult::None;
}

}  // namespace

// Shows the pointer, lets the old press end and draws the note, then looks at the input in a fixed
// order until something counts as an event: close request, given file, key, press, closed display.
// It returns with the pointer hidden and the note gone, so the command that follows can draw at
// once.
void WaitForEvent(uint16_t, InputEvent& event) {
  ShowMouseCursor();
  InputRecord& input = display.input;
  // A press still held from before is never reported twice.
  WaitForRelease(kIdleWaitMilliseconds);
  // The note of the command just handled, over what that command left.
  DrawStatusNote();
  WaitResult result = WaitResult::None;
  char command = 0;
  bool shifted = false;
  int16_t pressH = 0, pressV = 0;
  for (;;) {
    TakePendingInput();
    NoteNewScreenshots();
    if (input.closeRequested) {
      // Answered here, so CloseRequested turns false and other loops may wait again.
      input.closeRequested = false;
      result = WaitResult::Quit;
      break;
    }
    // The name is not emptied here; until it is, each further call returns OpenRequest at once
    // unless a close request comes first.
    if (input.givenFile[0] != '\0') {
      result = WaitResult::Open;
      break;
    }
    // A command key wins over a press seen in the same turn.
    while (input.keyCount > 0 && result == WaitResult::None)
      result = TakeKey(command, shifted);
    if (result != WaitResult::None) break;
    if (input.pressLatched || input.buttonDown) {
      // Gives the position and uses up the latch, so this press is not reported again by the next
      // call.
      ReadMouse(pressH, pressV);
      result = WaitResult::Press;
      break;
    }
    // Waiting this long is what polling for ever would do: the pointer shows.
    events.pointerHides = 0;
    ApplyPointer();
    // Tested after keys and presses, so input recorded before the display went is still delivered.
    if (!display.open) {
      result = WaitResult::Quit;
      break;
    }
    WaitForDisplayInput(kIdleWaitMilliseconds);
  }
  // Matches the show at the top.
  HideMouseCursor();
  ClearStatusNote();
  event = InputEvent{};
  switch (result) {
    case WaitResult::CommandKey:
      event.kind = KeyDown;
      // Through unsigned char, so that a code above 127 does not turn into a huge message by sign
      // extension.
      event.message = static_cast<unsigned char>(command);
      event.modifiers = commandModifier;
      break;
    case WaitResult::ControlChord:
      event.kind = KeyDown;
      event.message = static_cast<unsigned char>(command);
      event.modifiers = shifted ? controlModifier | shiftModifier : controlModifier;
      break;
    case WaitResult::Return:
      event.kind = KeyDown;
      event.message = kKeyReturn;
      break;
    case WaitResult::Quit:
      event.kind = QuitRequest;
      break;
    case WaitResult::Open:
      event.kind = OpenRequest;
      break;
    // Only Press is left, since the loop does not end with None.
    default:
      event.kind = MouseDown;
      event.pressH = pressH;
      event.pressV = pressV;
      break;
  }
}

int DrainEvents(uint16_t, InputEvent&) {
  // Read, not only waited for: every look shows the pointer and takes a
  // latched press, as the loop that reads the button until it is up.
  int16_t x = 0, y = 0;
  // The empty body does not spin while the display is open, because PumpInput waits when it is
  // called again within kTightPollMicros. A close request ends the loop even with the button held.
  while (ReadMouse(x, y) != 0 && !CloseRequested()) {
  }
  ForgetPress();
  return 0;
}

// ---- keyboard --------------------------------------------------------------

bool KeyWaiting() {
  // The second half of an extended key counts as waiting, though the queue may be empty. New input
  // is fetched only when the queue is.
  if (events.havePendingScan) return true;
  if (display.input.keyCount == 0) PumpInput();
  return display.input.keyCount > 0;
}

// Takes from the queue without fetching input, so call KeyWaiting first. An arrow key gives 0,
// then its scan code, and the shift state of the first call stays valid for the second.
int ReadKeyCode() {
  if (events.havePendingScan) {
    events.havePendingScan = false;
    return events.pendingScan;
  }
  KeyEntry key{};
  if (!PopKey(key)) return -1;
  events.shiftState = key.shiftState;
  if (key.first == 0) {
    events.pendingScan = key.second;
    events.havePendingScan = true;
    return 0;
  }
  return key.first;
}

uint8_t ReadShiftState() {
  return events.shiftState;
}

void DiscardKeys() {
  KeyEntry key{};
  while (PopKey(key)) {
  }
  // Otherwise the next read would return the scan code of a key whose leading 0 was read before
  // the discard.
  events.havePendingScan = false;
}

bool TakeEscapeKey() {
  const InputRecord& input = display.input;
  for (uint16_t i = 0; i < input.keyCount; ++i) {
    // Looks through the ring without removing anything, so the queue stays whole when there is no
    // Escape.
    if (input.keys[(input.keyHead + i) % kKeyQueueSize].first != kKeyEscape) continue;
    KeyEntry key{};
    // Escape at place 2 removes three keys, places 0 to 2; keys typed after it stay.
    for (uint16_t dropped = 0; dropped <= i; ++dropped)
      PopKey(key);
    events.havePendingScan = false;
    return true;
  }
  return false;
}

void ReadKeyIfAny(char& key) {
  // Takes one code only: an extended key sets key to 0 and leaves its scan code for the next read.
  if (KeyWaiting()) key = static_cast<char>(ReadKeyCode());
}

bool TestKeyCode(char key, int code) {
  return code == 54 && key == ' ';
}

// ---- busy indicator --------------------------------------------------------

CursorRecord GetCursorRecord(int number) {
  // The null for other numbers is accepted by SetBusyIndicator, which then clears the box as for
  // the arrow.
  return number == 4 ? busyCursorRecord : nullptr;
}

namespace {

// The indicator's place at the right of the menu bar.
constexpr int kBusyLeft = 550, kBusyTop = 5, kBusyRight = 639, kBusyBottom = 20;

void DrawBusyText(const char* text) {
  char message[32];  // the box holds 14 characters
  CopyText(message, text);
  Rectangle box{};
  SetRectangle(box, kBusyLeft, kBusyTop, kBusyRight, kBusyBottom);
  DrawTextBox(message, box, Rectangle{}, kBusyColor);
}

void ClearBusyBox() {
  // The previous colour is not put back, unlike in the status note's functions, so a caller that
  // goes on drawing must select its own.
  SelectColor(kMenuColor);
  DrawRectangle(kShapeFilled, kBusyLeft, kBusyTop, kBusyRight, kBusyBottom);
}

}  // namespace

void SetBusyIndicator(CursorRecord record) {
  if (record != nullptr && record[0] != 0) {
    DrawBusyText("Please Wait...");
    return;
  }
  ClearBusyBox();
}

void SetBusyText(const char* text) {
  // Cleared first, so a shorter text leaves nothing of a longer one beside it.
  ClearBusyBox();
  DrawBusyText(text);
}

// ---- status note -----------------------------------------------------------

namespace {

// Right of the last menu title; the note ends where the busy box does.
constexpr int kNoteLeft = 400;
constexpr int kNoteMargin = 4;

void ClearNoteBox() {
  SelectColor(kMenuColor);
  DrawRectangle(kShapeFilled, kNoteLeft, kBusyTop, kBusyRight, kBusyBottom);
}

void DrawStatusNote() {
  if (events.statusNote[0] == '\0') return;
  // WaitForEvent draws the note between commands, so the colour selected for the figure must
  // survive it.
  const int figureColor = CurrentColor();
  ClearNoteBox();
  char shown[kStatusNoteSize];
  const int room = kBusyRight - kNoteLeft - 2 * kNoteMargin;
  FitTextWithEllipsis(events.statusNote, room, shown, sizeof shown);
  // One line, right-aligned: a text box would wrap it by its character count.
  SetClipBox(kNoteLeft, kBusyTop, kBusyRight, kBusyBottom);
  SelectColor(kOutlineColor);
  HideMouseCursor();
  // A note 100 pixels wide starts at 639 - 4 - 100 = 535 and so ends at the margin.
  MovePen(kBusyRight - kNoteMargin - TextPixelWidth(shown), kBusyTop);
  DrawTextAtPen(shown);
  ShowMouseCursor();
  // The clip goes back to the whole screen, not to what it was before, so a caller with its own
  // clip box must set it again.
  SetClipBox(0, 0, kScreenWidth - 1, kScreenHeight - 1);
  SelectColor(figureColor);
}

void ClearStatusNote() {
  // The note's box covers the busy box, so without a note nothing may be wiped here.
  if (events.statusNote[0] == '\0') return;
  events.statusNote[0] = '\0';
  const int figureColor = CurrentColor();
  ClearNoteBox();
  SelectColor(figureColor);
}

void NoteNewScreenshots() {
  // Compares counts, so several screenshots between two looks give one note, naming the last.
  if (display.screenshotCount == events.screenshotsNoted) return;
  events.screenshotsNoted = display.screenshotCount;
  char note[kStatusNoteSize];
  if (display.lastScreenshotName[0] == '\0') {
    CopyText(note, "The screen could not be saved");
  } else {
    std::snprintf(note, sizeof note, "Screen saved as %s", display.lastScreenshotName);
  }
  ShowStatusNote(note);
  PresentScreenNow();
}

}  // namespace

void ShowStatusNote(const char* text) {
  // Stored before drawing because DrawStatusNote reads it from there, and kept so that
  // WaitForEvent can draw it again over whatever the command painted afterwards.
  CopyText(events.statusNote, text);
  DrawStatusNote();
}
