#include "platform/web_keys.h"

#include <cstring>

#include "platform/display.h"
#include "platform/scan_codes.h"

namespace {

constexpr uint8_t kAlt = kShiftBitAlt;

// The character each punctuation key types unshifted, by physical key, for
// Alt chords.
struct PhysicalKey {
  const char* name;
  char character;
};
constexpr PhysicalKey kPhysicalKeys[] = {
    {"Minus", '-'},     {"Equal", '='},  {"BracketLeft", '['}, {"BracketRight", ']'},
    {"Semicolon", ';'}, {"Quote", '\''}, {"Backquote", '`'},   {"Backslash", '\\'},
    {"Comma", ','},     {"Period", '.'}, {"Slash", '/'},       {"Space", ' '},
};

// Keys that arrive as 0 and then their scan code, by typed value; the number
// pad without Num Lock types these values too.
struct ExtendedKey {
  const char* name;
  int scan;
};
constexpr ExtendedKey kExtendedKeys[] = {
    {"ArrowUp", kScanUp},       {"ArrowDown", kScanDown},    {"ArrowLeft", kScanLeft},
    {"ArrowRight", kScanRight}, {"Home", kScanHome},         {"End", kScanEnd},
    {"PageUp", kScanPageUp},    {"PageDown", kScanPageDown}, {"Insert", kScanInsert},
    {"Delete", kScanDelete},
};

// "F1".."F10" give their scan codes; other names 0.
uint8_t FunctionKeyScan(const char* name) {
  if (name[0] != 'F' || name[1] < '1' || name[1] > '9') return 0;
  int number = name[1] - '0';
  if (name[2] == '0' && name[3] == '\0' && number == 1) return FunctionKeyScanCode(10);
  if (name[2] != '\0') return 0;
  return FunctionKeyScanCode(number);
}

uint8_t PhysicalScan(const char* code) {
  if (std::strncmp(code, "Key", 3) == 0 && code[3] >= 'A' && code[3] <= 'Z' && code[4] == '\0') {
    return LetterScanCode(code[3]);
  }
  if (std::strncmp(code, "Digit", 5) == 0 && code[5] >= '0' && code[5] <= '9' && code[6] == '\0') {
    return DigitScanCode(code[5]);
  }
  if (uint8_t scan = FunctionKeyScan(code); scan != 0) return scan;
  for (const PhysicalKey& key : kPhysicalKeys) {
    if (std::strcmp(key.name, code) == 0) return PunctuationScanCode(key.character);
  }
  return 0;
}

uint8_t ExtendedScan(const char* key) {
  if (uint8_t scan = FunctionKeyScan(key); scan != 0) return scan;
  for (const ExtendedKey& extended : kExtendedKeys) {
    if (std::strcmp(extended.name, key) == 0) return static_cast<uint8_t>(extended.scan);
  }
  return 0;
}

// The one Latin-1 character a key types, or 0: key values of more than one
// character name keys ("Shift", "Enter"), not text.
uint8_t TypedCharacter(const char* key) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(key);
  if (p[0] >= 32 && p[0] < 127 && p[1] == '\0') return p[0];
  if ((p[0] & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80 && p[2] == '\0') {
    unsigned value = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
    if (value >= 0xA0 && value <= 0xFF) return static_cast<uint8_t>(value);
  }
  return 0;
}

constexpr WebKeyAction kIgnore{WebKeyKind::Ignore, 0, 0, 0};

WebKeyAction Push(uint8_t first, uint8_t second, uint8_t shiftState) {
  return WebKeyAction{WebKeyKind::Push, first, second, shiftState};
}

}  // namespace

WebKeyAction MapWebKey(const char* code, const char* key, bool alt, bool ctrl, bool meta) {
  if (std::strcmp(key, "F12") == 0 || std::strcmp(code, "F12") == 0) {
    return WebKeyAction{WebKeyKind::Screenshot, 0, 0, 0};
  }
  if (ctrl && !alt && !meta && key[0] != '\0' && key[1] == '\0') {
    // The editing chords; Shift shows in the key's capital.
    const uint8_t code = ControlChordCode(key[0]);
    if (code == 22) return WebKeyAction{WebKeyKind::Paste, 0, 0, 0};
    const bool shifted = key[0] >= 'A' && key[0] <= 'Z';
    if (code != 0) {
      return Push(code, 0, static_cast<uint8_t>(kShiftBitControl | (shifted ? kShiftBitShift : 0)));
    }
  }
  if (ctrl || meta) return kIgnore;
  if (alt) {
    // Alt chords are command keys: 0 and the key's scan code, with Alt.
    uint8_t scan = PhysicalScan(code);
    if (scan == 0) scan = ExtendedScan(key);
    return scan != 0 ? Push(0, scan, kAlt) : kIgnore;
  }
  if (uint8_t scan = ExtendedScan(key); scan != 0) return Push(0, scan, 0);
  if (std::strcmp(key, "Enter") == 0) return Push(13, 0, 0);
  if (std::strcmp(key, "Backspace") == 0) return Push(8, 0, 0);
  if (std::strcmp(key, "Escape") == 0) return Push(27, 0, 0);
  if (std::strcmp(key, "Tab") == 0) return Push(9, 0, 0);
  if (uint8_t character = TypedCharacter(key); character != 0) return Push(character, 0, 0);
  return kIgnore;
}
