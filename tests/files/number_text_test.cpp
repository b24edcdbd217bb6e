// The export writers' number text against the C library's printf: the same
// characters for every value the writers can meet.
#include "files/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The format must take its arguments as int width, int precision, double, so callers use two
// stars, as in "%*.*g". The largest double has 309 digits before the point; with a sign, a point
// and the six decimals asked for at most here it is 317 characters, well inside the buffer.
std::string Printf(const char* format, double value, int width, int decimals) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, width, decimals, value);
  return buffer;
}

// Takes decimals before width, the reverse of Printf. It also checks on each call that the
// returned length agrees with where the terminator stands.
std::string Fixed(double value, int decimals, int width) {
  char text[kNumberTextSize];
  size_t length = FormatFixed(text, value, decimals, width);
  EXPECT_EQ(length, std::string(text).size());
  return text;
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Ties in binary (exactly halfway), near ties, large and tiny values, both
// zeros and the non-finite values.
const double kCases[] = {
    0.0,         -0.0,
    0.5,         1.5,
    2.5,         -2.5,
    0.25,        0.125,
    0.375,       1.05,
    1.15,        1.25,
    1.35,        2.675,
    -0.05,       0.0005,
    0.0015,      94.25,
    94.35,       94.3499,
    1e-300,      -1e-300,
    1e20,        5.0e19,
    -270.0,      1e300,
    -1e300,      1.7976931348623157e308,
    4.9e-324,    123456789.125,
    0.9999,      9.9995,
    99.95,       kInf,
    -kInf,       kNaN,
    -kNaN,       3.4028234663852886e38,
    1.0f / 3.0f, -49.9999,
};

// The width is a minimum, so 1e300 runs past a width of 7 instead of being cut. With no decimals
// 0.5 and 2.5 are exact ties and go to the even digit, "0" and "2", while 1.5 gives "2".
TEST(NumberText, FixedMatchesPrintf) {
  const struct {
    int decimals, width;
  } formats[] = {{1, 7}, {3, 5}, {3, 7}, {0, 2}, {2, 0}, {6, 0}, {0, 0}, {1, 12}};
  for (double value : kCases) {
    for (auto f : formats) {
      // Seventeen significant digits are enough to tell any two doubles apart, so a failure names
      // the exact value.
      SCOPED_TRACE(Printf("%*.*g", value, 0, 17) + " %" + std::to_string(f.width) + "." +
                   std::to_string(f.decimals) + "f");
      EXPECT_EQ(Fixed(value, f.decimals, f.width), Printf("%*.*f", value, f.width, f.decimals));
    }
  }
}

// A float of any bits.
float RandomFloat(std::mt19937& random, uint32_t* word) {
  *word = std::uniform_int_distribution<uint32_t>()(random);
  // Copying the bits, not converting the number, is what lets infinities, NaNs and subnormals turn
  // up.
  float value;
  std::memcpy(&value, word, sizeof value);
  return value;
}

TEST(NumberText, FixedMatchesPrintfOnRandomFloats) {
  // The fixed seed repeats the same values on each run, so a failure can be reproduced.
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    uint32_t word;
    float value = RandomFloat(random, &word);
    // Brings huge values down by a factor of 2^80: 2^100 becomes 2^20. An infinity stays infinite,
    // and a NaN fails the comparison and goes through unchanged.
    if (std::fabs(value) > 1e12f) value = std::ldexp(value, -80);
    ASSERT_EQ(Fixed(value, 1, 7), Printf("%*.*f", value, 7, 1)) << word;
    ASSERT_EQ(Fixed(value, 3, 7), Printf("%*.*f", value, 7, 3)) << word;
  }
}

TEST(NumberText, SignificantMatchesPrintf) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> exponent(-12, 12);
  for (double value : kCases) {
    char text[kNumberTextSize];
    FormatSignificant7(text, value);
    EXPECT_EQ(std::string(text), Printf("%*.*g", value, 0, 7));
  }
  for (int i = 0; i < 20000; ++i) {
    // Drawing the exponent evenly spreads the magnitudes over all decades from 1e-12 to 1e12; odd
    // turns are negative.
    float value = static_cast<float>(std::pow(10.0, exponent(random)) * (i % 2 ? -1 : 1));
    char text[kNumberTextSize];
    FormatSignificant7(text, value);
    ASSERT_EQ(std::string(text), Printf("%*.*g", value, 0, 7));
  }
}

