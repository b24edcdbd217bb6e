// The drawing driver's engine half: draws every level from 1 to the
// document's level in turn, erasing the drawing window before each, then
// the axes and the start cross. What a drawing shows around that (busy
// indicator, stop question, step window, reading the control window) comes
// in through the hooks, so that the program and the command-line renderer
// draw with the same code.
#pragma once

#include "engine/drawing_state.h"

// Fills the inside of the drawing window with colour 15, keeping the pen
// colour, then makes the control window the current port.
void EraseDrawingWindow();

// Plans the drawing of the document as it stands (PlanDrawing) and draws it.
void DrawDocumentLevels();

// Resets the bracket stack and draws levels 1..level of drawingPlan, made
// for the document as it stands (the last with lastLevelFlag set; a stop
// ends the loop; level 0 only erases), then the axes and the start cross,
// and clears stopRequested. With firstLevel 2..level it starts there: for
// a caller that knows the levels before it hand nothing on and show nothing.
void DrawPlannedLevels();
