// Writing the screen as an 8-bit palette PNG.
#pragma once

#include <cstdio>
#include <string>

// Writes the screen area (left, top)-(right, bottom), corners inclusive and
// held inside the screen, as a palette PNG with the 16 screen colours. The
// file appears complete or not at all: it is written beside `path` under a
// temporary name and renamed over it. On failure returns false and sets
// *error to a short reason.
bool WriteScreenPng(const char* path, int left, int top, int right, int bottom, std::string* error);
// The same PNG written to an open stream, for a file the caller stages.
bool WriteScreenPngTo(std::FILE* file, int left, int top, int right, int bottom,
                      std::string* error);
