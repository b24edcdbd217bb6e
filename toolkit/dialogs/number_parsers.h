// The dialogs' number readers: tolerant scans of what a user typed into a
// field, apart from the dialogs so that tools can read numbers as the
// program does without its dialog manager.
#pragma once

#include <cstdint>

// Tolerant integer scan from position; sets error when no digit or sign was
// seen. Beyond the 16-bit range it gives the nearer end of that range.
void ParseInt(const char* text, int* position, int16_t* destination, int* error);
// Tolerant real scan with exponents and scale suffixes (k, M, MEG, u, ...).
void ParseReal(const char* text, int* position, float* destination, int* error);
