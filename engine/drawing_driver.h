// The drawing driver's engine half: draws every level from 1 to the
// document's level in turn, erasing the drawing window before each, then
// the axes and the start cross. What a drawing shows around that (busy
// indicator, stop question, step window, reading the control window) comes
// in through the hooks, so that the program and the command-line renderer
// draw with the same code.
#pragma once

#include <cstdint>

struct WindowHead;

using SegmentFunction = void (*)(float x1, float y1, float z1, float x2, float y2, float z2);

struct DrawingHooks {
  void (*pollInterrupt)();            // at every rule expansion: a press runs the stop question
  bool pollOnlyWithWork;              // pollInterrupt acts only when PollHasWork (display.h)
  void (*showStepInfo)(char symbol);  // after every symbol in step mode
  SegmentFunction outputSegment;      // every drawn step; DrawSegment when none
  SegmentFunction exportSegment;      // deepest-level segments while an export runs
  // Every line drawn in the drawing window, in window coordinates before
  // they are truncated to pixels (the vector picture's export). It may
  // stop the drawing but must not draw or change the port: the segment
  // path calls it without applying what its lines changed.
  void (*projectedLine)(double h1, double v1, double h2, double v2);
  void (*levelDrawn)();      // after each level's walk, before the next level's erase
  void (*expansionStart)();  // at every rule expansion, before pollInterrupt (an export's frames)
};

struct DrawingState {
  int16_t currentLevel;       // the level being drawn, 1..level; 0 before the first
  int16_t firstLevel;         // levels below it are not drawn (0: all); see DrawDocumentLevels
  uint8_t lastLevelFlag;      // set while the deepest level is drawn
  uint8_t stopRequested;      // the user chose to stop; cleared when the drawing ends
  uint8_t stoppedEarly;       // the drawing last ended was stopped before its end
  WindowHead* drawingWindow;  // where the figure is drawn
  WindowHead* controlWindow;  // made the current port after each erase; may be none
  DrawingHooks hooks;
};

extern DrawingState drawing;

// No level, no stop, no windows, no hooks.
void ResetDrawing();

// Fills the inside of the drawing window with colour 15, keeping the pen
// colour, then makes the control window the current port.
void EraseDrawingWindow();

// Resets the bracket stack, prepares the rules, draws levels 1..level (the
// last with lastLevelFlag set; a stop ends the loop; level 0 only erases),
// then the axes and the start cross, and clears stopRequested. With
// firstLevel 2..level it starts there: for a caller that knows the levels
// before it hand nothing on and show nothing.
void DrawDocumentLevels();
