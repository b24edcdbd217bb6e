/*
 * Checks how a browser key event, given as its physical code, its typed value and the Alt, Ctrl
 * and Meta flags, becomes an action for the program. A table runs through MapWebKey and compares
 * the kind, the two key bytes and the shift state of each result. Most rows push a key; the rest
 * leave it to the browser, paste or take a screenshot. Meta has a test of its own, because the
 * table's calls all pass it as false.
 */
#include "platform/web_keys.h"

#include <gtest/gtest.h>

namespace {

// One key event and the action expected for it: label to ctrl are the input, with code naming the
// physical key and key what it types, and kind to shiftState are the result. Rows that push
// nothing expect zeros in the last three fields.
struct KeyCase {
  const char* label;
  const char* code;
  const char* key;
  bool alt;
  bool ctrl;
  WebKeyKind kind;
  // The character byte, or 0 when second carries a scan code. It is unsigned so that Latin-1 fits:
  // the UTF-8 bytes C3 A4 decode to 3 * 64 + 0x24 = 0xE4. A Ctrl letter gives its place in the
  // alphabet, so C is 3 and Z is 26.
  uint8_t first;
  uint8_t second;
  // 0x08 goes with the Alt rows and 0x04 with the Ctrl rows that push. Shift is not passed to
  // MapWebKey, so the extra 1 in Ctrl+Shift+Z's 0x05 can come from nothing but the capital Z in
  // key.
  uint8_t shiftState;
};

}  // namespace

