/*
 * Translates characters and function key numbers into keyboard scan codes, and letter codes back
 * into capitals. Letters and punctuation go through tables, while digits and function keys are
 * computed from the first code of a consecutive run. Zero means no such key throughout, which
 * works because no table holds a zero.
 */
#include "platform/scan_codes.h"

namespace {

constexpr uint8_t kLetterScans[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // a..m
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // n..z
};

struct PunctuationKey {
  char character;
  uint8_t scan;
};

constexpr PunctuationKey kPunctuationKeys[] = {
    {'-', 0x0C}, {'=', 0x0D},  {'[', 0x1A}, {']', 0x1B}, {';', 0x27}, {'\'', 0x28},
    {'`', 0x29}, {'\\', 0x2B}, {',', 0x33}, {'.', 0x34}, {'/', 0x35}, {' ', 0x39},
};

constexpr uint8_t kFirstDigitScan = 0x02;     // 1; 2..9 follow, then 0
constexpr uint8_t kFirstFunctionScan = 0x3B;  // F1; F2..F10 follow

}  // namespace

uint8_t LetterScanCode(char letter) {
  if (letter >= 'a' && letter <= 'z') return kLetterScans[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return kLetterScans[letter - 'A'];
  return 0;
}

char ScanCodeLetter(int scan) {
  // The letter codes follow keyboard rows, not the alphabet, so going back takes a search: 0x30 is
  // found at index 1 and gives B.
  for (int index = 0; index < 26; ++index) {
    if (kLetterScans[index] == scan) return static_cast<char>('A' + index);
  }
  return 0;
}

uint8_t DigitScanCode(char digit) {
  // The 0 key comes after 9, at 0x0B.
  if (digit == '0') return kFirstDigitScan + 9;
  if (digit >= '1' && digit <= '9') return static_cast<uint8_t>(kFirstDigitScan + (digit - '1'));
  return 0;
}

uint8_t FunctionKeyScanCode(int number) {
  if (number < 1 || number > 10) return 0;
  return static_cast<uint8_t>(kFirstFunctionScan + number - 1);
}

uint8_t PunctuationScanCode(char character) {
  for (const PunctuationKey& key : kPunctuationKeys) {
    if (key.character == character) return key.scan;
  }
  return 0;
}
