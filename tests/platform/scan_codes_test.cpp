/*
 * Checks the lookups between characters and keyboard scan codes: letters in both directions,
 * digits, function keys and punctuation from character or number to code. Expected codes come from
 * short tables or from counting up along a row, and input outside a lookup's group must give 0.
 */
#include "platform/scan_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The letter keys by keyboard row, each row's scan codes counting up from
// the key at its left end.
TEST(ScanCodes, LettersFollowTheKeyboardRowsAndReadBack) {
  struct Row {
    const char* letters;
    int first;
  };
  // E is index 2 of the first row, so its code is 0x10 + 2 = 0x12.
  const Row rows[] = {{"QWERTYUIOP", 0x10}, {"ASDFGHJKL", 0x1E}, {"ZXCVBNM", 0x2C}};
  int letters = 0;
  for (const Row& row : rows) {
    for (int i = 0; row.letters[i] != '\0'; ++i, ++letters) {
      const char capital = row.letters[i];
      const char small = static_cast<char>(capital - 'A' + 'a');
      EXPECT_EQ(LetterScanCode(capital), row.first + i) << capital;
      EXPECT_EQ(LetterScanCode(small), row.first + i) << small;
      EXPECT_EQ(ScanCodeLetter(row.first + i), capital) << capital;
    }
  }
  // Proves that the three strings hold the whole alphabet, so no letter was left out of the loop.
  EXPECT_EQ(letters, 26);
  EXPECT_EQ(rows[0].first, kFirstLetterScan);
  // M is index 6 of its row: 0x2C + 6 = 0x32.
  EXPECT_EQ(rows[2].first + 6, kLastLetterScan);
  // The keys between the rows' letters are no letters.
  for (int scan : {0x1A, 0x1B, 0x1C, 0x1D, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x0F, 0x33, 0, 255})
    EXPECT_EQ(ScanCodeLetter(scan), 0) << scan;
  // The first four are the ASCII neighbours of A, Z, a and z, where an off-by-one range check
  // would show.
  for (char other : {'@', '[', '`', '{', '1', ' '})
    EXPECT_EQ(LetterScanCode(other), 0) << other;
}

TEST(ScanCodes, DigitsFunctionKeysAndPunctuation) {
  const std::string digits = "1234567890";
  // The digit 0 comes last, at 0x02 + 9 = 0x0B, not before 1.
  for (size_t i = 0; i < digits.size(); ++i)
    EXPECT_EQ(DigitScanCode(digits[i]), 0x02 + static_cast<int>(i)) << digits[i];
  EXPECT_EQ(DigitScanCode('a'), 0);
  for (int number = 1; number <= 10; ++number)
    EXPECT_EQ(FunctionKeyScanCode(number), 0x3A + number) << "F" << number;
  EXPECT_EQ(FunctionKeyScanCode(0), 0);
  EXPECT_EQ(FunctionKeyScanCode(11), 0);
  struct Case {
    char character;
    int scan;
  };
  const Case punctuation[] = {{'-', 0x0C},  {'=', 0x0D}, {'[', 0x1A},  {']', 0x1B}, {';', 0x27},
                              {'\'', 0x28}, {'`', 0x29}, {'\\', 0x2B}, {',', 0x33}, {'.', 0x34},
                              {'/', 0x35},  {' ', 0x39}, {'a', 0},     {'!', 0},    {'_', 0}};
  for (const Case& c : punctuation)
    EXPECT_EQ(PunctuationScanCode(c.character), c.scan) << c.character;
}

}  // namespace
