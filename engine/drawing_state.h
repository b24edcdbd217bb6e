// The drawing's state as the model sees it: the level being drawn, a stop
// asked for, and the hooks through which whoever draws (the program, the
// command-line renderer, an export, a test) follows and steers the walk.
// The model only calls the hooks; what the drawing shows is theirs.
#pragma once

#include <cstdint>

struct WindowHead;

using SegmentFunction = void (*)(float x1, float y1, float z1, float x2, float y2, float z2);

struct DrawingHooks {
  void (*pollInterrupt)();  // at every rule expansion: a press runs the stop question
  bool pollOnlyWithWork;    // on the screen, pollInterrupt acts only when PollHasWork (display.h)
  // pollInterrupt runs from the level loop, the walk returning to it, so
  // that it may wait by unwinding the stack (the browser build); not in step mode.
  bool pollOutsideWalk;
  void (*showStepInfo)(char symbol);  // after every symbol in step mode
  // Every drawn step; when none, the screen's drawing draws it (DrawSegment)
  // and the model's InterpretRule only counts it.
  SegmentFunction outputSegment;
  // Deepest-level segments while an export runs. Like projectedLine, it
  // may stop the drawing but must not draw or look at the port, the pen or
  // the screen's change count: the segment path calls it without applying
  // what its lines changed.
  SegmentFunction exportSegment;
  // Every line drawn in the drawing window, in window coordinates before
  // they are truncated to pixels (the vector picture's export). It may
  // stop the drawing but must not draw or change the port: the segment
  // path calls it without applying what its lines changed.
  void (*projectedLine)(double h1, double v1, double h2, double v2);
  void (*levelDrawn)();      // after each level's walk, before the next level's erase
  void (*expansionStart)();  // at every rule expansion, before pollInterrupt (an export's frames)
};

struct DrawingState {
  int16_t currentLevel;   // the level being drawn, 1..level; 0 before the first
  int16_t firstLevel;     // levels below it are not drawn (0: all); see DrawDocumentLevels
  uint8_t lastLevelFlag;  // set while the deepest level is drawn
  uint8_t stopRequested;  // the user chose to stop; cleared when the drawing ends
  uint8_t stoppedEarly;   // the drawing last ended was stopped before its end
  // The deepest level of an export reaches the export alone, its pixels
  // nobody (a renderer writing no picture): its segments are exported, not drawn.
  uint8_t exportOnly;
  WindowHead* drawingWindow;  // where the figure is drawn; never looked into by the model
  WindowHead* controlWindow;  // made the current port after each erase; may be none
  DrawingHooks hooks;
};

extern DrawingState drawing;

// No level, no stop, no windows, no hooks.
void ResetDrawing();
