// Number formats and the tolerant parsers of dialog fields.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "toolkit/dialogs/dialog_items.h"

namespace {

// Integers are padded to three characters and reals to seven with three decimals; longer numbers
// take the room they need, as 10000 and 1000.000 do. 2.0006 shows the rounding: it becomes 2.001.
TEST(DialogNumberFormat, IntegersAndRealsAsFieldsShowThem) {
  EXPECT_STREQ(FormatInt(1), "  1");
  EXPECT_STREQ(FormatInt(-5), " -5");
  EXPECT_STREQ(FormatInt(10000), "10000");
  EXPECT_STREQ(FormatInt(-32768), "-32768");
  EXPECT_STREQ(FormatReal(0.0f), "  0.000");
  EXPECT_STREQ(FormatReal(1000.0f), "1000.000");
  EXPECT_STREQ(FormatReal(2.0006f), "  2.001");
  EXPECT_STREQ(FormatReal(-0.25f), " -0.250");
  // One shared buffer: a second result replaces the first.
  const char* first = FormatInt(7);
  // Called only for its effect on the buffer that first still points to.
  FormatInt(8);
  EXPECT_STREQ(first, "  8");
}

// Position tells where the parser stopped: "7 8" ends on the blank at 1, while "ab 12" runs to 5.
// A minus between digits does not end the number but negates all of it, so "12-3" gives -123.
TEST(DialogParseInt, SkipsLeadInAndStopsAfterTheNumber) {
  struct Case {
    const char* label;
    const char* text;
    int16_t value;
    int error;
    int position;  // after the last character consumed
  };
  const Case cases[] = {
      {"plain", "42", 42, 0, 2},
      {"letters and a blank first", "ab 12", 12, 0, 5},
      {"blank ends it", "7 8", 7, 0, 1},
      {"minus in front", "-7", -7, 0, 2},
      {"minus inside", "12-3", -123, 0, 4},
      {"field as shown", "  3", 3, 0, 3},
      {"empty", "", 0, 1, 0},
      {"no digits", "abc", 0, 1, 3},
      {"beyond 16 bits gives the top of the range", "70000", 32767, 0, 5},
      {"far beyond, with more digits than any sum holds", "9999999999999999999999", 32767, 0, 22},
      {"the bottom of the range", "-32768", -32768, 0, 6},
      {"below the range gives its bottom", "-99999", -32768, 0, 6},
      {"the top of the range", "32767", 32767, 0, 5},
      {"trailing letters", "25x", 25, 0, 2},
  };
  for (const Case& c : cases) {
    // Value and error start at numbers no case expects, so a parser that leaves one of them
    // unwritten fails the check.
    int position = 0;
    int16_t value = 99;
    int error = 5;
    ParseInt(c.text, &position, &value, &error);
    EXPECT_EQ(value, c.value) << c.label;
    EXPECT_EQ(error, c.error) << c.label;
    EXPECT_EQ(position, c.position) << c.label;
  }
}

// Unlike ParseInt, an empty text is no error here and reads as 0, and a minus after digits ends
// the number: "5-3" gives 5. A second point or an exponent without digits sets the error but keeps
// the value read so far.
TEST(DialogParseReal, ExponentsSuffixesSignsAndErrors) {
  struct Case {
    const char* label;
    const char* text;
    double value;
    int error;
  };
  const Case cases[] = {
      {"decimal", "3.5", 3.5, 0},
      {"kilo", "2k", 2000, 0},
      {"exponent", "1.5e-3", 0.0015, 0},
      {"exponent with plus", "2E+2", 200, 0},
      {"d exponent", "3d1", 30, 0},
      {"micro", "4.7u", 0.0000047, 0},
      {"mega", "2MEG", 2e6, 0},
      {"milli", "5m", 0.005, 0},
      {"giga", "1g", 1e9, 0},
      {"tera", "1T", 1e12, 0},
      {"nano", "3n", 3e-9, 0},
      {"pico", "8p", 8e-12, 0},
      {"lead-in skipped", "x-2.5", -2.5, 0},
      {"field as shown", " 60.000", 60, 0},
      {"empty", "", 0, 0},
      {"second point", "1.2.3", 1.2, 1},
      {"sign after digits ends it", "5-3", 5, 0},
      {"exponent without digits", "2e", 2, 1},
      {"fraction", "22.5", 22.5, 0},
      {"an exponent beyond 16 bits overflows to infinity", "1e99999", HUGE_VAL, 0},
      {"a negative one to zero", "1e-99999", 0, 0},
  };
  for (const Case& c : cases) {
    int position = 0;
    float value = -99;
    int error = 5;
    ParseReal(c.text, &position, &value, &error);
    // Infinity needs an exact comparison: the difference of two infinities is not a number, so
    // EXPECT_NEAR would fail.
    if (std::isinf(c.value)) {
      EXPECT_EQ(value, HUGE_VALF) << c.label;
    } else {
      // The relative part allows for float rounding (2e6 may be off by about 2); the fixed 1e-12
      // leaves some room where the expected value is 0.
      EXPECT_NEAR(value, c.value, std::abs(c.value) * 1e-6 + 1e-12) << c.label;
    }
    EXPECT_EQ(error, c.error) << c.label;
  }
}

}  // namespace
