// The drawing window (WIND 601) and the figure drawn into it.
#pragma once

#include "toolkit/windows/window_manager.h"

// Where the drawing window's content area starts on the screen.
inline constexpr int kDrawingWindowTop = 40;
inline constexpr int kDrawingWindowLeft = 10;

extern Window figureWindow;

// Gives the drawing window the size of window size index 0..3, records the
// index in the document, draws the window's frame and makes it the window
// the engine draws in.
void OpenFigureWindow(int windowSizeIndex);
