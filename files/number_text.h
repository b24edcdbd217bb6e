// Number text for the export writers: the same digits as the C library's
// printf, without its format parsing, so that writing keeps pace with drawing.
#pragma once

#include <cstddef>
#include <cstdint>

// Longest text any routine below writes, terminator included.
constexpr size_t kNumberTextSize = 352;

// Writes value as printf's "%*.*f" with width and decimals would and
// terminates it; returns the length. Infinities and NaNs read "inf", "-inf",
// "nan", "-nan" as printf writes them.
//   char text[kNumberTextSize]; FormatFixed(text, 3.14159, 2, 7);  // "   3.14"
size_t FormatFixed(char (&text)[kNumberTextSize], double value, int decimals, int width = 0);

// Writes value with at most decimals decimals and no trailing zeros, the
// form a vector picture wants: 1.50 reads "1.5", 2.00 reads "2", and a value
// that rounds to zero reads "0" whatever its sign.
size_t FormatTrimmed(char (&text)[kNumberTextSize], double value, int decimals);

// Writes value as printf's "%.7g" would: seven significant digits, the
// shortest of fixed and exponent form, trailing zeros dropped.
size_t FormatSignificant7(char (&text)[kNumberTextSize], double value);

// The text FormatSignificant7 writes for a float, worked out in whole
// numbers for the exponents a figure's coordinates have (the library's
// digits elsewhere): the OBJ's vertices are most of its writing.
size_t FormatFloatSignificant7(char (&text)[kNumberTextSize], float value);

// value * 10^decimals (decimals 0..4) as a whole number of units of the
// last decimal, rounded as printf rounds value to that many decimals, and
// without the sign: false where the product is too large or lies so near a
// half that its own rounding could have moved it (ask printf's text then).
bool RoundedMagnitude(double value, int decimals, uint64_t* units);

// Writes value as printf's "%*d".
size_t FormatInteger(char (&text)[kNumberTextSize], int64_t value, int width = 0);
