#include "files/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The text of a non-finite value, as glibc's printf writes it.
size_t NonFinite(char* out, double value) {
  const char* word = std::isnan(value) ? "nan" : "inf";
  size_t length = 0;
  if (std::signbit(value)) out[length++] = '-';
  std::memcpy(out + length, word, 3);
  return length + 3;
}

// Moves the length characters at text right so that they fill width,
// spaces before them, and terminates the result.
size_t PadLeft(char (&text)[kNumberTextSize], size_t length, int width) {
  size_t wanted = width > 0 ? static_cast<size_t>(width) : 0;
  if (wanted >= kNumberTextSize) wanted = kNumberTextSize - 1;
  if (length < wanted) {
    std::memmove(text + (wanted - length), text, length);
    std::memset(text, ' ', wanted - length);
    length = wanted;
  }
  text[length] = '\0';
  return length;
}

int ClampDecimals(int decimals) {
  // 340 integer digits of the largest double leave this many for decimals.
  return decimals < 0 ? 0 : (decimals > 10 ? 10 : decimals);
}

}  // namespace

bool RoundedMagnitude(double value, int decimals, uint64_t* units) {
  static constexpr double kScale[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
  if (decimals < 0 || decimals > 4) return false;
  double scaled = std::fabs(value) * kScale[decimals];
  // Below 1e8 a double's error is far smaller than the margin kept to a half.
  if (!(scaled < 1e8)) return false;
  double below = std::floor(scaled);
  double fraction = scaled - below;
  if (std::fabs(fraction - 0.5) < 1e-6) return false;
  *units = static_cast<uint64_t>(fraction < 0.5 ? below : below + 1.0);
  return true;
}

namespace {

// The common case without the library; false where RoundedMagnitude cannot tell.
bool FormatFixedQuickly(char* text, double value, int decimals, size_t* length) {
  uint64_t units = 0;
  if (!RoundedMagnitude(value, decimals, &units)) return false;
  char digits[24];
  char* end = digits + sizeof digits;
  char* c = end;
  for (int i = 0; i < decimals; ++i) {
    *--c = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  if (decimals > 0) *--c = '.';
  do {
    *--c = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units != 0);
  if (std::signbit(value)) *--c = '-';
  *length = static_cast<size_t>(end - c);
  std::memcpy(text, c, *length);
  return true;
}

}  // namespace

size_t FormatFixed(char (&text)[kNumberTextSize], double value, int decimals, int width) {
  size_t length;
  if (FormatFixedQuickly(text, value, ClampDecimals(decimals), &length)) {
    return PadLeft(text, length, width);
  }
  if (!std::isfinite(value)) {
    length = NonFinite(text, value);
  } else {
#if defined(__cpp_lib_to_chars)
    auto result = std::to_chars(text, text + kNumberTextSize - 1, value, std::chars_format::fixed,
                                ClampDecimals(decimals));
    length = static_cast<size_t>(result.ptr - text);
#else
    // A library without floating to_chars (the browser build's): printf.
    length = static_cast<size_t>(
        std::snprintf(text, kNumberTextSize, "%.*f", ClampDecimals(decimals), value));
#endif
  }
  return PadLeft(text, length, width);
}

size_t FormatTrimmed(char (&text)[kNumberTextSize], double value, int decimals) {
  size_t length = FormatFixed(text, value, decimals);
  if (!std::isfinite(value)) return length;
  if (std::memchr(text, '.', length) != nullptr) {
    while (text[length - 1] == '0')
      --length;
    if (text[length - 1] == '.') --length;
  }
  if (length == 2 && text[0] == '-' && text[1] == '0') {
    text[0] = '0';
    length = 1;
  }
  text[length] = '\0';
  return length;
}

size_t FormatSignificant7(char (&text)[kNumberTextSize], double value) {
  size_t length;
  if (!std::isfinite(value)) {
    length = NonFinite(text, value);
  } else {
#if defined(__cpp_lib_to_chars)
    auto result =
        std::to_chars(text, text + kNumberTextSize - 1, value, std::chars_format::general, 7);
    length = static_cast<size_t>(result.ptr - text);
#else
    length = static_cast<size_t>(std::snprintf(text, kNumberTextSize, "%.7g", value));
#endif
  }
  text[length] = '\0';
  return length;
}

namespace {

// round(m * 2^e * 10^s), ties to even as printf rounds the exact value;
// false where the numbers would not fit.
bool ScaledSignificand(uint64_t m, int e, int s, uint64_t* rounded) {
  static constexpr uint64_t kPowers[] = {
      1,        10,        100,        1000,        10000,        100000,       1000000,
      10000000, 100000000, 1000000000, 10000000000, 100000000000, 1000000000000};
  if (s > 12 || s < -12) return false;
  uint64_t quotient, remainder, half;
  if (s >= 0) {
    const uint64_t product = m * kPowers[s];  // m < 2^24, 10^12 < 2^40
    if (e >= 0) {
      if (e > 63 || (product >> (63 - e)) != 0) return false;
      *rounded = product << e;
      return true;
    }
    const int shift = -e;
    if (shift > 63) return false;
    quotient = product >> shift;
    remainder = product & ((uint64_t{1} << shift) - 1);
    half = uint64_t{1} << (shift - 1);
  } else {
    if (e < 0 || e > 38) return false;  // a whole number below 2^62
    const uint64_t whole = m << e;
    const uint64_t divisor = kPowers[-s];
    quotient = whole / divisor;
    remainder = whole % divisor;
    half = divisor / 2;  // divisor is even: the half is exact
  }
  if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;
  *rounded = quotient;
  return true;
}

}  // namespace

size_t FormatFloatSignificant7(char (&text)[kNumberTextSize], float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 23) & 0xff);
  // Zeros, the smallest values and the non-finite ones: the library's text.
  if (biased == 0 || biased == 255) return FormatSignificant7(text, value);
  const uint64_t m = (bits & 0x7fffff) | 0x800000;
  const int e = biased - 150;  // |value| = m * 2^e, m in [2^23, 2^24)
  // floor(log10(2^(e + 23))) give or take one; corrected below so that the
  // seven digits lie in [10^6, 10^7) as printf's exponent makes them.
  int exponent = ((e + 23) * 1233) >> 12;
  uint64_t digits = 0;
  for (int tries = 0;; ++tries) {
    if (tries == 3 || !ScaledSignificand(m, e, 6 - exponent, &digits)) {
      return FormatSignificant7(text, value);
    }
    if (digits >= 10000000) {
      ++exponent;
    } else if (digits < 1000000) {
      --exponent;
    } else {
      break;
    }
  }
  char figures[7];
  for (int i = 6; i >= 0; --i) {
    figures[i] = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  int significant = 7;  // trailing zeros dropped
  while (significant > 1 && figures[significant - 1] == '0')
    --significant;
  char* c = text;
  if ((bits >> 31) != 0) *c++ = '-';
  if (exponent < -4 || exponent >= 7) {
    *c++ = figures[0];
    if (significant > 1) {
      *c++ = '.';
      std::memcpy(c, figures + 1, static_cast<size_t>(significant - 1));
      c += significant - 1;
    }
    *c++ = 'e';
    *c++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    *c++ = static_cast<char>('0' + magnitude / 10);
    *c++ = static_cast<char>('0' + magnitude % 10);
  } else if (exponent >= 0) {
    const int whole = exponent + 1;
    std::memcpy(c, figures, static_cast<size_t>(whole));
    c += whole;
    if (significant > whole) {
      *c++ = '.';
      std::memcpy(c, figures + whole, static_cast<size_t>(significant - whole));
      c += significant - whole;
    }
  } else {
    *c++ = '0';
    *c++ = '.';
    for (int i = -1; i > exponent; --i)
      *c++ = '0';
    std::memcpy(c, figures, static_cast<size_t>(significant));
    c += significant;
  }
  *c = '\0';
  return static_cast<size_t>(c - text);
}

size_t FormatInteger(char (&text)[kNumberTextSize], int64_t value, int width) {
  auto result = std::to_chars(text, text + kNumberTextSize - 1, value);
  return PadLeft(text, static_cast<size_t>(result.ptr - text), width);
}
