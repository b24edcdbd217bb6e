// The keyboard's scan codes, as the toolkit reads them in a key entry's
// second code: the one table every backend maps its keys through, and the
// toolkit reads back (the command keys' letters).
#pragma once

#include <cstdint>

// Extended keys: they arrive as 0 and then one of these.
inline constexpr int kScanHome = 71;
inline constexpr int kScanUp = 72;
inline constexpr int kScanPageUp = 73;
inline constexpr int kScanLeft = 75;
inline constexpr int kScanRight = 77;
inline constexpr int kScanEnd = 79;
inline constexpr int kScanDown = 80;
inline constexpr int kScanPageDown = 81;
inline constexpr int kScanInsert = 82;
inline constexpr int kScanDelete = 83;

// The letter keys' scan codes run from Q (0x10) to M (0x32), three rows.
inline constexpr int kFirstLetterScan = 0x10;
inline constexpr int kLastLetterScan = 0x32;

// Scan code of the key of letter ('a'..'z' or 'A'..'Z'), or 0.
uint8_t LetterScanCode(char letter);
// The capital letter whose key has scan code scan, or 0.
char ScanCodeLetter(int scan);
// Scan code of the key of digit '0'..'9' on the main block, or 0.
uint8_t DigitScanCode(char digit);
// Scan code of function key F1..F10 (number 1..10), or 0.
uint8_t FunctionKeyScanCode(int number);
// Scan code of the key that types character on a US keyboard unshifted: the
// punctuation keys and the space bar; 0 for any other.
uint8_t PunctuationScanCode(char character);
