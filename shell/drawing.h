// Drawing the figure as the program shows it: the busy indicator, the
// control window's values read back first, the stop question on a press
// and the step window, around the engine's level loop.
#pragma once

#include <cstdint>

// Draws the current document level by level in the drawing window, from
// a plan made once the control window's values are read back.
void DrawDocument();
// The same with the plan already made for this drawing (an export's, after
// its size question).
void DrawPlannedDocument();
// Shows the figure kept from the last drawing again, with the axes and the
// start marker, in the drawing window.
void ShowKeptFigure();
// Reads the level and turn-angle fields of the control window back into
// the document; true when that changed either value. A field still holding
// the text it was last given gives back the value it was made from.
bool ReadControlValues();
// The stop question after a press during a drawing.
void HandleDrawInterrupt();

// Progress of a long drawing: the plan's forecast taken as the drawing starts, and
// in place of the busy text, after half a second, "Drawing... 37%" from the
// segments drawn against it.
void StartProgress();
void ShowProgressWhenDue();

// Shows the turtle after symbol and waits for the space bar (or a press).
void ShowStepInfo(char symbol);
// Writes the turn angle into the control window: "%3d" when whole, else
// the shortest text of at most six decimals that reads back the same.
void ShowTurnAngle(float angle);
// That text, in a buffer that the next call overwrites.
const char* FormatTurnAngle(float angle);