TEST(WebKeys, MapsTheBrowsersKeysToKeyboardEntries) {
  using K = WebKeyKind;
  const KeyCase cases[] = {
      // Alt chords give 0 and the physical key's scan code, whatever the layout types.
      {"Alt+G", "KeyG", "g", true, false, K::Push, 0, 0x22, 0x08},
      {"Alt+Shift+Q", "KeyQ", "Q", true, false, K::Push, 0, 0x10, 0x08},
      {"Alt+M on a French keyboard", "Semicolon", "m", true, false, K::Push, 0, 0x27, 0x08},
      {"Alt+Z", "KeyZ", "z", true, false, K::Push, 0, 0x2C, 0x08},
      {"Alt+[", "BracketLeft", "[", true, false, K::Push, 0, 0x1A, 0x08},
      {"Alt+1", "Digit1", "1", true, false, K::Push, 0, 0x02, 0x08},
      {"Alt+0", "Digit0", "0", true, false, K::Push, 0, 0x0B, 0x08},
      {"Alt+F1", "F1", "F1", true, false, K::Push, 0, 0x3B, 0x08},
      {"Alt+Up", "ArrowUp", "ArrowUp", true, false, K::Push, 0, 72, 0x08},
      {"Alt alone", "AltLeft", "Alt", true, false, K::Ignore, 0, 0, 0},
      // Extended keys by their typed value.
      {"Up", "ArrowUp", "ArrowUp", false, false, K::Push, 0, 72, 0},
      {"Down", "ArrowDown", "ArrowDown", false, false, K::Push, 0, 80, 0},
      {"Left", "ArrowLeft", "ArrowLeft", false, false, K::Push, 0, 75, 0},
      {"Right", "ArrowRight", "ArrowRight", false, false, K::Push, 0, 77, 0},
      {"Home", "Home", "Home", false, false, K::Push, 0, 71, 0},
      {"End", "End", "End", false, false, K::Push, 0, 79, 0},
      {"Page Up", "PageUp", "PageUp", false, false, K::Push, 0, 73, 0},
      {"Page Down", "PageDown", "PageDown", false, false, K::Push, 0, 81, 0},
      {"Insert", "Insert", "Insert", false, false, K::Push, 0, 82, 0},
      {"Delete", "Delete", "Delete", false, false, K::Push, 0, 83, 0},
      {"pad 8 without Num Lock", "Numpad8", "ArrowUp", false, false, K::Push, 0, 72, 0},
      {"pad 8 with Num Lock", "Numpad8", "8", false, false, K::Push, '8', 0, 0},
      {"F1", "F1", "F1", false, false, K::Push, 0, 0x3B, 0},
      {"F10", "F10", "F10", false, false, K::Push, 0, 0x44, 0},
      {"F11 is the browser's", "F11", "F11", false, false, K::Ignore, 0, 0, 0},
      {"F12", "F12", "F12", false, false, K::Screenshot, 0, 0, 0},
      // Keys that type control characters.
      {"Enter", "Enter", "Enter", false, false, K::Push, 13, 0, 0},
      {"pad Enter", "NumpadEnter", "Enter", false, false, K::Push, 13, 0, 0},
      {"Backspace", "Backspace", "Backspace", false, false, K::Push, 8, 0, 0},
      {"Escape", "Escape", "Escape", false, false, K::Push, 27, 0, 0},
      {"Tab", "Tab", "Tab", false, false, K::Push, 9, 0, 0},
      // Typed characters, Latin-1 from UTF-8.
      {"letter", "KeyD", "d", false, false, K::Push, 'd', 0, 0},
      {"capital", "KeyD", "D", false, false, K::Push, 'D', 0, 0},
      {"space", "Space", " ", false, false, K::Push, ' ', 0, 0},
      {"tilde", "Backquote", "~", false, false, K::Push, '~', 0, 0},
      {"a umlaut", "Quote", "\xC3\xA4", false, false, K::Push, 0xE4, 0, 0},
      {"no-break space", "Space", "\xC2\xA0", false, false, K::Push, 0xA0, 0, 0},
      {"C1 control", "KeyX", "\xC2\x85", false, false, K::Ignore, 0, 0, 0},
      {"euro sign is not Latin-1", "KeyE", "\xE2\x82\xAC", false, false, K::Ignore, 0, 0, 0},
      {"dead key", "BracketLeft", "Dead", false, false, K::Ignore, 0, 0, 0},
      {"Shift alone", "ShiftLeft", "Shift", false, false, K::Ignore, 0, 0, 0},
      // The editing chords are the program's, but for the browser's paste;
      // other Ctrl chords stay the browser's.
      {"Ctrl+C", "KeyC", "c", false, true, K::Push, 3, 0, 0x04},
      {"Ctrl+Z", "KeyZ", "z", false, true, K::Push, 26, 0, 0x04},
      {"Ctrl+Shift+Z", "KeyZ", "Z", false, true, K::Push, 26, 0, 0x05},
      {"Ctrl+A", "KeyA", "a", false, true, K::Push, 1, 0, 0x04},
      {"Ctrl+V pastes through the browser", "KeyV", "v", false, true, K::Paste, 0, 0, 0},
      {"Ctrl+F", "KeyF", "f", false, true, K::Ignore, 0, 0, 0},
      {"Ctrl+M is no Return", "KeyM", "m", false, true, K::Ignore, 0, 0, 0},
      {"Ctrl+Alt+G", "KeyG", "g", true, true, K::Ignore, 0, 0, 0},
      {"Ctrl+F12 still a screenshot", "F12", "F12", false, true, K::Screenshot, 0, 0, 0},
  };
  for (const KeyCase& c : cases) {
    WebKeyAction action = MapWebKey(c.code, c.key, c.alt, c.ctrl, false);
    // All four fields are compared even for ignored keys, so an action that pushes nothing must
    // still come back with its bytes cleared.
    EXPECT_EQ(action.kind, c.kind) << c.label;
    EXPECT_EQ(action.first, c.first) << c.label;
    EXPECT_EQ(action.second, c.second) << c.label;
    EXPECT_EQ(action.shiftState, c.shiftState) << c.label;
  }
}

// Alt+Q without Meta pushes scan code 0x10 in the table above; the second call here shows that
// Meta takes precedence over that.
TEST(WebKeys, MetaChordsStayTheBrowsers) {
  EXPECT_EQ(MapWebKey("KeyQ", "q", false, false, true).kind, WebKeyKind::Ignore);
  EXPECT_EQ(MapWebKey("KeyQ", "q", true, false, true).kind, WebKeyKind::Ignore);
}