// The float's text worked out in whole numbers against printf: ties in
// decimal (to even), values beside powers of ten where the form changes,
// both zeros, the smallest and largest floats, the non-finite ones, and
// floats of any bits.
TEST(NumberText, FloatSignificantMatchesPrintf) {
  // At seven digits 1234567.5 and 1234568.5 are both ties and both give 1234568. 9999999 keeps the
  // plain form, while 1e7 changes to 1e+07.
  const float kFloatCases[] = {
      0.0f,
      -0.0f,
      1.0f,
      -1.0f,
      0.5f,
      1.5f,
      2.5f,
      1234567.5f,
      1234568.5f,
      -1234565.5f,
      12345675.0f,
      12345665.0f,
      16777215.0f,
      9999999.0f,
      1e7f,
      99999.99f,
      0.0001f,
      0.00001f,
      1e-5f,
      123456.75f,
      0.1f,
      0.3f,
      1.0f / 3.0f,
      100.0f,
      1e-10f,
      1e15f,
      1e16f,
      1e20f,
      -99.99887f,
      -50.00098f,
      9.999999e-5f,
      std::numeric_limits<float>::max(),
      std::numeric_limits<float>::min(),
      std::numeric_limits<float>::denorm_min(),
      static_cast<float>(kInf),
      static_cast<float>(-kInf),
      static_cast<float>(kNaN),
  };
  std::vector<float> values(std::begin(kFloatCases), std::end(kFloatCases));
  for (int k = -12; k <= 20; ++k) {
    // 9.9999995 lies halfway between two seven-digit values, so rounding up carries through all
    // the nines into the next power of ten.
    for (double base : {1.0, 5.0, 9.9999995}) {
      float at = static_cast<float>(base * std::pow(10.0, k));
      float below = at, above = at;
      for (int step = 0; step < 3; ++step) {
        below = std::nextafter(below, 0.0f);
        above = std::nextafter(above, std::numeric_limits<float>::max());
        values.insert(values.end(), {at, below, above, -above});
      }
    }
  }
  std::mt19937 random(13);
  for (int i = 0; i < 200000; ++i) {
    uint32_t word;
    values.push_back(RandomFloat(random, &word));
  }
  for (float value : values) {
    char text[kNumberTextSize];
    const size_t length = FormatFloatSignificant7(text, value);
    uint32_t word;
    // The bits are taken again from the value, since the list also holds floats that did not come
    // from random words.
    std::memcpy(&word, &value, sizeof word);
    ASSERT_EQ(std::string(text, length), Printf("%*.*g", value, 0, 7)) << std::hex << word;
    ASSERT_EQ(text[length], '\0');
  }
}

TEST(NumberText, TrimmedDropsTrailingZerosAndTheSignOfZero) {
  const struct {
    double value;
    const char* text;
  } rows[] = {
      {1.5, "1.5"},     {2.0, "2"},     {-0.0, "0"},     {-0.004, "0"},     {0.005, "0.01"},
      {0.015, "0.01"},  {100.0, "100"}, {-3.10, "-3.1"}, {12.345, "12.35"}, {0.1, "0.1"},
      {399.999, "400"}, {kInf, "inf"},  {-kInf, "-inf"},
  };
  for (auto row : rows) {
    char text[kNumberTextSize];
    FormatTrimmed(text, row.value, 2);
    EXPECT_STREQ(text, row.text) << row.value;
  }
}

TEST(NumberText, IntegerMatchesPrintf) {
  // INT64_MIN has no positive counterpart in 64 bits, so negating it to get its digits would
  // overflow.
  const int64_t values[] = {0,         1,        -1, 42, 32767, 32768, 2147483647, -2147483648LL,
                            INT64_MAX, INT64_MIN};
  for (int64_t value : values) {
    for (int width : {0, 2, 12}) {
      char text[kNumberTextSize];
      FormatInteger(text, value, width);
      char expected[64];
      std::snprintf(expected, sizeof expected, "%*lld", width, static_cast<long long>(value));
      EXPECT_STREQ(text, expected);
    }
  }
}

TEST(NumberText, WidthsPastTheBufferStayInside) {
  char text[kNumberTextSize];
  // The length returned is what was stored, not the length wanted as snprintf would return, so it
  // can index the terminator.
  size_t length = FormatFixed(text, 1.0, 2, 100000);
  EXPECT_EQ(length, kNumberTextSize - 1);
  EXPECT_EQ(text[length], '\0');
  // In full this would be 711 characters: a sign, 309 digits, a point and 400 decimals.
  length = FormatFixed(text, -1.7976931348623157e308, 400);
  EXPECT_LT(length, kNumberTextSize);
}

}  // namespace
