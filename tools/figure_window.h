// The drawing window (WIND 601) for the tools and tests that draw as the
// program does without its resource file, start-up or shell.
#pragma once

#include <cstdint>

#include "toolkit/windows/resources.h"

// WIND 601 as the resource file places it. The program reads the window
// from there; these are the same numbers for drawing without it, and the
// resource file's own test holds the two together.
inline constexpr int16_t kDrawingWindowNumber = 601;
inline constexpr int16_t kDrawingWindowKind = 4;
inline constexpr Rectangle kDrawingWindowBounds{40, 10, 440, 410};

extern Window figureWindow;

// Gives the drawing window the size of window size index 0..3, records the
// index in the document, draws the window's frame and makes it the window
// the engine draws in.
void OpenFigureWindow(int windowSizeIndex);
