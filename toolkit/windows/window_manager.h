// The window manager: window records and their frames on the screen.
#pragma once

#include "toolkit/windows/resources.h"

inline constexpr int kWindowContentColor = 11;
inline constexpr int kWindowOutlineColor = 0;

// Fills w's content background (only the columns it shares with `other`
// when other is not w) in colour 11 and outlines w's rectangle in colour 0.
// The title bar joins here once text can be drawn.
void DrawWindowFrame(const WindowHead& w, const WindowHead& other);
