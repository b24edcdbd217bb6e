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

size_t FormatInteger(char (&text)[kNumberTextSize], int64_t value, int width) {
  auto result = std::to_chars(text, text + kNumberTextSize - 1, value);
  return PadLeft(text, static_cast<size_t>(result.ptr - text), width);
}
