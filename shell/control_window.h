// The control window (dialog 603): the Draw button, the initial string, the
// level and turn angle with their buttons, and the view and zoom pad.
#pragma once

#include <cstdint>

// Applies a press on item of the control window, then redraws when automatic redraw is on.
void HandleControlItem(int item);
// Milliseconds of the clock the turn-angle buttons repeat by: the script's
// virtual clock under scripted input, the monotonic clock otherwise.
uint64_t RepeatClockMillis();
