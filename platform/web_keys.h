// How a browser's key press becomes a keyboard entry of the toolkit: a pure
// function of the event's physical key name (KeyboardEvent.code), its typed
// value (KeyboardEvent.key) and the modifiers, so it is tested without a
// browser.
#pragma once

#include <cstdint>

enum class WebKeyKind : uint8_t {
  Ignore,      // not ours: the browser keeps the key (Ctrl chords, modifiers alone)
  Push,        // a keyboard entry for the toolkit
  Screenshot,  // F12: the page downloads a picture of the screen
  Paste,       // Ctrl+V: the browser pastes; the page hands the text over with the key
};

struct WebKeyAction {
  WebKeyKind kind;
  uint8_t first;       // character, or 0 for an extended key
  uint8_t second;      // scan code of an extended key or an Alt chord
  uint8_t shiftState;  // bit 3 Alt, bit 2 Ctrl, bit 0 Shift
};

// code and key are the DOM strings (UTF-8), never null.
WebKeyAction MapWebKey(const char* code, const char* key, bool alt, bool ctrl, bool meta);
