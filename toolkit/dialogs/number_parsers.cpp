/*
 * Reads numbers out of typed text, beginning at *position and moving it past what was used, so a
 * caller can go on from there. ParseReal gathers the digits into a value, takes a power of ten
 * from an exponent or a scale letter, and joins value, power and sign in one step at the end. It
 * hands the digits of an exponent to ParseInt, which therefore also sets their limits and their
 * error.
 */
#include "toolkit/dialogs/number_parsers.h"

#include <cmath>
#include <cstring>

// Characters before the first digit or minus are skipped, so "abc12" gives 12. A lone minus counts
// as seen and gives 0 without an error.
void ParseInt(const char* text, int* position, int16_t* destination, int* error) {
  int length = static_cast<int>(std::strlen(text));
  // Digits past the 16-bit range give its limit: 99999 reads as 32767,
  // never as what a wrapped sum would leave.
  constexpr int32_t kBeyond = 32768;
  int32_t value = 0;
  int sign = 1;
  bool seen = false;
  int& p = *position;
  *error = 0;
  for (; p < length; ++p) {
    char c = text[p];
    if (c == '-') {
      sign = -1;
      seen = true;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      // The cap is one above INT16_MAX so that -32768 can still be reached; from it the next digit
      // gives at most 327689, which fits 32 bits.
      if (value > kBeyond) value = kBeyond;
      seen = true;
    } else if (seen) {
      break;
    }
  }
  if (!seen) *error = 1;
  int32_t signedValue = sign < 0 ? -value : value;
  *destination = static_cast<int16_t>(signedValue > INT16_MAX ? INT16_MAX : signedValue);
}

// Text without any digit, such as an empty field, gives 0 and no error.
void ParseReal(const char* text, int* position, float* destination, int* error) {
  int length = static_cast<int>(std::strlen(text));
  float value = 0.0f;
  int sign = 1;
  double multiplier = 1.0;
  int exponent = 0;
  int exponentSign = 0;
  bool point = false;
  bool started = false;
  bool signSeen = false;
  int& p = *position;
  *error = 0;
  auto suffix = [&](int digits, int direction, int consumed) {
    exponent = digits;
    exponentSign = direction;
    p += consumed;
  };
  while (p < length) {
    char c = text[p];
    if (c >= '0' && c <= '9') {
      started = true;
      int digit = c - '0';
      if (!point) {
        value = static_cast<float>(static_cast<double>(value) * 10.0 + digit);
      } else {
        // Each decimal weighs a tenth of the one before: "2.45" adds 0.1 * 4, then 0.01 * 5.
        multiplier *= 0.1;
        value = static_cast<float>(static_cast<double>(value) + multiplier * digit);
      }
      ++p;
      continue;
    }
    if (c == '+' || c == '-') {
      started = true;
      // A sign after a nonzero value ends the number: "5-3" gives 5 and leaves the position on the
      // minus.
      if (value != 0.0f || signSeen) break;
      sign = c == '-' ? -1 : 1;
      signSeen = true;
      ++p;
      continue;
    }
    if (c == '.') {
      if (point) {
        *error = 1;
        *destination = value;
        return;
      }
      point = true;
      ++p;
      continue;
    }
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
      started = true;
      exponentSign = 1;
      ++p;
      if (p < length && text[p] == '-') {
        exponentSign = -1;
        ++p;
      } else if (p < length && text[p] == '+') {
        ++p;
      }
      int16_t parsed = 0;
      int parseError = 0;
      ParseInt(text, &p, &parsed, &parseError);
      if (parseError != 0) {
        *error = parseError;
        *destination = value;
        return;
      }
      exponent = parsed;
      break;
    }
    // Tested before the single M, which means milli: "3MEG" is 3000000 but "3M" is 0.003.
    bool mega =
        (c == 'M' || c == 'm') && p + 1 < length && (text[p + 1] == 'E' || text[p + 1] == 'e');
    if (c == 'T' || c == 't') {
      suffix(12, 1, 1);
    } else if (c == 'G' || c == 'g') {
      suffix(9, 1, 1);
    } else if (mega) {
      suffix(6, 1, p + 2 < length ? 3 : 2);
    } else if (c == 'K' || c == 'k') {
      suffix(3, 1, 1);
    } else if (c == 'M' || c == 'm') {
      suffix(3, -1, 1);
    } else if (c == 'U' || c == 'u') {
      suffix(6, -1, 1);
    } else if (c == 'N' || c == 'n') {
      suffix(9, -1, 1);
    } else if (c == 'P' || c == 'p') {
      suffix(12, -1, 1);
    } else if (!started) {
      ++p;
      continue;
    } else {
      break;
    }
    break;
  }
  // Without exponent or suffix the power is 10 to the 0, so the value stays as read; "4.7k"
  // becomes 4.7 * 10^3.
  double scaled = static_cast<double>(value) * std::pow(10.0, exponent * exponentSign) * sign;
  *destination = static_cast<float>(scaled);
}
